#pragma once
#include <cstdint>
#include <vector>

namespace yc {

// A picture as premultiplied BGRA bytes, rows top first, without padding.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
};

// The picture at another size, each pixel the average of the part of the source
// it covers: lines of a larger drawing stay smooth when it is made smaller, and
// a small change of size blurs nothing beyond one pixel's edge.
Pixels ResampleByArea(const Pixels& source, int width, int height);

} // namespace yc
