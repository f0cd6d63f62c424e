#include "format/wide_ghash.h"

#include "format/wide_instructions.h"

#include "platform/secure_wipe.h"

// GCC 12's lane shuffles start from an undefined register it then warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace yc::format {
namespace {

constexpr std::size_t PowerCount = WideGhash::PowerCount;

#define YC_CLMUL_TARGET __attribute__((target("pclmul,ssse3,sse4.1")))
#define YC_WIDE_CLMUL_TARGET __attribute__((target("pclmul,ssse3,sse4.1,avx512f,avx512bw,vpclmulqdq")))
// Helpers always inline, so that inside the wide loop they take its VEX encoding:
// called there as legacy SSE functions, with the 512-bit registers in use, each
// call stalls on the switch between the two (at -O2 GHASH ran 7 times slower).
#define YC_CLMUL_HELPER YC_CLMUL_TARGET __attribute__((always_inline)) inline
#define YC_WIDE_CLMUL_HELPER YC_WIDE_CLMUL_TARGET __attribute__((always_inline)) inline

// GHASH's bit order is reflected: with the bytes of a block reversed, the
// carry-less product of two blocks is the field product shifted by one bit.
YC_CLMUL_HELPER __m128i Reversed(__m128i block)
{
    return _mm_shuffle_epi8(block, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// The 256-bit product [high : low] shifted left one bit and reduced modulo
// x^128 + x^7 + x^2 + x + 1.
YC_CLMUL_HELPER __m128i Reduce(__m128i low, __m128i high)
{
    __m128i carryLow = _mm_srli_epi32(low, 31), carryHigh = _mm_srli_epi32(high, 31);
    low = _mm_slli_epi32(low, 1);
    high = _mm_slli_epi32(high, 1);
    const __m128i across = _mm_srli_si128(carryLow, 12);
    carryHigh = _mm_slli_si128(carryHigh, 4);
    carryLow = _mm_slli_si128(carryLow, 4);
    low = _mm_or_si128(low, carryLow);
    high = _mm_or_si128(_mm_or_si128(high, carryHigh), across);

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
YC_CLMUL_HELPER void Product(__m128i a, __m128i b, __m128i& low, __m128i& high)
{
    const __m128i middle = _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x10), _mm_clmulepi64_si128(a, b, 0x01));
    low = _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x00), _mm_slli_si128(middle, 8));
    high = _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x11), _mm_srli_si128(middle, 8));
}

YC_CLMUL_HELPER __m128i Multiply(__m128i a, __m128i b)
{
    __m128i low, high;
    Product(a, b, low, high);
    return Reduce(low, high);
}

YC_CLMUL_TARGET void MakePowers(const Block16& hashKey, std::uint8_t* powers)
{
    const __m128i h = Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hashKey.data())));
    __m128i power = h;
    for (std::size_t k = 1; k <= PowerCount; ++k) {
        // H^k goes to slot n - k: the first of a round's n blocks takes H^n.
        _mm_store_si128(reinterpret_cast<__m128i*>(powers + 16 * (PowerCount - k)), power);
        power = Multiply(power, h);
    }
}

YC_WIDE_CLMUL_HELPER __m512i ReversedWide(__m512i blocks)
{
    const long long low = 0x08090a0b0c0d0e0fll, high = 0x0001020304050607ll;
    return _mm512_shuffle_epi8(blocks, _mm512_set_epi64(high, low, high, low, high, low, high, low));
}

YC_WIDE_CLMUL_HELPER __m128i FoldLanes(__m512i lanes)
{
    const __m512i halves = _mm512_xor_si512(lanes, _mm512_shuffle_i64x2(lanes, lanes, 0x4E));
    return _mm512_castsi512_si128(_mm512_xor_si512(halves, _mm512_shuffle_i64x2(halves, halves, 0xB1)));
}

// The four 128-bit halves products of `blocks` and `powers`, lane by lane,
// added into the accumulators.
YC_WIDE_CLMUL_HELPER void AddProducts(__m512i blocks, __m512i powers, __m512i& low, __m512i& high, __m512i& middle)
{
    low = _mm512_xor_si512(low, _mm512_clmulepi64_epi128(blocks, powers, 0x00));
    high = _mm512_xor_si512(high, _mm512_clmulepi64_epi128(blocks, powers, 0x11));
    middle = _mm512_ternarylogic_epi64(middle, _mm512_clmulepi64_epi128(blocks, powers, 0x01),
                                       _mm512_clmulepi64_epi128(blocks, powers, 0x10), 0x96);
}

YC_WIDE_CLMUL_TARGET void AbsorbBlocks(const std::uint8_t* powers, std::uint8_t* valueBytes, const std::uint8_t* blocks,
                                       std::size_t count)
{
    __m128i value = _mm_load_si128(reinterpret_cast<const __m128i*>(valueBytes));
    const __m128i top = _mm_load_si128(reinterpret_cast<const __m128i*>(powers));
    for (; count >= PowerCount; count -= PowerCount, blocks += 16 * PowerCount) {
        // The blocks' products do not wait for the value: only its own product
        // by the top power and the reduction lie on the chain from one round to
        // the next.
        __m512i low = _mm512_setzero_si512(), high = _mm512_setzero_si512(), middle = _mm512_setzero_si512();
        for (std::size_t k = 0; k < PowerCount / 4; ++k)
            AddProducts(ReversedWide(_mm512_loadu_si512(blocks + 64 * k)), _mm512_load_si512(powers + 64 * k), low,
                        high, middle);
        __m128i valueLow, valueHigh;
        Product(value, top, valueLow, valueHigh);
        const __m128i middleSum = FoldLanes(middle);
        value = Reduce(_mm_xor_si128(_mm_xor_si128(FoldLanes(low), _mm_slli_si128(middleSum, 8)), valueLow),
                       _mm_xor_si128(_mm_xor_si128(FoldLanes(high), _mm_srli_si128(middleSum, 8)), valueHigh));
    }
    // Fewer than a round left: one at a time by H, the last power.
    const __m128i h = _mm_load_si128(reinterpret_cast<const __m128i*>(powers + 16 * (PowerCount - 1)));
    for (; count > 0; --count, blocks += 16)
        value = Multiply(_mm_xor_si128(value, Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks)))), h);
    _mm_store_si128(reinterpret_cast<__m128i*>(valueBytes), value);
}

YC_CLMUL_TARGET Block16 ProductInOrder(const Block16& a, const Block16& b)
{
    const __m128i product = Multiply(Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data()))),
                                     Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data()))));
    Block16 out;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data()), Reversed(product));
    return out;
}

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
    secureWipe(powers_, sizeof powers_);
    secureWipe(value_, sizeof value_);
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

GhashStream::~GhashStream()
{
    secureWipe(partial_.data(), partial_.size());
}

void GhashStream::Add(ByteView piece)
{
    if (piece.empty())
        return;  // an empty span may carry no address at all
    length_ += piece.size();
    if (held_ > 0) {
        const std::size_t take = std::min(piece.size(), partial_.size() - held_);
        std::memcpy(partial_.data() + held_, piece.data(), take);
        held_ += take;
        piece = piece.subspan(take);
        if (held_ < partial_.size())
            return;
        hash_.Absorb(partial_.data(), 1);
        held_ = 0;
    }
    const std::size_t whole = piece.size() / partial_.size();
    hash_.Absorb(piece.data(), whole);
    held_ = piece.size() - whole * partial_.size();
    std::memcpy(partial_.data(), piece.data() + whole * partial_.size(), held_);
}

void GhashStream::PadBlock()
{
    if (held_ > 0) {
        std::fill(partial_.begin() + static_cast<std::ptrdiff_t>(held_), partial_.end(), 0);
        hash_.Absorb(partial_.data(), 1);
        held_ = 0;
    }
}

Block16 GhashStream::Value()
{
    PadBlock();
    return hash_.Value();
}

Block16 FieldProduct(const Block16& a, const Block16& b)
{
    return ProductInOrder(a, b);
}

Block16 FieldPower(const Block16& base, std::uint64_t exponent)
{
    // The field's one: GCM's bit order puts x^0 in the top bit of the first byte.
    Block16 result{0x80};
    for (Block16 square = base; exponent != 0; exponent >>= 1, square = ProductInOrder(square, square))
        if (exponent & 1)
            result = ProductInOrder(result, square);
    return result;
}

Block16 GcmTagOfHash(const Block16& hash, std::uint64_t aadBytes, std::uint64_t textBytes, const Block16& hashKey,
                     const Block16& mask)
{
    Block16 closing = hash;
    for (int i = 0; i < 8; ++i) {
        closing[static_cast<std::size_t>(i)] ^= static_cast<std::uint8_t>((aadBytes * 8) >> (56 - 8 * i));
        closing[static_cast<std::size_t>(8 + i)] ^= static_cast<std::uint8_t>((textBytes * 8) >> (56 - 8 * i));
    }
    Block16 tag = ProductInOrder(closing, hashKey);
    for (std::size_t i = 0; i < tag.size(); ++i)
        tag[i] ^= mask[i];
    secureWipe(closing.data(), closing.size());
    return tag;
}

GmacKeys GmacKeys::Of(CryptoPrimitives& primitives, const std::uint8_t* key)
{
    GmacKeys keys;
    primitives.Aes256Block(key, Block16{}, keys.hashKey);
    primitives.Aes256Block(key, Block16{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, keys.mask);
    return keys;
}

GmacKeys::~GmacKeys()
{
    secureWipe(hashKey.data(), hashKey.size());
    secureWipe(mask.data(), mask.size());
}

} // namespace yc::format
