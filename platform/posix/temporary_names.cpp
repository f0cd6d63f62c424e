/*
 * Keeps a fixed table of temporary file names that a signal handler unlinks before the process
 * ends. A slot goes from Free through Filling to Held, then back to Free or on to Removing. Atomic
 * exchanges decide who owns it, so writers and the handler need no lock.
 */
#include "platform/posix/temporary_names.h"

#include "platform/ending_signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace yc {
namespace {

enum SlotState : int { Free, Filling, Held, Removing };

// Fixed storage: a signal handler may neither allocate nor take a lock.
struct Slot {
    std::atomic<int> state{Free};
    int folder = -1;
    char name[NAME_MAX + 1];
};
static_assert(std::atomic<int>::is_always_lock_free);

std::array<Slot, 8> slots;

// The signal is blocked while its handler runs, so the raised one arrives on return and meets the
// default action.
void removeNamesAndEnd(int signal)
{
    for (Slot& slot : slots) {
        int held = Held;
        if (slot.state.compare_exchange_strong(held, Removing))
            ::unlinkat(slot.folder, slot.name, 0);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

int RememberTemporaryName(int folder, const std::string& name)
{
    if (name.size() > NAME_MAX)
        return -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Set afresh for each slot, as a failed exchange overwrites it with the state found.
        int free = Free;
        if (!slots[i].state.compare_exchange_strong(free, Filling))
            continue;
        slots[i].folder = folder;
        std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
        // Stored last: the handler takes only Held slots, so it never unlinks a half-copied name.
        slots[i].state.store(Held);
        return static_cast<int>(i);
    }
    return -1;
}

void ForgetTemporaryName(int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size())
        return;
    // A slot a signal is removing stays taken: the process is ending.
    int held = Held;
    slots[static_cast<std::size_t>(slot)].state.compare_exchange_strong(held, Free);
}

void RemoveTemporaryNamesOnEndingSignals()
{
    struct sigaction removing {};
    removing.sa_handler = removeNamesAndEnd;
    ::sigemptyset(&removing.sa_mask);
    for (int signal : EndingSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_DFL)
            ::sigaction(signal, &removing, nullptr);
    }
}

} // namespace yc
