#pragma once
// The byte helpers of the primitive vector suite.
#include "platform/bytes.h"
#include "platform/crypto_primitives.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace yc::contract::primitive_vectors {

inline std::string ToHex(ByteView bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

inline Bytes FromHex(std::string_view hex)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

inline Block16 BlockFromHex(std::string_view hex)
{
    const Bytes bytes = FromHex(hex);
    Block16 block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

inline Bytes Ascii(std::string_view chars) { return Bytes(chars.begin(), chars.end()); }

inline Bytes Repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

// Reproducible content of any length.
inline Bytes Pattern(std::size_t size)
{
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return out;
}

// `count` bytes counting up from `first`, as RFC 5869 writes its inputs.
inline Bytes Counting(std::uint8_t first, std::size_t count)
{
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(first + i);
    return out;
}

// Feeds `data` to a hash in pieces of uneven sizes, empty ones among them.
template <class Hash>
void AddInUnevenPieces(Hash& hash, ByteView data)
{
    static constexpr std::size_t sizes[] = {1, 15, 0, 17, 64, 1000, 3, 65537};
    std::size_t at = 0;
    for (std::size_t i = 0; at < data.size(); ++i) {
        const std::size_t size = std::min(sizes[i % std::size(sizes)], data.size() - at);
        hash.Add(data.subspan(at, size));
        at += size;
    }
}

// The counter advanced as two 64-bit halves: an oracle written apart from the
// byte-wise carry a binding would use.
inline Block16 Advanced(const Block16& counter, std::uint64_t blocks)
{
    std::uint64_t high = 0, low = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        high = high << 8 | counter[i];
        low = low << 8 | counter[8 + i];
    }
    low += blocks;
    if (low < blocks)
        ++high;
    Block16 out{};
    for (std::size_t i = 8; i-- > 0; high >>= 8, low >>= 8) {
        out[i] = static_cast<std::uint8_t>(high);
        out[8 + i] = static_cast<std::uint8_t>(low);
    }
    return out;
}

} // namespace yc::contract::primitive_vectors
