#pragma once
#include <cstdint>
#include <future>

namespace yc {

// Syncs a file that is being written, on a thread of its own, each time enough
// has been written since the last sync: the disk's flush of its cache then runs
// beside the writing, and the final sync finds little left. On a virtual
// machine that flush is the host writing everything out, which measured as long
// as the writing itself.
class SyncBehind {
public:
    explicit SyncBehind(int fd) : fd_(fd) {}
    ~SyncBehind() { Wait(); }
    SyncBehind(const SyncBehind&) = delete;
    SyncBehind& operator=(const SyncBehind&) = delete;

    // `bytes` more have been written. Not for several threads at once.
    void Written(std::uint64_t bytes);
    // Waits for a sync under way. False when any sync failed: the kernel reports
    // a write error only once, so the final sync may no longer see it.
    bool Wait();

private:
    int fd_;
    std::uint64_t unsynced_ = 0;
    std::future<int> running_;
    bool failed_ = false;
};

} // namespace yc
