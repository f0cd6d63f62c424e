#include "platform/crypto/primitives.h"
#include "platform/crypto/wide_ghash.h"
#include "test_bytes.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <random>

namespace yc::crypto {
namespace {

using testing_support::Hex;

// GMAC as OpenSSL's GCM makes it: all associated data, zero 96-bit IV.
Block16 OpenSslGmac(const Bytes& key, const Bytes& data)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const std::uint8_t iv[GcmNonceSize] = {};
    int length = 0;
    Block16 tag{};
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), iv), 1);
    // With no data the update is left out, and the final call alone produces the tag of an empty
    // message.
    if (!data.empty()) {
        // A null output pointer tells OpenSSL's GCM that the input is associated data, not text to
        // encrypt.
        EXPECT_EQ(EVP_EncryptUpdate(ctx, nullptr, &length, data.data(), static_cast<int>(data.size())), 1);
    }
    // The tag can be read only after this call, which closes the hash.
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx, nullptr, &length), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data()), 1);
    EVP_CIPHER_CTX_free(ctx);
    return tag;
}

// Lengths around one block and the sixteen-block step, and a large one, each
// given whole and cut at random places into pieces.
TEST(WideGhash, GmacGivesOpenSslsTagWholeAndInPieces)
{
    if (!WideGhash::Available())
        GTEST_SKIP() << "no 512-bit carry-less multiply on this CPU";
    std::mt19937 gen(11);
    Bytes key(32);
    for (auto& b : key)
        b = static_cast<std::uint8_t>(gen());
    for (std::size_t size : {0, 1, 15, 16, 17, 255, 256, 257, 272, 511, 4096 + 7, (1 << 20) + 33}) {
        Bytes data(size);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(gen());
        const std::string expected = Hex(OpenSslGmac(key, data));
        EXPECT_EQ(Hex(Gmac(key.data(), data)), expected) << "whole, size " << size;

        GmacStream pieces(key.data());
        for (std::size_t at = 0; at < size;) {
            const std::size_t take = std::min<std::size_t>(size - at, gen() % 700);
            pieces.Add(ByteView(data.data() + at, take));
            at += take;
        }
        EXPECT_EQ(Hex(pieces.Finish()), expected) << "in pieces, size " << size;
    }
}

} // namespace
} // namespace yc::crypto
