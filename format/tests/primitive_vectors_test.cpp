/*
 * Checks the crypto wrappers against published results and then at edges those do not reach. The
 * helpers decode readable input, run one primitive, expect it to report success and return hex, so
 * a mismatch prints as text that can be held against the standard. The table pairs each source
 * with a computation and its result. The later tests cover counter carries, key stream offsets
 * past 32 bits and the scrypt costs that must be refused, using the single-block AES as the
 * reference for the counter mode.
 */
#include "format/primitives.h"
#include "test_bytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace yc::crypto {
namespace {

using testing_support::FromHex;
using testing_support::FromString;
using testing_support::Hex;

Bytes Repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

// Runs the counter mode from a given block of the key stream, so that the input may be a later
// part of a longer message. The key must be 64 hex digits and the counter no more than 32, because
// the copy goes into a fixed 16-byte block.
std::string CtrHex(const std::string& keyHex, const std::string& counterHex, std::uint64_t blockIndex,
                   const std::string& inputHex)
{
    Bytes key = FromHex(keyHex), input = FromHex(inputHex), counterBytes = FromHex(counterHex);
    Block16 counter{};
    std::copy(counterBytes.begin(), counterBytes.end(), counter.begin());
    Aes256Ctr ctr(key.data());
    Bytes out(input.size());
    // EXPECT and not ASSERT here and in the other helpers: ASSERT returns without a value, which a
    // function returning a string cannot do.
    EXPECT_TRUE(ctr.Apply(counter, blockIndex, input.data(), out.data(), input.size()));
    return Hex(out);
}

// The first of the params is the base-2 logarithm of scrypt's N, not N itself: 4, 10 and 14 in the
// table stand for the 16, 1024 and 16384 of RFC 7914.
std::string ScryptHex(const std::string& password, const std::string& salt, ScryptParams params, std::size_t size)
{
    Bytes out(size);
    EXPECT_TRUE(Scrypt(FromString(password), FromString(salt), params, out));
    return Hex(out);
}

std::string HkdfHex(const Bytes& ikm, const Bytes& salt, const Bytes& info, std::size_t size)
{
    // The size of the output buffer is the length asked for. The table's 42 bytes need a second
    // HMAC-SHA-256 block, of which 10 bytes are used.
    Bytes out(size);
    EXPECT_TRUE(Hkdf(ikm, salt, info, out));
    return Hex(out);
}

std::string Pbkdf2Hex(const std::string& password, const std::string& salt, std::uint32_t iterations,
                      std::size_t size)
{
    Bytes out(size);
    EXPECT_TRUE(Pbkdf2Sha256(FromString(password), FromString(salt), iterations, out));
    return Hex(out);
}

// NIST SP 800-38A F.5.5 (CTR-AES256); its counter carries out of the last byte.
const std::string CtrKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// Block 1 already needs the carry: its counter ends in fdff00.
const std::string CtrCounter = "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";
const std::string CtrPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                             "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const std::string CtrCipher = "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
                              "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6";

struct Vector {
    const char* source;
    // Runs inside the checking loop, so a failure is reported under its source and the rest of the
    // table is still checked.
    std::function<std::string()> compute;
    std::string expected;
};

TEST(PrimitiveVectors, OurWrappersGiveThePublishedResults)
{
    // The partial CTR entries cut hex text, where a 16-byte block is 32 digits: substr(64) drops
    // two blocks and goes with block index 2, substr(32, 32) is the second block and goes with
    // index 1. They show that a start in the middle gives the same bytes as the whole run.
    const std::vector<Vector> vectors = {
        {"FIPS 180-2 SHA-256 \"abc\"", [] { return Hex(Sha256(FromString("abc"))); },
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"SHA-256 of nothing", [] { return Hex(Sha256({})); },
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"RFC 4231 case 1", [] { return Hex(HmacSha256(Repeat(0x0b, 20), FromString("Hi There"))); },
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"RFC 4231 case 2",
         [] { return Hex(HmacSha256(FromString("Jefe"), FromString("what do ya want for nothing?"))); },
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"FIPS 197 C.3 AES-256",
         [] {
             Bytes key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
             Bytes plain = FromHex("00112233445566778899aabbccddeeff");
             Block16 block{};
             std::copy(plain.begin(), plain.end(), block.begin());
             return Hex(Aes256EncryptBlock(key.data(), block));
         },
         "8ea2b7ca516745bfeafc49904b496089"},
        {"GCM test case 13: GMAC under the zero 256-bit key with the zero IV",
         [] { return Hex(Gmac(Bytes(32, 0).data(), {})); }, "530f8afbc74536b9a963b4f1c4cb738b"},
        {"SP 800-38A F.5.5 whole", [] { return CtrHex(CtrKey, CtrCounter, 0, CtrPlain); }, CtrCipher},
        {"SP 800-38A F.5.5 from block 2",
         [] { return CtrHex(CtrKey, CtrCounter, 2, CtrPlain.substr(64)); }, CtrCipher.substr(64)},
        {"SP 800-38A F.5.5 block 1 alone",
         [] { return CtrHex(CtrKey, CtrCounter, 1, CtrPlain.substr(32, 32)); }, CtrCipher.substr(32, 32)},
        {"RFC 7914 scrypt 1", [] { return ScryptHex("", "", {4, 1, 1}, 64); },
         "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
         "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906"},
        {"RFC 7914 scrypt 2", [] { return ScryptHex("password", "NaCl", {10, 8, 16}, 64); },
         "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
         "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640"},
        {"RFC 7914 scrypt 3", [] { return ScryptHex("pleaseletmein", "SodiumChloride", {14, 8, 1}, 64); },
         "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"
         "d5432955613f0fcf62d49705242a9af9e61e85dc0d651e40dfcf017b45575887"},
        {"RFC 5869 case 1",
         [] {
             return HkdfHex(Repeat(0x0b, 22), FromHex("000102030405060708090a0b0c"),
                            FromHex("f0f1f2f3f4f5f6f7f8f9"), 42);
         },
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {"RFC 5869 case 3 (no salt, no info)", [] { return HkdfHex(Repeat(0x0b, 22), {}, {}, 42); },
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
        {"RFC 7914 PBKDF2-HMAC-SHA256", [] { return Pbkdf2Hex("passwd", "salt", 1, 64); },
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(v.compute(), v.expected) << v.source;
}

// The key stream at any block offset is AES of the counter advanced as one
// 128-bit big-endian number, also where it carries across 32, 64 and 128 bits.
TEST(Aes256Ctr, KeyStreamAtAnyOffsetFollowsTheFullWidthCounter)
{
    const Bytes key = FromHex(CtrKey);
    // Two steps take the first counter past its low 32 bits, the second into the top bit of its
    // low half, and the third round to zero. The last is an ordinary value far from any such edge.
    const std::vector<std::string> counters = {
        "000000000000000000000000fffffffe", "00000000000000007ffffffffffffffe",
        "fffffffffffffffffffffffffffffffe", "0123456789abcdef0123456789abcdef"};
    // One object serves all counters and offsets, so a result must not depend on the call before
    // it.
    Aes256Ctr ctr(key.data());
    for (const std::string& counterHex : counters) {
        Bytes counterBytes = FromHex(counterHex);
        Block16 counter{};
        std::copy(counterBytes.begin(), counterBytes.end(), counter.begin());
        // The last offset is 2^32, which an index kept in 32 bits would turn into 0.
        for (std::uint64_t offset : {0ull, 1ull, 3ull, 0x100000000ull}) {
            // Encrypting zeros in place leaves the bare key stream, four blocks of it, to compare
            // block by block.
            Bytes stream(4 * 16, 0);
            ASSERT_TRUE(ctr.Apply(counter, offset, stream.data(), stream.data(), stream.size()));
            for (std::uint64_t i = 0; i < 4; ++i) {
                Block16 expected = Aes256EncryptBlock(key.data(), AddToCounter(counter, offset + i));
                EXPECT_EQ(Hex(stream.data() + i * 16, 16), Hex(expected)) << counterHex << " +" << offset + i;
            }
        }
    }
}

// Costs beyond the limits are refused before any table is allocated: a table
// of 128 r N bytes that overflows or exceeds memory never gets made, and no
// header costs more than twice the delivered setting (18, 8, 1), small blocks
// counted at what they cost.
TEST(Scrypt, RefusesCostsOutsideTheLimits)
{
    // Besides zeros, the list has one figure too large on its own, as r = 33 at the lowest N, and
    // products too large. {31, 2^26, 1} asks for 2^7 * 2^26 * 2^31 = 2^64 bytes, which wraps to 0
    // in 64 bits. {21, 2, 1} has the same N * r as the accepted {19, 8, 1} and is refused for its
    // small blocks.
    const std::vector<ScryptParams> refused = {
        {0, 8, 1},  {1, 0, 1},  {1, 1, 0},  {23, 1, 1}, {31, 1u << 26, 1}, {20, 1u << 20, 1},
        {18, 8, 5}, {22, 2, 1}, {1, 33, 1}, {21, 1, 4}, {19, 8, 2}, {20, 8, 1}, {21, 2, 1},
        {20, 4, 1}, {18, 1, 16}, {19, 2, 4}, {20, 1, 4},
    };
    for (const ScryptParams& params : refused) {
        Bytes out(32);
        EXPECT_FALSE(WithinScryptLimits(params)) << params.logN << "," << params.r << "," << params.p;
        // The derivation must refuse by itself as well, for a caller that has not asked about the
        // limits first.
        EXPECT_FALSE(Scrypt(FromString("pw"), FromString("salt"), params, out))
            << params.logN << "," << params.r << "," << params.p;
    }
    // These are only asked about, not run: {19, 8, 1} alone would fill a table of 512 MiB.
    const std::vector<ScryptParams> accepted = {
        DefaultScryptParams, {19, 8, 1}, {18, 8, 2}, {17, 32, 1}, {20, 2, 1}, {20, 1, 1}, {1, 1, 1}, {10, 8, 16},
    };
    for (const ScryptParams& params : accepted)
        EXPECT_TRUE(WithinScryptLimits(params)) << params.logN << "," << params.r << "," << params.p;
}

TEST(AddToCounter, CarriesThroughAllSixteenBytes)
{
    Block16 all{};
    all.fill(0xFF);
    // The carry out of the first byte is dropped, so the counter wraps to zero.
    EXPECT_EQ(Hex(AddToCounter(all, 1)), std::string(32, '0'));
    Block16 low{};
    low[15] = 0xFF;
    // 0xFF + 0x02 leaves 01 and carries 1 into the next byte, where 0x01 + 1 makes 02.
    EXPECT_EQ(Hex(AddToCounter(low, 0x0102)), "00000000000000000000000000000201");
}

} // namespace
} // namespace yc::crypto
