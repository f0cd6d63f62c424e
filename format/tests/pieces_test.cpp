/*
 * Holds the piecewise cipher and digest against the functions that take a whole buffer: however
 * the data is cut, tag, ciphertext and digest must be the same. Sizes and splits are crossed, Cut
 * turns each pair into views of one buffer, and these go in order through a fresh cipher or digest
 * object. Encrypting takes two passes, because the key stream depends on the finished tag;
 * decrypting has the tag already and takes one. The last test feeds one digest from several
 * threads.
 */
#include "format/data_cipher.h"
#include "format/data_digest.h"
#include "test_bytes.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <thread>

namespace yc::format {
namespace {

using namespace testing_support;

using testing_support::FromString;
using testing_support::PatternBytes;

const Bytes Phrase = FromString(" h8d2W4p7s9K");
constexpr std::size_t MiB = 1024 * 1024;
constexpr std::size_t Leaf = 16 * MiB;

// Around the cipher's 16-byte blocks, its 64 KiB pieces and 1 MiB threading
// point, and the digest's 16 MiB leaves.
const std::vector<std::size_t> Sizes = {0,        1,      15,      16,          17,       65535, 65536,
                                        65537,    MiB - 1, MiB,    MiB + 1,     Leaf - 1, Leaf,  Leaf + 17};

// How a size is cut: the piece lengths, repeated until the data ends.
struct Split {
    const char* name;
    std::vector<std::size_t> lengths;
    std::size_t upTo;  // larger sizes skip this split, which would take too many calls
};
// The cuts fall beside the boundaries on purpose. "around blocks" ends its first piece 3 bytes
// into a 16-byte block and its second, 13 bytes on, exactly at a block's end. "around leaves" puts
// a 2-byte piece across the first leaf's end. "odd bytes" averages about 15 bytes a piece, so Leaf
// + 17 would take over a million calls.
const std::vector<Split> Splits = {
    {"whole", {Leaf + 17}, Leaf + 17},
    {"odd bytes", {1, 7, 15, 16, 17, 33}, 65537},
    {"around blocks", {65536 + 3, 13, MiB - 5}, Leaf + 17},
    {"around leaves", {Leaf - 1, 2, Leaf}, Leaf + 17},
};

std::vector<std::span<std::uint8_t>> Cut(std::span<std::uint8_t> data, const Split& split)
{
    std::vector<std::span<std::uint8_t>> pieces;
    // The lengths are used in turn and the last piece is clipped: 40 bytes cut by "odd bytes" give
    // 1, 7, 15, 16 and 1. Empty data gives no piece at all, so size 0 tests an object that was
    // never fed.
    for (std::size_t at = 0, k = 0; at < data.size(); ++k) {
        const std::size_t length = std::min(split.lengths[k % split.lengths.size()], data.size() - at);
        pieces.push_back(data.subspan(at, length));
        at += length;
    }
    return pieces;
}

TEST(InPieces, CipherMatchesTheWholeBufferAtEverySizeAndSplit)
{
    for (std::size_t size : Sizes) {
        const Bytes plain = PatternBytes(size, static_cast<std::uint32_t>(size));
        const Bytes sealed = SivEncrypt(TestEngine(), plain, Phrase);
        ASSERT_EQ(sealed.size(), size + 16);
        // The whole-buffer form puts the 16-byte tag in front of the ciphertext.
        Tag16 stored{};
        std::memcpy(stored.data(), sealed.data(), stored.size());
        for (const Split& split : Splits) {
            if (size > split.upTo)
                continue;
            SCOPED_TRACE(testing::Message() << size << " bytes, " << split.name);
            // Encrypting: the tag from every piece, then the key stream over each.
            std::unique_ptr<DataCipherPieces> encrypt = SivInPieces(TestEngine(), Phrase);
            ASSERT_TRUE(encrypt);
            // The key stream is applied in place through views of this copy, which leaves the
            // plain bytes for the last comparison.
            Bytes body = plain;
            for (std::span<std::uint8_t> piece : Cut(body, split))
                encrypt->AddToTag(piece);
            const Tag16 tag = encrypt->Tag();
            EXPECT_EQ(tag, stored);
            // The offset counts bytes from the start of the data, so that a piece beginning inside
            // a block takes up the key stream where the one before left it.
            std::uint64_t offset = 0;
            for (std::span<std::uint8_t> piece : Cut(body, split)) {
                ASSERT_TRUE(encrypt->ApplyKeyStream(tag, offset, piece));
                offset += piece.size();
            }
            EXPECT_TRUE(std::equal(body.begin(), body.end(), sealed.begin() + 16));

            // Decrypting: the key stream undone, the tag recomputed from the plain.
            std::unique_ptr<DataCipherPieces> decrypt = SivInPieces(TestEngine(), Phrase);
            offset = 0;
            for (std::span<std::uint8_t> piece : Cut(body, split)) {
                // The stored tag starts the key stream, and the piece must be plain again before
                // it is added: the tag is made over the plain bytes, not the ciphertext.
                ASSERT_TRUE(decrypt->ApplyKeyStream(stored, offset, piece));
                decrypt->AddToTag(piece);
                offset += piece.size();
            }
            EXPECT_EQ(decrypt->Tag(), stored);
            EXPECT_TRUE(body == plain);
        }
    }
}

TEST(InPieces, AnotherPhraseOrAChangedByteGivesAnotherTag)
{
    const Bytes plain = PatternBytes(MiB + 1);
    Bytes changed = plain;
    changed[MiB / 2] ^= 1;
    Tag16 tags[3];
    // The first case is the one the others are compared with. The second phrase differs in the
    // case of its last letter, the third case in one bit of the data.
    const std::pair<const Bytes*, Bytes> cases[3] = {{&plain, Phrase}, {&plain, FromString(" h8d2W4p7s9k")},
                                                     {&changed, Phrase}};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<DataCipherPieces> cipher = SivInPieces(TestEngine(), cases[i].second);
        cipher->AddToTag(*cases[i].first);
        tags[i] = cipher->Tag();
    }
    EXPECT_NE(tags[0], tags[1]);
    EXPECT_NE(tags[0], tags[2]);
}

TEST(InPieces, DigestMatchesTheWholeBufferAtEverySizeAndSplit)
{
    for (std::size_t size : Sizes) {
        Bytes data = PatternBytes(size, static_cast<std::uint32_t>(size) + 7);
        const std::string whole = LeafDigest(TestEngine(), data);
        for (const Split& split : Splits) {
            if (size > split.upTo)
                continue;
            std::unique_ptr<DigestPieces> digest = LeafDigestInPieces(TestEngine(), 1);
            for (std::span<std::uint8_t> piece : Cut(data, split))
                digest->Add(0, piece);
            EXPECT_EQ(digest->Finish().bytes(), whole) << size << " bytes, " << split.name;
        }
    }
}

TEST(InPieces, DigestSharedBetweenLanesOnThreadsMatchesTheWholeBuffer)
{
    // Each lane takes its own cuts on its own thread, as the pipeline's stages do.
    const Split* cuts[] = {&Splits[0], &Splits[2], &Splits[3]};
    // The largest size makes four leaves, the last of 17 bytes, which is more leaves than there
    // are lanes.
    const std::vector<std::size_t> sizes = {0, 1, Leaf - 1, Leaf, Leaf + 1, 3 * Leaf + 17};
    for (std::size_t size : sizes) {
        Bytes data = PatternBytes(size, static_cast<std::uint32_t>(size) + 3);
        const std::string whole = LeafDigest(TestEngine(), data);
        for (int lanes : {2, 3}) {
            std::unique_ptr<DigestPieces> digest = LeafDigestInPieces(TestEngine(), lanes);
            std::vector<std::thread> threads;
            // Every lane passes over all the data, not a share of it. The lane number is captured
            // by value, as the loop changes it while the threads run.
            for (int lane = 0; lane < lanes; ++lane)
                threads.emplace_back([&, lane] {
                    for (std::span<std::uint8_t> piece : Cut(data, *cuts[lane]))
                        digest->Add(lane, piece);
                });
            // All lanes must have added their last piece before the digest is finished.
            for (std::thread& thread : threads)
                thread.join();
            EXPECT_EQ(digest->Finish().bytes(), whole) << size << " bytes, " << lanes << " lanes";
        }
    }
}

} // namespace
} // namespace yc::format
