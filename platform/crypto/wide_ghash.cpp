/*
 * Computes GHASH by multiplying sixteen blocks at once by descending powers of H and reducing
 * their summed products once. The constructor fills the power table, Absorb folds whole blocks
 * into the running value, and Value turns that value back into GCM's byte order without changing
 * it, so absorbing may go on. Table and value stay byte-reversed in between. Available must have
 * said yes before an object is made, since the constructor already uses carry-less multiplies.
 * Padding a partial block is left to the caller.
 */
#include "platform/crypto/wide_ghash.h"

#include "platform/crypto/wide_instructions.h"

#include <openssl/crypto.h>

// GCC 12's lane shuffles start from an undefined register it then warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstring>

namespace yc::crypto {
namespace {

// Enabling the instructions per function leaves the rest of the file runnable on a CPU without
// them. The wide set contains the narrow one, so the 128-bit helpers can be inlined into the wide
// functions.
#define YC_CLMUL_TARGET __attribute__((target("pclmul,ssse3,sse4.1")))
#define YC_WIDE_CLMUL_TARGET __attribute__((target("pclmul,ssse3,sse4.1,avx512f,avx512bw,vpclmulqdq")))

// GHASH's bit order is reflected: with the bytes of a block reversed, the
// carry-less product of two blocks is the field product shifted by one bit.
YC_CLMUL_TARGET __m128i Reversed(__m128i block)
{
    return _mm_shuffle_epi8(block, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// The 256-bit product [high : low] shifted left one bit and reduced modulo
// x^128 + x^7 + x^2 + x + 1.
YC_CLMUL_TARGET __m128i Reduce(__m128i low, __m128i high)
{
    // SSE has no 128-bit shift by single bits, so each 32-bit word's top bit is saved and moved up
    // one word; the one leaving the top of `low` enters the bottom of `high`.
    __m128i carryLow = _mm_srli_epi32(low, 31), carryHigh = _mm_srli_epi32(high, 31);
    low = _mm_slli_epi32(low, 1);
    high = _mm_slli_epi32(high, 1);
    const __m128i across = _mm_srli_si128(carryLow, 12);
    carryHigh = _mm_slli_si128(carryHigh, 4);
    carryLow = _mm_slli_si128(carryLow, 4);
    low = _mm_or_si128(low, carryLow);
    high = _mm_or_si128(_mm_or_si128(high, carryHigh), across);

    // The left shifts by 31, 30 and 25 are the bits that right shifts by 1, 2 and 7 push across a
    // word boundary. The lowest word's share must enter `low` before those right shifts; the other
    // three wait in `foldHigh`.
    __m128i fold = _mm_xor_si128(_mm_xor_si128(_mm_slli_epi32(low, 31), _mm_slli_epi32(low, 30)), _mm_slli_epi32(low, 25));
    const __m128i foldHigh = _mm_srli_si128(fold, 4);
    fold = _mm_slli_si128(fold, 12);
    low = _mm_xor_si128(low, fold);
    __m128i rest = _mm_xor_si128(_mm_xor_si128(_mm_srli_epi32(low, 1), _mm_srli_epi32(low, 2)), _mm_srli_epi32(low, 7));
    rest = _mm_xor_si128(rest, foldHigh);
    low = _mm_xor_si128(low, rest);
    return _mm_xor_si128(high, low);
}

// The unreduced 256-bit product as [high : low].
YC_CLMUL_TARGET void Product(__m128i a, __m128i b, __m128i& low, __m128i& high)
{
    // The two cross products sit 64 bits up, so their sum straddles the halves: its lower 8 bytes
    // go to the top of `low`, its upper 8 to the bottom of `high`.
    const __m128i middle = _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x10), _mm_clmulepi64_si128(a, b, 0x01));
    low = _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x00), _mm_slli_si128(middle, 8));
    high = _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x11), _mm_srli_si128(middle, 8));
}

YC_CLMUL_TARGET __m128i Multiply(__m128i a, __m128i b)
{
    __m128i low, high;
    Product(a, b, low, high);
    return Reduce(low, high);
}

// `powers` must be 16-byte aligned here and 64-byte aligned for AbsorbBlocks.
YC_CLMUL_TARGET void MakePowers(const Block16& hashKey, std::uint8_t* powers)
{
    const __m128i h = Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hashKey.data())));
    __m128i power = h;
    for (int k = 1; k <= 16; ++k) {
        // H^k goes to slot 16 - k: the first of sixteen blocks takes H^16.
        _mm_store_si128(reinterpret_cast<__m128i*>(powers + 16 * (16 - k)), power);
        // The last pass computes H^17, which is never stored.
        power = Multiply(power, h);
    }
}

YC_WIDE_CLMUL_TARGET __m512i ReversedWide(__m512i blocks)
{
    // The shuffle works inside each 128-bit lane, so bytes reverse within a block while the four
    // blocks keep their order.
    const long long low = 0x08090a0b0c0d0e0fll, high = 0x0001020304050607ll;
    return _mm512_shuffle_epi8(blocks, _mm512_set_epi64(high, low, high, low, high, low, high, low));
}

YC_WIDE_CLMUL_TARGET __m128i FoldLanes(__m512i lanes)
{
    // 0x4E swaps the 256-bit halves and 0xB1 neighbouring lanes, so the lowest lane ends as the
    // XOR of all four.
    const __m512i halves = _mm512_xor_si512(lanes, _mm512_shuffle_i64x2(lanes, lanes, 0x4E));
    return _mm512_castsi512_si128(_mm512_xor_si512(halves, _mm512_shuffle_i64x2(halves, halves, 0xB1)));
}

YC_WIDE_CLMUL_TARGET void AbsorbBlocks(const std::uint8_t* powers, std::uint8_t* valueBytes, const std::uint8_t* blocks,
                                       std::size_t count)
{
    __m128i value = _mm_load_si128(reinterpret_cast<const __m128i*>(valueBytes));
    const __m512i power0 = _mm512_load_si512(powers), power1 = _mm512_load_si512(powers + 64),
                  power2 = _mm512_load_si512(powers + 128), power3 = _mm512_load_si512(powers + 192);
    // With 35 blocks this runs twice, leaving three for the single-block loop.
    for (; count >= 16; count -= 16, blocks += 256) {
        __m512i b0 = ReversedWide(_mm512_loadu_si512(blocks));
        const __m512i b1 = ReversedWide(_mm512_loadu_si512(blocks + 64));
        const __m512i b2 = ReversedWide(_mm512_loadu_si512(blocks + 128));
        const __m512i b3 = ReversedWide(_mm512_loadu_si512(blocks + 192));
        // The running value joins only the first block, whose H^16 carries it through all sixteen
        // steps; zero extension keeps the other three lanes unchanged.
        b0 = _mm512_xor_si512(b0, _mm512_zextsi128_si512(value));
        __m512i low = _mm512_xor_si512(
            _mm512_xor_si512(_mm512_clmulepi64_epi128(b0, power0, 0x00), _mm512_clmulepi64_epi128(b1, power1, 0x00)),
            _mm512_xor_si512(_mm512_clmulepi64_epi128(b2, power2, 0x00), _mm512_clmulepi64_epi128(b3, power3, 0x00)));
        __m512i high = _mm512_xor_si512(
            _mm512_xor_si512(_mm512_clmulepi64_epi128(b0, power0, 0x11), _mm512_clmulepi64_epi128(b1, power1, 0x11)),
            _mm512_xor_si512(_mm512_clmulepi64_epi128(b2, power2, 0x11), _mm512_clmulepi64_epi128(b3, power3, 0x11)));
        __m512i middle = _mm512_xor_si512(
            _mm512_xor_si512(_mm512_clmulepi64_epi128(b0, power0, 0x01), _mm512_clmulepi64_epi128(b1, power1, 0x01)),
            _mm512_xor_si512(_mm512_clmulepi64_epi128(b2, power2, 0x01), _mm512_clmulepi64_epi128(b3, power3, 0x01)));
        middle = _mm512_xor_si512(
            middle,
            _mm512_xor_si512(
                _mm512_xor_si512(_mm512_clmulepi64_epi128(b0, power0, 0x10), _mm512_clmulepi64_epi128(b1, power1, 0x10)),
                _mm512_xor_si512(_mm512_clmulepi64_epi128(b2, power2, 0x10), _mm512_clmulepi64_epi128(b3, power3, 0x10))));
        const __m128i middleSum = FoldLanes(middle);
        // Reduction is linear over XOR, so reducing the summed products once equals reducing all
        // sixteen separately.
        value = Reduce(_mm_xor_si128(FoldLanes(low), _mm_slli_si128(middleSum, 8)),
                       _mm_xor_si128(FoldLanes(high), _mm_srli_si128(middleSum, 8)));
    }
    // Fewer than sixteen left: one at a time by H, the last power.
    const __m128i h = _mm_load_si128(reinterpret_cast<const __m128i*>(powers + 15 * 16));
    for (; count > 0; --count, blocks += 16)
        value = Multiply(_mm_xor_si128(value, Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks)))), h);
    _mm_store_si128(reinterpret_cast<__m128i*>(valueBytes), value);
}

// Takes byte pointers so that Value, compiled without the target attribute, handles no vector
// types. `out` may be unaligned.
YC_CLMUL_TARGET void StoreValue(const std::uint8_t* valueBytes, std::uint8_t* out)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Reversed(_mm_load_si128(reinterpret_cast<const __m128i*>(valueBytes))));
}

} // namespace

bool WideGhash::Available()
{
    return UsableWideInstructions().clmul;
}

WideGhash::WideGhash(const Block16& hashKey)
{
    MakePowers(hashKey, powers_);
}

WideGhash::~WideGhash()
{
    // The table's last slot is H itself, which is derived from the key; OPENSSL_cleanse is not
    // dropped as a dead store the way a plain memset could be.
    OPENSSL_cleanse(powers_, sizeof powers_);
    OPENSSL_cleanse(value_, sizeof value_);
}

void WideGhash::Absorb(const std::uint8_t* blocks, std::size_t count)
{
    AbsorbBlocks(powers_, value_, blocks, count);
}

Block16 WideGhash::Value() const
{
    Block16 out;
    StoreValue(value_, out.data());
    return out;
}

} // namespace yc::crypto
