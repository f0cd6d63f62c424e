#include "platform/tests/freed_memory_watch.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::string_view watchedFor;
std::atomic<int> freedHolding{0};

void Look(void* block, std::size_t size)
{
    if (!block || !watching.load() || size < watchedFor.size())
        return;
    const char* bytes = static_cast<const char*>(block);
    if (std::search(bytes, bytes + size, watchedFor.begin(), watchedFor.end()) != bytes + size)
        ++freedHolding;
}

std::size_t UsableSize(void* block)
{
#ifdef _WIN32
    return ::_msize(block);
#else
    return ::malloc_usable_size(block);
#endif
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept
{
    Look(block, block ? UsableSize(block) : 0);
    std::free(block);
}
void operator delete(void* block, std::size_t size) noexcept
{
    Look(block, size);
    std::free(block);
}

namespace yc::testing_support {

int FreedHolding(std::string_view secret, const std::function<void()>& work)
{
    watchedFor = secret;
    freedHolding = 0;
    // Switched on last, because Look reads watchedFor once this is set.
    watching = true;
    work();
    watching = false;
    return freedHolding;
}

} // namespace yc::testing_support
