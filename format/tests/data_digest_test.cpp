/*
 * Compares the threaded engine's digest with a plain rebuilding of the same two-level hash, at
 * sizes around the leaf boundary. Further checks show that length and content both change the
 * result.
 */
#include "format/data_digest.h"
#include "test_bytes.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <string_view>

namespace yc::format {
namespace {

using namespace testing_support;

using testing_support::PatternBytes;

// Hashes the label, the length as 8 big-endian bytes and the SHA-256 of each leaf, then keeps the
// first 16 bytes of the root as 32 digits. Empty data has no leaf, so only label and length are
// hashed.
std::string ReferenceDigest(const Bytes& data)
{
    constexpr std::string_view label = "yanchuan data digest v1";
    constexpr std::size_t leaf = 16 * 1024 * 1024;
    Bytes message(label.begin(), label.end());
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(data.size()) >> shift));
    for (std::size_t at = 0; at < data.size(); at += leaf) {
        Digest32 d = Sha256Of(ByteView(data).subspan(at, std::min(leaf, data.size() - at)));
        message.insert(message.end(), d.begin(), d.end());
    }
    Digest32 root = Sha256Of(message);
    return testing_support::Hex(root.data(), 16);
}

TEST(DataDigest, ThirtyTwoLowercaseHexDigitsOfTheLeafTree)
{
    constexpr std::size_t leaf = 16 * 1024 * 1024;
    // The last size makes three leaves, the third of only 5 bytes.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, leaf - 1, leaf, leaf + 1, 2 * leaf + 5}) {
        const Bytes data = PatternBytes(size, 7);
        const std::string digest = LeafDigest(TestEngine(), data);
        EXPECT_EQ(digest, ReferenceDigest(data)) << size;
        EXPECT_EQ(digest.size(), 32u);
        EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
    }
}

TEST(DataDigest, LengthAndEveryByteCount)
{
    const Bytes data = PatternBytes(1000, 3);
    Bytes longer = data;
    longer.push_back(0);
    Bytes changed = data;
    changed[999] ^= 0x80;
    EXPECT_NE(LeafDigest(TestEngine(), data), LeafDigest(TestEngine(), longer));
    EXPECT_NE(LeafDigest(TestEngine(), data), LeafDigest(TestEngine(), changed));
    // No leaf at all against one leaf holding a single zero byte.
    EXPECT_NE(LeafDigest(TestEngine(), {}), LeafDigest(TestEngine(), Bytes(1, 0)));
}

} // namespace
} // namespace yc::format
