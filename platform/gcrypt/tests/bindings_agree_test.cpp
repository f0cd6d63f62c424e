// OpenSSL and libgcrypt must give the same bytes for any input: a protected
// file written by one build is read by the other.
#include "platform/bytes.h"
#include "platform/gcrypt/gcrypt_primitives.h"
#include "platform/openssl/openssl_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace yc {
namespace {

// Runs the OpenSSL and libgcrypt primitives side by side on the same random keys and messages and
// expects equal output from CTR, GCM and GMAC. No expected bytes are stored, so the tests prove
// agreement between the two, not correctness against a standard. The fixture's one generator feeds
// the helpers and the tests in sequence, so adding, removing or moving a draw changes every later
// case that a given seed produces.
class BindingsAgree : public ::testing::Test {
protected:
    // A fresh seed each run, shown on failure so the case can be run again.
    const std::uint64_t seed = std::random_device{}() | std::uint64_t{std::random_device{}()} << 32;
    // Built from seed, so it must stay declared after it: members are initialised in declaration
    // order.
    std::mt19937_64 random{seed};
    OpenSslPrimitives openssl;
    GcryptPrimitives gcrypt;

    void SetUp() override { RecordProperty("seed", std::to_string(seed)); }

    // Uniform over 0 to bound - 1, so Below(17) can give 16 but not 17. The bound must be at least
    // 1, as 0 - 1 would wrap to the largest value.
    std::uint64_t Below(std::uint64_t bound)
    {
        return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random);
    }

    Bytes RandomBytes(std::size_t size)
    {
        Bytes out(size);
        std::generate(out.begin(), out.end(), [&] { return static_cast<std::uint8_t>(random()); });
        return out;
    }

    Block16 RandomBlock()
    {
        Block16 block{};
        const Bytes bytes = RandomBytes(block.size());
        std::copy(bytes.begin(), bytes.end(), block.begin());
        return block;
    }

    // Feeds `data` in random pieces, empty ones among them.
    void AddInRandomPieces(GmacHash& hash, ByteView data)
    {
        // An empty piece leaves `at` where it is and the loop simply draws again. About a quarter
        // of the pieces are at most 16 bytes, which leaves partial blocks between calls; the min
        // cuts the last piece to what remains.
        for (std::size_t at = 0; at < data.size();) {
            const std::size_t size = std::min<std::size_t>(Below(4) == 0 ? Below(17) : Below(40000), data.size() - at);
            hash.Add(data.subspan(at, size));
            at += size;
        }
    }
};

TEST_F(BindingsAgree, CtrFromAnyCounterAndBlockOffset)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int round = 0; round < 40; ++round) {
        const Bytes key = RandomBytes(KeySize);
        // In odd rounds a tail of this becomes 0xFF: from index 12 on, adding one block carries
        // into byte 11; from index 0 on, it wraps all 16 bytes to zero.
        Block16 counter = RandomBlock();
        // Every other round starts close to a carry out of the low bytes or out of all 16.
        if (round % 2 == 1)
            std::fill(counter.begin() + static_cast<std::ptrdiff_t>(Below(16)), counter.end(), 0xFF);
        // Every fourth round takes one of the last eight 64-bit indexes: a draw of 3 gives 2^64 -
        // 4, so the message's fifth block is already past 64 bits.
        const std::uint64_t blockIndex = round % 4 == 3 ? ~std::uint64_t{0} - Below(8) : Below(std::uint64_t{1} << 40);
        const Bytes plain = RandomBytes(Below(3) == 0 ? Below(40) : Below(300000));
        const auto fromOpenssl = openssl.Aes256Ctr(key.data());
        const auto fromGcrypt = gcrypt.Aes256Ctr(key.data());
        ASSERT_NE(fromOpenssl, nullptr);
        ASSERT_NE(fromGcrypt, nullptr);
        Bytes disjoint(plain.size());
        Bytes inPlace = plain;
        ASSERT_TRUE(fromOpenssl->Apply(counter, blockIndex, plain.data(), disjoint.data(), plain.size()));
        // One side writes to a separate buffer and the other over its input, so equality covers
        // both ways of calling Apply.
        ASSERT_TRUE(fromGcrypt->Apply(counter, blockIndex, inPlace.data(), inPlace.data(), inPlace.size()));
        EXPECT_EQ(inPlace, disjoint) << "round " << round << ", " << plain.size() << " bytes at block " << blockIndex;
    }
}

TEST_F(BindingsAgree, GcmSealOfAnyAadAndSize)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Lengths on and beside the 16-byte block edge, and larger ones that end in a partial block.
    const std::size_t sizes[] = {0, 1, 15, 16, 17, 4095, 65536 + 3, (std::size_t{3} << 20) + 7};
    const std::size_t aadSizes[] = {0, 1, 12, 16, 33, 1000};
    for (std::size_t size : sizes) {
        for (std::size_t aadSize : aadSizes) {
            const Bytes key = RandomBytes(KeySize);
            const Bytes nonce = RandomBytes(GcmNonceSize);
            const Bytes aad = RandomBytes(aadSize);
            const Bytes plain = RandomBytes(size);
            Bytes sealedByOpenssl = plain, sealedByGcrypt = plain;
            std::uint8_t opensslTag[TagSize] = {}, gcryptTag[TagSize] = {};
            const auto fromOpenssl = openssl.Aes256Gcm(key.data());
            const auto fromGcrypt = gcrypt.Aes256Gcm(key.data());
            ASSERT_NE(fromOpenssl, nullptr);
            ASSERT_NE(fromGcrypt, nullptr);
            // A chunk of no bytes comes with no buffer.
            std::uint8_t* const byOpenssl = size ? sealedByOpenssl.data() : nullptr;
            std::uint8_t* const byGcrypt = size ? sealedByGcrypt.data() : nullptr;
            SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(aadSize) + " of aad");
            ASSERT_TRUE(fromOpenssl->Seal(nonce.data(), aad, byOpenssl, size, opensslTag));
            ASSERT_TRUE(fromGcrypt->Seal(nonce.data(), aad, byGcrypt, size, gcryptTag));
            // Compared before the Open calls, which turn these same buffers back into plaintext.
            EXPECT_EQ(sealedByGcrypt, sealedByOpenssl);
            EXPECT_TRUE(std::equal(gcryptTag, gcryptTag + TagSize, opensslTag));
            // Each opens what the other sealed.
            ASSERT_TRUE(fromGcrypt->Open(nonce.data(), aad, byOpenssl, size, opensslTag));
            ASSERT_TRUE(fromOpenssl->Open(nonce.data(), aad, byGcrypt, size, gcryptTag));
            EXPECT_EQ(sealedByOpenssl, plain);
            EXPECT_EQ(sealedByGcrypt, plain);
        }
    }
}

// Two messages on each hash, so that each Finish must also start it afresh.
TEST_F(BindingsAgree, GmacOverUnevenPieces)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int round = 0; round < 20; ++round) {
        const Bytes key = RandomBytes(KeySize);
        const auto fromOpenssl = openssl.Gmac(key.data());
        const auto fromGcrypt = gcrypt.Gmac(key.data());
        ASSERT_NE(fromOpenssl, nullptr);
        ASSERT_NE(fromGcrypt, nullptr);
        for (int message = 0; message < 2; ++message) {
            const Bytes data = RandomBytes(Below(3) == 0 ? Below(50) : Below(400000));
            // Each call draws its own cuts, so the two hashes see the same bytes split differently
            // and the tag must not depend on the split.
            AddInRandomPieces(*fromOpenssl, data);
            AddInRandomPieces(*fromGcrypt, data);
            EXPECT_EQ(fromGcrypt->Finish(), fromOpenssl->Finish())
                << "round " << round << ", message " << message << ", " << data.size() << " bytes";
        }
    }
}

} // namespace
} // namespace yc
