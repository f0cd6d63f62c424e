#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace yc {
namespace {

constexpr std::uintptr_t Page = 4096;
constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;

} // namespace

void AdviseHugePages(void* data, std::size_t size)
{
    constexpr std::size_t Worthwhile = 4 * 1024 * 1024;
    if (size < Worthwhile)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Page - 1) & ~(Page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(Page - 1);
    // Only advice: without it the buffer works the same, just slower to fill.
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

FaultInAhead::FaultInAhead(void* data, std::size_t size, std::size_t helpers)
{
    // A huge page at a time, helper h taking every helpers-th from the h-th on,
    // so the faulted front moves ahead of the caller's writing.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Page - 1) & ~(Page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(Page - 1);
    if (end <= begin)
        return;
    helpers_.reserve(helpers);
    for (std::size_t h = 0; h < helpers; ++h) {
        try {
            helpers_.emplace_back([begin, end, h, helpers] {
                for (std::uintptr_t at = begin + h * HugePage; at < end; at += helpers * HugePage) {
                    const std::uintptr_t length = std::min(HugePage, end - at);
                    // Older kernels lack the advice: the caller then faults the pages itself.
                    if (::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0)
                        return;
                }
            });
        } catch (const std::system_error&) {
            // No thread to spare: the pages a missing helper would take, the caller faults.
            return;
        }
    }
}

} // namespace yc
