/*
 * Converts between GB18030 and scalar values by table. ASCII passes through as one byte; two-byte
 * forms are decoded by direct index and encoded by binary search; four-byte forms become a linear
 * index, which is looked up in runs where index and scalar rise together. Decoding chooses between
 * two and four bytes by the second byte, encoding by trying the two-byte table first.
 */
#include "platform/win32/charsets.h"
#include "platform/win32/gb18030_tables.h"

#include <algorithm>

namespace yc::charsets {
namespace {

using gb18030::FourByteRun;

std::uint8_t byteAt(std::string_view in, std::size_t i)
{
    return static_cast<std::uint8_t>(in[i]);
}

bool isLead(std::uint8_t byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

bool isDigit(std::uint8_t byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

// The place of a two-byte form's trail among the 190; nothing for a byte that
// is no trail.
std::optional<std::size_t> trailPlace(std::uint8_t trail)
{
    if (trail >= 0x40 && trail <= 0x7E)
        return trail - 0x40;
    // One less than the distance from 0x40, because 0x7F is no trail: 0x7E has place 62, 0x80
    // place 63 and 0xFE place 189.
    if (trail >= 0x80 && trail <= 0xFE)
        return trail - 0x41;
    return std::nullopt;
}

// The run holding `value` among runs sorted by `key`.
template <class Key>
const FourByteRun* runHolding(const FourByteRun* runs, std::size_t count, std::uint32_t value, Key key)
{
    const FourByteRun* end = runs + count;
    // Finds the first run that starts after `value`, so only the run before it can hold the value.
    // A run from 100 with count 5 holds 104 but not 105.
    const FourByteRun* after =
        std::upper_bound(runs, end, value, [&](std::uint32_t v, const FourByteRun& run) { return v < key(run); });
    // The first test must come first: with no earlier run there is no after[-1]. Past it, the key
    // is at most `value` and the subtraction cannot wrap.
    if (after == runs || value - key(after[-1]) >= after[-1].count)
        return nullptr;
    return after - 1;
}

std::optional<Decoded> fourByteDecoded(std::string_view in)
{
    // The first two bytes were checked by the caller; only the last two remain.
    if (in.size() < 4 || !isLead(byteAt(in, 2)) || !isDigit(byteAt(in, 3)))
        return std::nullopt;
    // The bytes are digits of radix 126, 10, 126 and 10, so the last pair counts 1260. 90 30 81 30
    // gives (15 * 10 + 0) * 1260 + 0 + 0 = 189000.
    const std::uint32_t index = ((byteAt(in, 0) - 0x81) * 10 + byteAt(in, 1) - 0x30) * 1260 +
                                (byteAt(in, 2) - 0x81) * 10 + byteAt(in, 3) - 0x30;
    const FourByteRun* run = runHolding(gb18030::DecodedRuns, gb18030::DecodedRunCount, index,
                                        [](const FourByteRun& r) { return r.firstIndex; });
    if (!run)
        return std::nullopt;
    return Decoded{run->firstScalar + (index - run->firstIndex), 4};
}

} // namespace

std::optional<Decoded> gb18030Decoded(std::string_view in)
{
    // `in` must hold at least one byte.
    const std::uint8_t lead = byteAt(in, 0);
    if (lead < 0x80)
        return Decoded{lead, 1};
    if (!isLead(lead) || in.size() < 2)
        return std::nullopt;
    if (isDigit(byteAt(in, 1)))
        return fourByteDecoded(in);
    const std::optional<std::size_t> trail = trailPlace(byteAt(in, 1));
    if (!trail)
        return std::nullopt;
    // Lead 0x82 with trail 0x80 reads entry 1 * 190 + 63 = 253.
    const char32_t scalar = gb18030::TwoByteScalars[(lead - 0x81) * gb18030::TwoByteTrailCount + *trail];
    if (scalar == 0)
        return std::nullopt;
    return Decoded{scalar, 2};
}

std::optional<Encoded> gb18030Encoded(char32_t scalar)
{
    if (scalar < 0x80)
        return Encoded{{static_cast<char>(scalar)}, 1};
    const gb18030::TwoByteCode* codesEnd = gb18030::TwoByteCodes + gb18030::TwoByteCodeCount;
    const gb18030::TwoByteCode* two = std::lower_bound(
        gb18030::TwoByteCodes, codesEnd, scalar,
        [](const gb18030::TwoByteCode& c, char32_t s) { return c.scalar < s; });
    // The search stops at the first scalar not below the wanted one, which may be a larger one.
    if (two != codesEnd && two->scalar == scalar)
        return Encoded{{static_cast<char>(two->code >> 8), static_cast<char>(two->code & 0xFF)}, 2};
    const FourByteRun* run = runHolding(gb18030::EncodedRuns, gb18030::EncodedRunCount, scalar,
                                        [](const FourByteRun& r) { return r.firstScalar; });
    if (!run)
        return std::nullopt;
    std::uint32_t index = run->firstIndex + (scalar - run->firstScalar);
    Encoded encoded{{}, 4};
    // Takes the digits off from the last byte to the first, undoing the sum in fourByteDecoded:
    // 189000 leaves 0, 0, 0 and 15, which are written as 90 30 81 30.
    for (std::size_t i = 4; i-- > 0;) {
        const std::uint32_t radix = i % 2 == 1 ? 10 : 126;
        encoded.bytes[i] = static_cast<char>(index % radix + (radix == 10 ? 0x30 : 0x81));
        index /= radix;
    }
    return encoded;
}

} // namespace yc::charsets
