/*
 * Checks a deterministic cipher whose output is a 16-byte tag followed by the ciphertext.
 * Encryption is compared with a plain single-threaded version of the same construction, then
 * undone, damaged and run in a buffer with spare room. The last test feeds plaintext to a learner
 * that gives the tags of several nested encryptions at once, and compares them with encrypting
 * layer by layer. Buffers are moved into the calls, so what a test still needs is copied or
 * checked beforehand.
 */
#include "format/data_cipher.h"
#include "format/ciphers.h"
#include "format/wide_ghash.h"
#include "test_bytes.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string_view>

namespace yc::format {
namespace {

using namespace testing_support;

using testing_support::FromString;
using testing_support::PatternBytes;

const Bytes Phrase = FromString(" m4kzt-~*!+%pwa");

// The construction written out plainly, on one thread, to hold the threaded
// in-place code to it.
Bytes ReferenceEncrypt(const Bytes& plain, const Bytes& phrase)
{
    constexpr std::string_view label = "yanchuan data cipher v1";
    // Three 32-byte keys from one phrase: bytes 0 to 31 for the GMAC, 32 to 63 to encrypt its
    // result into the tag, 64 to 95 for the counter mode.
    Bytes keys(96);
    EXPECT_TRUE(TestEngine().primitives.Hkdf(phrase, {}, ByteView(reinterpret_cast<const std::uint8_t*>(label.data()), label.size()), keys));
    // The tag depends on the whole plaintext and also sets the counter, so equal input under an
    // equal phrase gives equal output.
    Block16 tag = EncryptBlock(keys.data() + 32, GmacOf(keys.data(), plain));
    Block16 counter = tag;
    // Clears the top bit of each of the last two 32-bit words. The last word then starts at
    // 0x7FFFFFFF at most, and adding up to 2^31 blocks cannot carry out of it.
    counter[8] &= 0x7F;
    counter[12] &= 0x7F;
    // The tag goes out with all its bits; only the counter made from it is masked.
    Bytes out(tag.begin(), tag.end());
    out.resize(16 + plain.size());
    const std::unique_ptr<CtrCipher> ctr = TestEngine().primitives.Aes256Ctr(keys.data() + 64);
    EXPECT_TRUE(ctr->Apply(counter, 0, plain.data(), out.data() + 16, plain.size()));
    return out;
}

// Around the 256 KiB parts and the 1 MiB point where the work is shared out.
const std::vector<std::size_t> Lengths = {0,         1,           15,          16,          17,
                                          262143,    262144,      262145,      1048575,     1048576,
                                          1048577,   1048576 + 262144 + 17, 3 * 1048576 + 5};

TEST(DataCipher, MatchesTheConstructionAndInvertsAtEveryLength)
{
    for (std::size_t length : Lengths) {
        const Bytes plain = PatternBytes(length, static_cast<std::uint32_t>(length));
        Bytes sealed = SivEncrypt(TestEngine(), plain, Phrase);
        ASSERT_EQ(sealed.size(), length + 16) << length;
        EXPECT_TRUE(sealed == ReferenceEncrypt(plain, Phrase)) << length;
        EXPECT_TRUE(SivEncrypt(TestEngine(), plain, Phrase) == sealed) << "deterministic at " << length;
        // The buffer is given away here, so every check on the sealed bytes comes before.
        std::optional<Bytes> opened = SivDecrypt(TestEngine(), std::move(sealed), Phrase);
        ASSERT_TRUE(opened.has_value()) << length;
        EXPECT_TRUE(*opened == plain) << length;
    }
}

TEST(DataCipher, RefusesAnyChangedByteAndAnotherPhrase)
{
    for (std::size_t length : {std::size_t{0}, std::size_t{17}, std::size_t{1048577}}) {
        const Bytes sealed = SivEncrypt(TestEngine(), PatternBytes(length), Phrase);
        // Both ends of the tag, then the first, last and middle ciphertext bytes: for length 17
        // these are 16, 32 and 24. With no plaintext there is only the tag to change.
        std::vector<std::size_t> positions = {0, 15};
        if (length > 0)
            positions.insert(positions.end(), {16, sealed.size() - 1, 16 + length / 2});
        for (std::size_t at : positions) {
            Bytes altered = sealed;
            altered[at] ^= 0x01;
            EXPECT_FALSE(SivDecrypt(TestEngine(), std::move(altered), Phrase).has_value()) << length << " at " << at;
        }
        // Differs from Phrase only in the case of its last letter.
        EXPECT_FALSE(SivDecrypt(TestEngine(), sealed, FromString(" m4kzt-~*!+%pwA")).has_value()) << length;
        if (length > 0) {
            EXPECT_FALSE(SivDecrypt(TestEngine(), Bytes(sealed.begin(), sealed.end() - 1), Phrase).has_value()) << length;
        }
    }
    // One byte too short to hold even a tag.
    EXPECT_FALSE(SivDecrypt(TestEngine(), Bytes(15, 0), Phrase).has_value());
}

TEST(DataCipher, EmptyPhraseIsAPhraseLikeAnyOther)
{
    const Bytes plain = PatternBytes(100);
    Bytes sealed = SivEncrypt(TestEngine(), plain, {});
    ASSERT_EQ(sealed.size(), 116u);
    EXPECT_FALSE(sealed == SivEncrypt(TestEngine(), plain, Phrase));
    std::optional<Bytes> opened = SivDecrypt(TestEngine(), std::move(sealed), {});
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(*opened == plain);
}

// A buffer with room for the tag is worked on where it lies: no second buffer.
TEST(DataCipher, WorksInPlaceWhenTheBufferHasRoom)
{
    Bytes data = PatternBytes(2 * 1048576 + 3);
    // Room for the tag; without it growing by 16 bytes could move the buffer. The address is read
    // only afterwards, because reserve itself may move it.
    data.reserve(data.size() + 16);
    const std::uint8_t* where = data.data();
    Bytes sealed = SivEncrypt(TestEngine(), std::move(data), Phrase);
    EXPECT_EQ(sealed.data(), where);
    std::optional<Bytes> opened = SivDecrypt(TestEngine(), std::move(sealed), Phrase);
    ASSERT_TRUE(opened.has_value());
    // The tag sits in front, so the plaintext has to be shifted back by 16 bytes to begin at the
    // same address.
    EXPECT_EQ(opened->data(), where);
}

// The tags learned from one reading are those of encrypting layer by layer, for
// one to three layers and data given in pieces of random sizes.
TEST(DataCipher, LayeredTagsAreTheTagsOfEachLayerInTurn)
{
    if (!WideGhash::Available())
        GTEST_SKIP() << "no 512-bit carry-less multiply on this CPU";
    const std::vector<Bytes> phrases = {Phrase, {}, FromString("\xd1\xe0 key")};
    // A fixed seed: the pieces are the same on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (std::size_t layers = 1; layers <= phrases.size(); ++layers)
        for (std::size_t length : Lengths) {
            const Bytes plain = PatternBytes(length, static_cast<std::uint32_t>(length + layers));
            // The views own nothing; the phrases must outlive them.
            std::vector<ByteView> views(phrases.begin(), phrases.begin() + static_cast<std::ptrdiff_t>(layers));
            std::unique_ptr<LayeredTagsPieces> learner = SivLayeredTags(TestEngine(), views);
            ASSERT_TRUE(learner);
            for (std::size_t at = 0; at < length;) {
                // About a third of the pieces are under 40 bytes, and some are empty, which must
                // change nothing.
                const std::size_t take = std::min<std::size_t>(length - at, gen() % 3 == 0 ? gen() % 40 : gen() % 300000);
                learner->Add(std::span<const std::uint8_t>(plain.data() + at, take));
                at += take;
            }
            const std::vector<Tag16> tags = learner->Tags();
            ASSERT_EQ(tags.size(), layers);
            Bytes layer = plain;
            for (std::size_t q = 0; q < layers; ++q) {
                // Each layer encrypts the one before it with its tag, so the input grows by 16
                // bytes a layer: from length 0, the third layer encrypts 32 bytes. The learner has
                // seen only the innermost plaintext.
                layer = SivEncrypt(TestEngine(), std::move(layer), phrases[q]);
                EXPECT_TRUE(std::equal(tags[q].begin(), tags[q].end(), layer.begin()))
                    << "layer " << q << " of " << layers << ", length " << length;
            }
        }
}

} // namespace
} // namespace yc::format
