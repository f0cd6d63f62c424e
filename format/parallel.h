#pragma once
#include <cstddef>
#include <vector>

namespace yc::format {

// Splits [0, size) into at most `shares` contiguous shares whose inner bounds
// are multiples of `align`; gives the bounds, first 0 and last `size`.
std::vector<std::size_t> SplitBounds(std::size_t size, std::size_t shares, std::size_t align);

} // namespace yc::format
