/*
 * Turns a range into evenly spread cut points, rounded to an alignment, for work sharing.
 */
#include "format/parallel.h"

#include <algorithm>

namespace yc::format {

std::vector<std::size_t> SplitBounds(std::size_t size, std::size_t shares, std::size_t align)
{
    std::vector<std::size_t> bounds{0};
    shares = std::max<std::size_t>(shares, 1);
    std::size_t units = (size + align - 1) / align;
    for (std::size_t i = 1; i < shares; ++i) {
        // Size 10, 3 shares, align 4: 3 units, bounds 0, 4, 8, 10.
        std::size_t bound = std::min(size, units * i / shares * align);
        if (bound > bounds.back() && bound < size)
            bounds.push_back(bound);
    }
    bounds.push_back(size);
    return bounds;
}

} // namespace yc::format
