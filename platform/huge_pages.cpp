#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace yc {

void AdviseHugePages(void* data, std::size_t size)
{
    constexpr std::uintptr_t Page = 4096;
    constexpr std::size_t Worthwhile = 4 * 1024 * 1024;
    if (size < Worthwhile)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Page - 1) & ~(Page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(Page - 1);
    // Only advice: without it the buffer works the same, just slower to fill.
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace yc
