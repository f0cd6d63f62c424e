#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace yc::testing_support {

// The kernel's flags for the mapping that holds `address` (VmFlags in
// /proc/self/smaps), each with a space on both sides.
inline std::string MappingFlags(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> begin >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = begin <= at && at < end;
        } else if (inside && line.starts_with("VmFlags:")) {
            return line.substr(line.find(':') + 1) + " ";
        }
    }
    return {};
}

inline bool LeftOutOfCoreDumps(const void* address)
{
    return MappingFlags(address).find(" dd ") != std::string::npos;
}

// Locked in memory: never written to swap.
inline bool KeptOutOfSwap(const void* address)
{
    return MappingFlags(address).find(" lo ") != std::string::npos;
}

} // namespace yc::testing_support
