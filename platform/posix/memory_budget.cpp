#include "platform/posix/memory_budget.h"

#include <cstdio>
#include <cstring>

namespace yc {

std::uint64_t ShareOfAvailableMemory()
{
    std::FILE* info = std::fopen("/proc/meminfo", "re");
    if (!info)
        return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, info))
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1)
            break;
    std::fclose(info);
    return kib * 1024 / 2;
}

} // namespace yc
