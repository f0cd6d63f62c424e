#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace yc::testing_support {

// Whether the kernel leaves the page holding `address` out of core dumps: the
// "dd" flag of its mapping in /proc/self/smaps.
inline bool LeftOutOfCoreDumps(const void* address)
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
            return (line + " ").find(" dd ") != std::string::npos;
        }
    }
    return false;
}

} // namespace yc::testing_support
