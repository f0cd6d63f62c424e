#pragma once
#include <cstddef>
#include <cstdint>

// GB18030 as this machine's iconv has it, generated at build time
// (gb18030_tables.py). A four-byte form b0 b1 b2 b3 is counted by its index
// ((b0 - 0x81) * 10 + b1 - 0x30) * 1260 + (b2 - 0x81) * 10 + b3 - 0x30.
namespace yc::gb18030 {

// Two-byte forms: a lead 0x81..0xFE, a trail 0x40..0x7E or 0x80..0xFE.
inline constexpr std::size_t TwoByteTrailCount = 190;
inline constexpr std::size_t TwoByteFormCount = 126 * TwoByteTrailCount;

// What each two-byte form decodes to, by (lead - 0x81) * 190 + the trail's
// place; 0 where iconv takes it for no character.
extern const char32_t TwoByteScalars[TwoByteFormCount];

// Every scalar value that encodes to two bytes, by rising scalar. More than one
// form may decode to a value: the one it encodes to is kept here.
struct TwoByteCode {
    char32_t scalar;
    std::uint16_t code;  // lead << 8 | trail
};
extern const TwoByteCode TwoByteCodes[];
extern const std::size_t TwoByteCodeCount;

// Four-byte forms whose index and scalar value rise together.
struct FourByteRun {
    std::uint32_t firstIndex;
    char32_t firstScalar;
    std::uint32_t count;
};
// By rising index: what four-byte forms decode to.
extern const FourByteRun DecodedRuns[];
extern const std::size_t DecodedRunCount;
// By rising scalar value: what encodes to four bytes.
extern const FourByteRun EncodedRuns[];
extern const std::size_t EncodedRunCount;

} // namespace yc::gb18030
