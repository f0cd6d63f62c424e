/*
 * Holds the format's GMAC and AES-256-GCM to the results of the crypto binding, which serves as
 * the reference. The GMAC test feeds the same data to one stream whole and to another in random
 * cuts, and both tags must match. The GCM test runs one routine twice, with wide instructions
 * allowed and then not, and compares ciphertext, tag, decryption and refusals. Only the GMAC test
 * is skipped when the CPU lacks the wide multiply.
 */
#include "format/ciphers.h"
#include "format/wide_ghash.h"
#include "format/wide_instructions.h"
#include "test_bytes.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <random>

namespace yc::format {
namespace {

using namespace testing_support;

using testing_support::Hex;
using testing_support::PatternBytes;

// Lengths around one block and one round of blocks, and a large one, each given
// whole and cut at random places into pieces.
TEST(WideGhash, GmacGivesTheBindingsTagWholeAndInPieces)
{
    if (!WideGhash::Available())
        GTEST_SKIP() << "no 512-bit carry-less multiply on this CPU";
    std::mt19937 gen(11);
    const Bytes key = PatternBytes(32, 11);
    constexpr std::size_t Round = 16 * WideGhash::PowerCount;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                             Round - 1, Round, Round + 1, Round + 16, 2 * Round - 1, std::size_t{4096 + 7},
                             std::size_t{(1 << 20) + 33}}) {
        const Bytes data = PatternBytes(size, static_cast<std::uint32_t>(size));
        const std::string expected = Hex(GmacOf(key.data(), data));
        GmacStream whole(TestEngine().primitives, key.data());
        whole.Add(data);
        EXPECT_EQ(Hex(whole.Finish()), expected) << "whole, size " << size;

        GmacStream pieces(TestEngine().primitives, key.data());
        for (std::size_t at = 0; at < size;) {
            // A draw can be 0, which adds an empty piece and leaves the position where it was; the
            // next draw goes on from there. The cap at what is left keeps the last piece inside
            // the data.
            const std::size_t take = std::min<std::size_t>(size - at, gen() % (3 * Round));
            pieces.Add(ByteView(data.data() + at, take));
            at += take;
        }
        EXPECT_EQ(Hex(pieces.Finish()), expected) << "in pieces, size " << size;
    }
}

struct Sealed {
    Bytes text;
    Block16 tag{};
};

Sealed BindingSeal(const Bytes& key, const Bytes& nonce, const Bytes& aad, const Bytes& plain)
{
    // Seal works in place: the text starts as a copy of the plaintext and is replaced by the
    // ciphertext. EXPECT is used because ASSERT cannot return from a function that gives back a
    // value.
    Sealed out{plain, {}};
    EXPECT_TRUE(TestEngine().primitives.Aes256Gcm(key.data())->Seal(nonce.data(), aad, out.text.data(),
                                                                    out.text.size(), out.tag.data()));
    return out;
}

void SealAndOpenEverySize()
{
    std::uint32_t seed = 13;
    // Each call takes the next seed, so key, nonce and every later input differ, yet repeat
    // exactly from run to run: the key uses 14, the nonce 15.
    const auto random = [&seed](std::size_t size) { return PatternBytes(size, ++seed); };
    const Bytes key = random(32), nonce = random(GcmNonceSize);
    Aes256Gcm gcm(TestEngine().primitives, key.data());
    for (std::size_t aadSize : {0, 5, 16, 45})
        for (std::size_t size : {0, 1, 15, 16, 17, 255, 256, 257, (1 << 20) + 3}) {
            const Bytes aad = random(aadSize), plain = random(size);
            const Sealed expected = BindingSeal(key, nonce, aad, plain);
            Bytes text = plain;
            Block16 tag{};
            ASSERT_TRUE(gcm.Seal(nonce.data(), aad, text.data(), text.size(), tag.data()));
            EXPECT_EQ(Hex(text), Hex(expected.text)) << aadSize << " " << size;
            EXPECT_EQ(Hex(tag), Hex(expected.tag)) << aadSize << " " << size;

            Bytes opened = expected.text;
            ASSERT_TRUE(gcm.Open(nonce.data(), aad, opened.data(), opened.size(), expected.tag.data()));
            EXPECT_EQ(Hex(opened), Hex(plain)) << aadSize << " " << size;

            Block16 badTag = expected.tag;
            badTag[3] ^= 1;
            Bytes refused = expected.text;
            EXPECT_FALSE(gcm.Open(nonce.data(), aad, refused.data(), refused.size(), badTag.data()));
            // An empty text has nothing to leave behind and would equal the plaintext, so size 0
            // is let through.
            EXPECT_TRUE(size == 0 || refused != plain) << aadSize << " " << size;
            // An empty text has no byte to change. Size 1 changes byte 0, size 257 byte 128.
            if (size > 0) {
                Bytes changed = expected.text;
                changed[size / 2] ^= 0x80;
                EXPECT_FALSE(gcm.Open(nonce.data(), aad, changed.data(), changed.size(), expected.tag.data()));
            }
            if (aadSize > 0) {
                Bytes otherAad = aad;
                otherAad[0] ^= 1;
                Bytes text2 = expected.text;
                EXPECT_FALSE(gcm.Open(nonce.data(), otherAad, text2.data(), text2.size(), expected.tag.data()));
            }
        }
}

// Seal gives the binding's ciphertext and tag; Open takes them back, and
// refuses a changed tag, text or associated data without leaving the plaintext
// behind; on the wide path and on the binding's.
TEST(Aes256Gcm, SealsAndOpensAsTheBindingDoes)
{
    for (bool wide : {true, false}) {
        AllowWideInstructions(wide);
        SealAndOpenEverySize();
    }
    // The switch outlives this test, so it is left on for those that run later. A failed ASSERT
    // returns only from SealAndOpenEverySize, so this line is still reached.
    AllowWideInstructions(true);
}

} // namespace
} // namespace yc::format
