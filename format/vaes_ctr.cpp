/*
 * Encrypts counter blocks with AES-256, four to a 512-bit register, and writes the key stream or
 * its XOR with the input. The constructor expands the 32-byte key once into fifteen round keys.
 * Apply and KeyStream split the start block into two 64-bit halves for CtrBlocks, which copies
 * each round key into all four lanes and counts on from there. The object keeps no counter, so
 * calls do not affect one another. Available must hold before an object is made: the constructor
 * already runs AES instructions.
 */
#include "format/vaes_ctr.h"

#include "format/wide_instructions.h"

#include "platform/secure_wipe.h"

#include <immintrin.h>

#include <cstring>

namespace yc::format {
namespace {

// The attributes let single functions use these instructions whatever CPU the rest is built for.
// Nothing is checked at run time on entry.
#define YC_AES_TARGET __attribute__((target("aes,sse4.1")))
#define YC_VAES_TARGET __attribute__((target("aes,avx512f,avx512bw,vaes")))

// Leaves in each 32-bit word the XOR of itself and all lower words, as the AES key schedule chains
// them. Words 1, 2, 4, 8 become 1, 3, 6, 12, then 1, 2, 5, 10, then 1, 3, 7, 15.
YC_AES_TARGET __m128i ShiftedXor(__m128i key)
{
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, _mm_slli_si128(key, 4));
}

// The next even round key from the two before it; `assisted` is the key-generation
// assist of the odd one, with its round constant.
YC_AES_TARGET __m128i EvenRoundKey(__m128i before, __m128i assisted)
{
    return _mm_xor_si128(ShiftedXor(before), _mm_shuffle_epi32(assisted, 0xFF));
}

// Odd keys take the last word substituted but neither rotated nor mixed with a round constant.
// That is word 2 of the assist, which 0xAA copies to all four, so the 0 passed here has no effect.
YC_AES_TARGET __m128i OddRoundKey(__m128i before, __m128i even)
{
    return _mm_xor_si128(ShiftedXor(before), _mm_shuffle_epi32(_mm_aeskeygenassist_si128(even, 0), 0xAA));
}

YC_AES_TARGET void ExpandKey(const std::uint8_t* key, __m128i* rk)
{
    rk[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    rk[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
// A macro and not a loop, because the assist takes its constant as an immediate. Each use makes
// two keys from the two before; at i = 14 the second would be rk[15], past the end, so the test
// drops it.
#define YC_ROUND_PAIR(i, rcon)                                                       \
    rk[i] = EvenRoundKey(rk[i - 2], _mm_aeskeygenassist_si128(rk[i - 1], rcon)); \
    if ((i) + 1 < 15)                                                                \
        rk[(i) + 1] = OddRoundKey(rk[i - 1], rk[i]);
    YC_ROUND_PAIR(2, 0x01)
    YC_ROUND_PAIR(4, 0x02)
    YC_ROUND_PAIR(6, 0x04)
    YC_ROUND_PAIR(8, 0x08)
    YC_ROUND_PAIR(10, 0x10)
    YC_ROUND_PAIR(12, 0x20)
    YC_ROUND_PAIR(14, 0x40)
#undef YC_ROUND_PAIR
}

// Counters are kept as (low, high) 64-bit lanes, each block's bytes reversed
// from the big-endian block, so adding to the low lane counts on.
YC_VAES_TARGET __m512i BigEndianBlocks(__m512i counters)
{
    const long long low = 0x08090a0b0c0d0e0fll, high = 0x0001020304050607ll;
    const __m512i reverse = _mm512_set_epi64(high, low, high, low, high, low, high, low);
    return _mm512_shuffle_epi8(counters, reverse);
}

YC_VAES_TARGET __m512i Encrypt4(__m512i blocks, const __m512i* rk)
{
    blocks = _mm512_xor_si512(blocks, rk[0]);
    for (int r = 1; r < 14; ++r)
        blocks = _mm512_aesenc_epi128(blocks, rk[r]);
    return _mm512_aesenclast_epi128(blocks, rk[14]);
}

// Without `in` (Xored false) the key stream itself goes to `out`: no input to load.
template <bool Xored>
YC_VAES_TARGET void CtrBlocks(const std::uint8_t* roundKeys, std::uint64_t low, std::uint64_t high,
                              const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    __m512i rk[15];
    alignas(64) std::uint8_t wide[64];
    for (int r = 0; r < 15; ++r) {
        for (int lane = 0; lane < 4; ++lane)
            std::memcpy(wide + 16 * lane, roundKeys + 16 * r, 16);
        rk[r] = _mm512_load_si512(wide);
    }
    secureWipe(wide, sizeof wide);

    std::size_t at = 0;
    // Sixteen blocks a round while the low half cannot carry inside it.
    for (; size - at >= 256 && low <= ~std::uint64_t{0} - 16; at += 256, low += 16) {
        // The bound also keeps low + 16 from wrapping, so `high` still holds in the next round:
        // low = 2^64 - 17 runs here and leaves 2^64 - 1, which goes to the loop below.
        const auto h = static_cast<long long>(high), l = static_cast<long long>(low);
        const __m512i base = _mm512_set_epi64(h, l + 3, h, l + 2, h, l + 1, h, l);
        const __m512i four = _mm512_set_epi64(0, 4, 0, 4, 0, 4, 0, 4);
        __m512i b0 = BigEndianBlocks(base);
        __m512i b1 = BigEndianBlocks(_mm512_add_epi64(base, four));
        __m512i b2 = BigEndianBlocks(_mm512_add_epi64(base, _mm512_add_epi64(four, four)));
        __m512i b3 = BigEndianBlocks(_mm512_add_epi64(base, _mm512_add_epi64(four, _mm512_add_epi64(four, four))));
        b0 = _mm512_xor_si512(b0, rk[0]);
        b1 = _mm512_xor_si512(b1, rk[0]);
        b2 = _mm512_xor_si512(b2, rk[0]);
        b3 = _mm512_xor_si512(b3, rk[0]);
        // The four registers do not depend on one another, so their rounds overlap in the CPU's
        // AES units.
        for (int r = 1; r < 14; ++r) {
            b0 = _mm512_aesenc_epi128(b0, rk[r]);
            b1 = _mm512_aesenc_epi128(b1, rk[r]);
            b2 = _mm512_aesenc_epi128(b2, rk[r]);
            b3 = _mm512_aesenc_epi128(b3, rk[r]);
        }
        b0 = _mm512_aesenclast_epi128(b0, rk[14]);
        b1 = _mm512_aesenclast_epi128(b1, rk[14]);
        b2 = _mm512_aesenclast_epi128(b2, rk[14]);
        b3 = _mm512_aesenclast_epi128(b3, rk[14]);
        std::uint8_t* dst = out + at;
        if constexpr (Xored) {
            const std::uint8_t* src = in + at;
            b0 = _mm512_xor_si512(b0, _mm512_loadu_si512(src));
            b1 = _mm512_xor_si512(b1, _mm512_loadu_si512(src + 64));
            b2 = _mm512_xor_si512(b2, _mm512_loadu_si512(src + 128));
            b3 = _mm512_xor_si512(b3, _mm512_loadu_si512(src + 192));
        }
        _mm512_storeu_si512(dst, b0);
        _mm512_storeu_si512(dst + 64, b1);
        _mm512_storeu_si512(dst + 128, b2);
        _mm512_storeu_si512(dst + 192, b3);
    }
    // The rest, and a stretch where the low half carries, four blocks at a time
    // with the carry counted block by block.
    alignas(64) std::uint64_t lanes[8];
    alignas(64) std::uint8_t stream[64];
    while (at < size) {
        // A lane whose low half wrapped gets high + 1: from low = 2^64 - 2 the low halves are 2^64
        // - 2, 2^64 - 1, 0 and 1, and the last two carry.
        for (int j = 0; j < 4; ++j) {
            lanes[2 * j] = low + static_cast<std::uint64_t>(j);
            lanes[2 * j + 1] = high + (lanes[2 * j] < low ? 1 : 0);
        }
        _mm512_store_si512(stream, Encrypt4(BigEndianBlocks(_mm512_load_si512(lanes)), rk));
        const std::size_t length = size - at < 64 ? size - at : 64;
        for (std::size_t i = 0; i < length; ++i)
            out[at + i] = Xored ? in[at + i] ^ stream[i] : stream[i];
        at += length;
        // Must come before `low` changes. It also carries from 2^64 - 4, where none of the four
        // blocks wrapped but the next counter's low half is 0.
        high += low > ~std::uint64_t{0} - 4 ? 1 : 0;
        low += 4;
    }
    secureWipe(stream, sizeof stream);
    secureWipe(rk, sizeof rk);
}

std::uint64_t BigEndian64(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace

bool VaesCtr::Available()
{
    return UsableWideInstructions().aes;
}

VaesCtr::VaesCtr(const std::uint8_t* key)
{
    __m128i rk[15];
    ExpandKey(key, rk);
    std::memcpy(roundKeys_, rk, sizeof roundKeys_);
    secureWipe(rk, sizeof rk);
}

VaesCtr::~VaesCtr()
{
    secureWipe(roundKeys_, sizeof roundKeys_);
}

void VaesCtr::Apply(const Block16& start, const std::uint8_t* in, std::uint8_t* out, std::size_t size) const
{
    // The block is big-endian, so its last eight bytes are the low half.
    CtrBlocks<true>(roundKeys_, BigEndian64(start.data() + 8), BigEndian64(start.data()), in, out, size);
}

void VaesCtr::KeyStream(const Block16& start, std::uint8_t* out, std::size_t size) const
{
    CtrBlocks<false>(roundKeys_, BigEndian64(start.data() + 8), BigEndian64(start.data()), nullptr, out, size);
}

} // namespace yc::format
