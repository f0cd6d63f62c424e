/*
 * Holds the CTR, GMAC, GCM and scrypt code to published vectors and to the binding's own
 * primitives. Small helpers take hex or text, run one operation and hand back hex, so a test is a
 * comparison of strings. The parameterised tests run twice, with the wide instructions allowed and
 * not, through a setting that lasts beyond a single test and so has to be put back after each. The
 * scrypt and counter tests stand outside that suite and run once.
 */
#include "format/ciphers.h"
#include "format/scrypt.h"
#include "format/wide_instructions.h"
#include "test_bytes.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <functional>

namespace yc::format {
namespace {

using testing_support::FromHex;
using testing_support::FromString;
using testing_support::Hex;

using testing_support::TestEngine;

// Each check runs on this CPU's wide instructions, where it has them, and on
// the binding's primitives alone.
class FormatCiphers : public ::testing::TestWithParam<bool> {
protected:
    // The parameter is the setting itself: false forces the path through the binding's primitives.
    void SetUp() override { AllowWideInstructions(GetParam()); }
    // Put back even after the false run; otherwise later tests, the plain ones included, would
    // silently lose the wide path.
    void TearDown() override { AllowWideInstructions(true); }
};

// One block through the primitive, without the counter mode code: the yardstick for the key stream
// test.
Block16 EncryptBlock(const Bytes& key, const Block16& in)
{
    Block16 out{};
    EXPECT_TRUE(TestEngine().primitives.Aes256Block(key.data(), in, out));
    return out;
}

// The block index is given apart from the counter, so a caller can start in the middle of a
// message. Index 2 with the input from byte 32 on must give what the whole message gives from byte
// 32 on.
std::string CtrHex(const std::string& keyHex, const std::string& counterHex, std::uint64_t blockIndex,
                   const std::string& inputHex)
{
    Bytes key = FromHex(keyHex), input = FromHex(inputHex), counterBytes = FromHex(counterHex);
    Block16 counter{};
    // The copy is as long as the hex given, so the counter's hex must not exceed 32 digits.
    std::copy(counterBytes.begin(), counterBytes.end(), counter.begin());
    Aes256Ctr ctr(TestEngine().primitives, key.data());
    Bytes out(input.size());
    EXPECT_TRUE(ctr.Apply(counter, blockIndex, input.data(), out.data(), input.size()));
    return Hex(out);
}

// The size asked for is the length of the derived key in bytes; the hex that comes back is twice
// as long.
std::string ScryptHex(const std::string& password, const std::string& salt, ScryptParams params, std::size_t size)
{
    Bytes out(size);
    EXPECT_TRUE(Scrypt(TestEngine(), FromString(password), FromString(salt), params, out));
    return Hex(out);
}

std::string GmacHex(const Bytes& key, const Bytes& data)
{
    GmacStream gmac(TestEngine().primitives, key.data());
    // In uneven pieces: a partial block carried between them.
    const std::size_t cut = data.size() / 3;
    // For 100003 bytes the cut is at 33334, which is 2083 blocks and 6 bytes: the second piece
    // starts inside a block. For empty data both pieces are empty and the result must still be
    // right.
    gmac.Add(ByteView(data).first(cut));
    gmac.Add(ByteView(data).subspan(cut));
    return Hex(gmac.Finish());
}

// Seals `plain` under `key` and `nonce`; gives ciphertext and tag, and checks
// that the seal opens again and a changed tag does not.
std::string GcmHex(const std::string& keyHex, const std::string& nonceHex, const std::string& plainHex)
{
    const Bytes key = FromHex(keyHex), nonce = FromHex(nonceHex);
    Bytes data = FromHex(plainHex);
    // Seal encrypts in place, so the plaintext is kept here for the comparison at the end.
    const Bytes plain = data;
    Aes256Gcm gcm(TestEngine().primitives, key.data());
    std::uint8_t tag[16];
    EXPECT_TRUE(gcm.Seal(nonce.data(), {}, data.data(), data.size(), tag));
    // Taken before the tag is altered below. Ciphertext comes first and the tag after it, as in
    // the expected strings: for one block, 32 digits and then 32 more.
    const std::string sealed = Hex(data) + Hex(tag, 16);
    Bytes opened = data;
    tag[0] ^= 1;
    EXPECT_FALSE(gcm.Open(nonce.data(), {}, opened.data(), opened.size(), tag));
    // Flipping the same bit again restores the tag.
    tag[0] ^= 1;
    // The refused Open worked on this buffer, so the ciphertext is copied afresh instead of
    // relying on what was left there.
    opened = data;
    EXPECT_TRUE(gcm.Open(nonce.data(), {}, opened.data(), opened.size(), tag));
    EXPECT_TRUE(opened == plain);
    return sealed;
}

// NIST SP 800-38A F.5.5 (CTR-AES256); its counter carries out of the last byte.
const std::string CtrKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// Block 1 already needs the carry: the last four bytes fcfdfeff become fcfdff00.
const std::string CtrCounter = "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";
// Four blocks of 32 digits each, so block i starts at digit 32 * i; the vectors below cut it by
// that rule.
const std::string CtrPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                             "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const std::string CtrCipher = "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
                              "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6";

// The work is kept as a function and run in the loop, so a failure inside a helper is reported
// beside the comparison that names its source.
struct Vector {
    const char* source;
    std::function<std::string()> compute;
    std::string expected;
};

TEST_P(FormatCiphers, GiveThePublishedResults)
{
    // Test case 13 has no plaintext and no additional data, so its GCM tag is the GMAC of nothing.
    // The two partial CTR entries reuse slices of the whole one, which shows that starting at a
    // block index equals having run through the blocks before it.
    const std::vector<Vector> vectors = {
        {"GCM test case 13: GMAC under the zero 256-bit key with the zero IV",
         [] { return GmacHex(Bytes(32, 0), {}); }, "530f8afbc74536b9a963b4f1c4cb738b"},
        {"GCM test case 14: one zero block under the zero 256-bit key",
         [] { return GcmHex(std::string(64, '0'), std::string(24, '0'), std::string(32, '0')); },
         "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
        {"SP 800-38A F.5.5 whole", [] { return CtrHex(CtrKey, CtrCounter, 0, CtrPlain); }, CtrCipher},
        {"SP 800-38A F.5.5 from block 2",
         [] { return CtrHex(CtrKey, CtrCounter, 2, CtrPlain.substr(64)); }, CtrCipher.substr(64)},
        {"SP 800-38A F.5.5 block 1 alone",
         [] { return CtrHex(CtrKey, CtrCounter, 1, CtrPlain.substr(32, 32)); }, CtrCipher.substr(32, 32)},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(v.compute(), v.expected) << v.source;
}

// A GMAC is the same whether its data comes whole or in pieces, on either path.
TEST_P(FormatCiphers, GmacOfLongDataMatchesTheBindingsOwn)
{
    const Bytes key = FromHex(CtrKey);
    const Bytes data = testing_support::PatternBytes(100003);
    const std::unique_ptr<GmacHash> bound = TestEngine().primitives.Gmac(key.data());
    // Given in a single piece here, while GmacHex splits it. The length leaves 3 bytes after 6250
    // whole blocks, so the padding of the last block is compared too.
    bound->Add(data);
    EXPECT_EQ(GmacHex(key, data), Hex(bound->Finish()));
}

// The first number is the logarithm of the cost: 10 stands for N = 1024.
TEST(Scrypt, GivesThePublishedResults)
{
    EXPECT_EQ(ScryptHex("", "", {4, 1, 1}, 64),
              "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
              "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906");
    EXPECT_EQ(ScryptHex("password", "NaCl", {10, 8, 16}, 64),
              "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
              "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640");
    EXPECT_EQ(ScryptHex("pleaseletmein", "SodiumChloride", {14, 8, 1}, 64),
              "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"
              "d5432955613f0fcf62d49705242a9af9e61e85dc0d651e40dfcf017b45575887");
}

// The key stream at any block offset is AES of the counter advanced as one
// 128-bit big-endian number, also where it carries across 32, 64 and 128 bits.
TEST_P(FormatCiphers, KeyStreamAtAnyOffsetFollowsTheFullWidthCounter)
{
    const Bytes key = FromHex(CtrKey);
    // Two blocks on, the first carries into bit 32, the second's low half goes from
    // 7ffffffffffffffe to 8000000000000000, and the third wraps to zero.
    const std::vector<std::string> counters = {
        "000000000000000000000000fffffffe", "00000000000000007ffffffffffffffe",
        "fffffffffffffffffffffffffffffffe", "0123456789abcdef0123456789abcdef"};
    Aes256Ctr ctr(TestEngine().primitives, key.data());
    for (const std::string& counterHex : counters) {
        Bytes counterBytes = FromHex(counterHex);
        Block16 counter{};
        std::copy(counterBytes.begin(), counterBytes.end(), counter.begin());
        // The last offset, 2^32, is lost if the block index is ever narrowed to 32 bits.
        for (std::uint64_t offset : {0ull, 1ull, 3ull, 0x100000000ull}) {
            Bytes stream(4 * 16, 0);
            // Zeros as input make the output the bare key stream; input and output are the same
            // buffer, so working in place is covered as well.
            ASSERT_TRUE(ctr.Apply(counter, offset, stream.data(), stream.data(), stream.size()));
            for (std::uint64_t i = 0; i < 4; ++i) {
                Block16 expected = EncryptBlock(key, AddToCounter(counter, offset + i));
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
    // Each breaks a limit in its own way. {31, 1u << 26, 1} asks for 2^64 bytes, which is 0 in 64
    // bits; {20, 8, 1} asks for 1 GiB; {1, 33, 1} is tiny, but its r is above the 32 accepted
    // below. {21, 2, 1} has the same 512 MiB table as the accepted {19, 8, 1} and is refused
    // because its blocks are small.
    const std::vector<ScryptParams> refused = {
        {0, 8, 1},  {1, 0, 1},  {1, 1, 0},  {23, 1, 1}, {31, 1u << 26, 1}, {20, 1u << 20, 1},
        {18, 8, 5}, {22, 2, 1}, {1, 33, 1}, {21, 1, 4}, {19, 8, 2}, {20, 8, 1}, {21, 2, 1},
        {20, 4, 1}, {18, 1, 16}, {19, 2, 4}, {20, 1, 4},
    };
    for (const ScryptParams& params : refused) {
        Bytes out(32);
        EXPECT_FALSE(WithinScryptLimits(params)) << params.logN << "," << params.r << "," << params.p;
        // Scrypt must refuse by itself too, for a caller that has not asked WithinScryptLimits
        // first.
        EXPECT_FALSE(Scrypt(TestEngine(), FromString("pw"), FromString("salt"), params, out))
            << params.logN << "," << params.r << "," << params.p;
    }
    // Costs at or under the limits; they are only judged, not run, which keeps the test quick.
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
    EXPECT_EQ(Hex(AddToCounter(all, 1)), std::string(32, '0'));
    // 0xFF + 0x0102 = 0x0201: the carry out of byte 15 must be added to the addend's own second
    // byte.
    Block16 low{};
    low[15] = 0xFF;
    EXPECT_EQ(Hex(AddToCounter(low, 0x0102)), "00000000000000000000000000000201");
}

// Bool() supplies false and true; without this line the TEST_P bodies would not run.
INSTANTIATE_TEST_SUITE_P(WideAndBound, FormatCiphers, ::testing::Bool());

} // namespace
} // namespace yc::format
