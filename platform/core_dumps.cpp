/*
 * Turns core dumps off for the whole process and marks single buffers to be skipped by any dump.
 */
#include "platform/core_dumps.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdint>

namespace yc {

void KeepSecretsOutOfCoreDumps()
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

void ExcludeFromCoreDumps(void* data, std::size_t size) noexcept
{
    constexpr std::uintptr_t Page = 4096;
    // The start rounds up and the end down, so data sharing an edge page is untouched: 0x1010 with
    // size 0x2000 gives 0x2000 to 0x3000.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Page - 1) & ~(Page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(Page - 1);
    if (data && end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTDUMP);
}

} // namespace yc
