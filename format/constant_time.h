#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace yc::format {

// Whether two secrets' checks are equal, in a time that tells nothing of where
// they differ.
inline bool EqualInConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    if (a.size() != b.size())
        return false;
    volatile std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference = difference | (a[i] ^ b[i]);
    return difference == 0;
}

} // namespace yc::format
