#pragma once
#include <cstdint>

namespace yc {

// Cost of the protected stream's key derivation: N = 2^logN.
struct ScryptParams {
    std::uint32_t logN = 18;
    std::uint32_t r = 8;
    std::uint32_t p = 1;
};

// The table the key derivation fills at `cost` and reads at random: 128 r N bytes.
constexpr std::uint64_t KeyTableBytes(const ScryptParams& cost)
{
    return (std::uint64_t{128} * cost.r) << cost.logN;
}

// The delivered costs, kept in one place so the program's settings and the
// command line agree.
inline constexpr ScryptParams DefaultScryptParams{18, 8, 1};
inline constexpr std::uint32_t DefaultFolderHashIterations = 600000;

} // namespace yc
