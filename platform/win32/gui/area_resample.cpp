/*
 * Resizes a picture by averaging areas, one axis at a time. The weights of the source cells are
 * worked out once per axis; the rows are then brought to the new width in a float buffer, and its
 * columns to the new height. Values are rounded to bytes only at the end, so the two passes do not
 * add up rounding errors. Alpha is averaged like the colours, which suits premultiplied pixels.
 */
#include "platform/win32/gui/area_resample.h"

#include <algorithm>
#include <cmath>

namespace yc {
namespace {

// One source cell's part in a target cell, as a fraction of the target cell's span.
struct Share {
    int source;
    float weight;
};

// For each of `to` cells along an axis, the source cells of `from` it covers and
// how much of each, summing to one.
std::vector<std::vector<Share>> sharesAlong(int from, int to)
{
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
    // From 3 cells to 2 the span is 1.5: cell 0 takes 2/3 of its value from source 0 and 1/3 from
    // source 1, cell 1 takes 1/3 from source 1 and 2/3 from source 2. When enlarging, the span is
    // below 1 and a cell may lie within one source cell, with weight 1.
    const double span = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * span;
        const double end = begin + span;
        // `end` may come out a hair beyond `from` through rounding; the second test keeps the
        // index inside the source.
        for (int s = static_cast<int>(std::floor(begin)); s < end && s < from; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            if (covered > 0)
                shares[static_cast<std::size_t>(i)].push_back({s, static_cast<float>(covered / span)});
        }
    }
    return shares;
}

} // namespace

Pixels ResampleByArea(const Pixels& source, int width, int height)
{
    Pixels target{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // With nothing to average, the result keeps its zeros, which are fully transparent pixels.
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0)
        return target;
    const auto across = sharesAlong(source.width, width);
    const auto down = sharesAlong(source.height, height);
    // Rows first, in floats, then columns.
    std::vector<float> rows(static_cast<std::size_t>(width) * source.height * 4);
    // `rows` has the target's width but still the source's height.
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x)
            for (const Share& share : across[static_cast<std::size_t>(x)])
                for (int channel = 0; channel < 4; ++channel)
                    rows[(static_cast<std::size_t>(y) * width + x) * 4 + channel] +=
                        share.weight * source.bgra[(static_cast<std::size_t>(y) * source.width + share.source) * 4 + channel];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 4; ++channel) {
                float sum = 0;
                for (const Share& share : down[static_cast<std::size_t>(y)])
                    sum += share.weight * rows[(static_cast<std::size_t>(share.source) * width + x) * 4 + channel];
                // Weights rounded to float may not sum to exactly one, so the value is held to a
                // byte's range before the cast.
                target.bgra[(static_cast<std::size_t>(y) * width + x) * 4 + channel] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
            }
    return target;
}

} // namespace yc
