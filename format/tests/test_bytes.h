/*
 * Helpers that make repeatable test data and turn bytes into hex text and back, so that a failed
 * comparison prints readably.
 */
#pragma once
#include "platform/bytes.h"

#include <cstdint>
#include <random>
#include <string>

namespace yc::testing_support {

// Reproducible pseudo-random content of any length.
inline Bytes PatternBytes(std::size_t size, std::uint32_t seed = 1)
{
    // The standard fixes this generator's output, so a seed gives the same bytes on every
    // platform, and a shorter result is a prefix of a longer one.
    std::mt19937 gen(seed);
    Bytes out(size);
    for (std::uint8_t& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

inline std::string Hex(const std::uint8_t* data, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 0x0F];
    }
    return hex;
}

template <class Container>
std::string Hex(const Container& c)
{
    // The element count is passed on as a byte count, so the container's elements must be one byte
    // wide.
    return Hex(reinterpret_cast<const std::uint8_t*>(c.data()), c.size());
}

inline Bytes FromHex(const std::string& hex)
{
    Bytes out;
    // Two digits make one byte: "0aff" gives 0x0a, 0xff. A last digit without a partner is
    // dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline Bytes FromString(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

} // namespace yc::testing_support
