/*
 * Hashes, derives keys and runs AES-256 in counter, GCM and GMAC form, through OpenSSL or through
 * the wide classes where the CPU has them. Each keyed class picks its path once, in the
 * constructor: either wide_ or ctx_ is filled, and keyed_ says whether that worked, so later calls
 * test it before using them. The counter and GCM classes keep their key set up and replace only
 * the counter or nonce for a call. The wide GCM path joins counter mode and GHASH and has to give
 * the same bytes as OpenSSL.
 */
#include "format/primitives.h"

#include "format/vaes_ctr.h"
#include "format/wide_ghash.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>
#include <climits>

namespace yc::crypto {
namespace {

// EVP takes int lengths: large inputs go through in pieces of this size.
constexpr std::size_t MaxPiece = std::size_t{1} << 30;

// The minimum is taken before the cast, so the result fits an int: 2.5 GiB goes through as 1, 1
// and 0.5 GiB.
int pieceLength(std::size_t size) { return static_cast<int>(std::min(size, MaxPiece)); }

} // namespace

Digest32 Sha256(ByteView data)
{
    Digest32 out{};
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &length, EVP_sha256(), nullptr);
    return out;
}

Digest32 HmacSha256(ByteView key, ByteView data)
{
    Digest32 out{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &length);
    return out;
}

// Extract, then expand: an HMAC of ikm under the salt gives the 32-byte prk, from which OpenSSL
// fills the whole of out, bound to info. HKDF's limit is 255 hash lengths, so a request above 8160
// bytes fails.
bool Hkdf(ByteView ikm, ByteView salt, ByteView info, std::span<std::uint8_t> out)
{
    // The extract step by hand: OpenSSL's HKDF refuses an empty key, and the
    // empty pass phrase is a phrase like any other. Without a salt, HashLen zeros.
    const Digest32 zeros{};
    Digest32 prk = HmacSha256(salt.empty() ? ByteView(zeros) : salt, ikm);
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr);
    EVP_KDF_CTX* ctx = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    // The context holds its own reference to the algorithm, so this one can go at once; null is
    // accepted.
    EVP_KDF_free(kdf);
    bool ok = false;
    if (ctx) {
        // The parameters keep pointers, not copies: digest, mode and prk must live until the
        // derivation is done.
        char digest[] = "SHA256";
        int mode = EVP_KDF_HKDF_MODE_EXPAND_ONLY;
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
            OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, prk.data(), prk.size()),
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<std::uint8_t*>(info.data()),
                                              info.size()),
            OSSL_PARAM_construct_end(),
        };
        ok = EVP_KDF_derive(ctx, out.data(), out.size(), params) == 1;
        EVP_KDF_CTX_free(ctx);
    }
    OPENSSL_cleanse(prk.data(), prk.size());
    return ok;
}

bool Pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations, std::span<std::uint8_t> out)
{
    // OpenSSL takes the count as an int, and a larger one would turn negative in the cast below.
    if (iterations == 0 || iterations > static_cast<std::uint32_t>(INT_MAX))
        return false;
    return PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                             salt.data(), static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                             static_cast<int>(out.size()), out.data()) == 1;
}

Block16 Aes256EncryptBlock(const std::uint8_t* key, const Block16& block)
{
    Block16 out{};
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    if (ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key, nullptr) == 1) {
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
        EVP_EncryptUpdate(ctx.get(), out.data(), &length, block.data(), static_cast<int>(block.size()));
    }
    return out;
}

Block16 Gmac(const std::uint8_t* key, ByteView data)
{
    GmacStream gmac(key);
    gmac.Add(data);
    return gmac.Finish();
}

struct GmacStream::Wide {
    explicit Wide(const std::uint8_t* key) : keys(GmacKeys::Of(key)), hash(keys.hashKey) {}

    // Declared before hash, which is built from keys.hashKey: members are initialised in
    // declaration order.
    GmacKeys keys;
    GhashStream hash;
};

GmacStream::GmacStream(const std::uint8_t* key)
{
    if (WideGhash::Available()) {
        wide_ = std::make_unique<Wide>(key);
        keyed_ = true;
        return;
    }
    ctx_.reset(EVP_CIPHER_CTX_new());
    const std::uint8_t zeroIv[GcmNonceSize] = {};
    keyed_ = ctx_ && EVP_EncryptInit_ex(ctx_.get(), EVP_aes_256_gcm(), nullptr, key, zeroIv) == 1;
}

// Defined where Wide is complete, as unique_ptr cannot delete an incomplete type; the two cipher
// classes below do the same.
GmacStream::~GmacStream() = default;

void GmacStream::Add(ByteView piece)
{
    // After Finish keyed_ is false, so a late piece falls through to the loop, which then does
    // nothing.
    if (wide_ && keyed_) {
        wide_->hash.Add(piece);
        return;
    }
    // All of it is associated data: GHASH takes it in pieces of any size.
    int length = 0;
    for (std::size_t at = 0; keyed_ && at < piece.size();) {
        int part = pieceLength(piece.size() - at);
        EVP_EncryptUpdate(ctx_.get(), nullptr, &length, piece.data() + at, part);
        at += static_cast<std::size_t>(part);
    }
}

Block16 GmacStream::Finish()
{
    Block16 tag{};
    int length = 0;
    if (!keyed_)
        return tag;
    // One tag per stream: from here on Add is ignored and Finish returns zeros.
    keyed_ = false;
    if (wide_) {
        Wide& w = *wide_;
        const std::uint64_t length = w.hash.Length();
        // All the data counted as associated data, so the ciphertext length is 0.
        return GcmTagOfHash(w.hash.Value(), length, 0, w.keys.hashKey, w.keys.mask);
    }
    EVP_EncryptFinal_ex(ctx_.get(), nullptr, &length);
    EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data());
    return tag;
}

Sha256Stream::Sha256Stream() : ctx_(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr);
}

void Sha256Stream::Add(ByteView piece)
{
    EVP_DigestUpdate(ctx_.get(), piece.data(), piece.size());
}

Digest32 Sha256Stream::Finish()
{
    Digest32 out{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx_.get(), out.data(), &length);
    EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr);
    return out;
}

// Adds byte by byte from the last, least significant one. A counter ending 00 FF plus 2 sums to
// 0x101, stores 01 and carries 1, so it ends 01 01. The loop visits all 16 bytes because a carry
// can run past the eight that blocks covers; beyond the first byte it is dropped.
Block16 AddToCounter(Block16 counter, std::uint64_t blocks)
{
    unsigned carry = 0;
    for (int i = 15; i >= 0; --i) {
        unsigned sum = counter[static_cast<std::size_t>(i)] + static_cast<unsigned>(blocks & 0xFF) + carry;
        counter[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
        blocks >>= 8;
    }
    return counter;
}

Aes256Ctr::Aes256Ctr(const std::uint8_t* key)
{
    if (VaesCtr::Available()) {
        wide_ = std::make_unique<VaesCtr>(key);
        keyed_ = true;
        return;
    }
    ctx_.reset(EVP_CIPHER_CTX_new());
    keyed_ = ctx_ && EVP_EncryptInit_ex(ctx_.get(), EVP_aes_256_ctr(), nullptr, key, nullptr) == 1;
}

Aes256Ctr::~Aes256Ctr() = default;

bool Aes256Ctr::Apply(const Block16& counter, std::uint64_t blockIndex, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t size)
{
    if (!keyed_)
        return false;
    Block16 start = AddToCounter(counter, blockIndex);
    if (wide_) {
        wide_->Apply(start, in, out, size);
        return true;
    }
    // Null cipher and key keep the key schedule; only the counter changes, which also drops a
    // partly used block from an earlier call. This state lives in ctx_, so two threads cannot run
    // Apply on one object here.
    if (EVP_EncryptInit_ex(ctx_.get(), nullptr, nullptr, nullptr, start.data()) != 1)
        return false;
    int length = 0;
    for (std::size_t at = 0; at < size;) {
        // Pieces stay whole blocks, so the key stream runs on across them.
        int piece = pieceLength(size - at);
        if (EVP_EncryptUpdate(ctx_.get(), out + at, &length, in + at, piece) != 1)
            return false;
        at += static_cast<std::size_t>(piece);
    }
    return true;
}

bool Aes256Ctr::KeyStream(const Block16& counter, std::uint64_t blockIndex, std::uint8_t* out, std::size_t size)
{
    if (keyed_ && wide_) {
        wide_->KeyStream(AddToCounter(counter, blockIndex), out, size);
        return true;
    }
    // XOR with zeros leaves the key stream itself, and since Apply works in place the zeroed
    // output doubles as its input.
    std::fill_n(out, size, 0);
    return Apply(counter, blockIndex, out, out, size);
}

// GCM from the wide counter mode and GHASH. Its counter steps only the last 32
// bits, which the full-width counter matches: from 2, MaxPiece bytes never reach
// the 32-bit edge.
struct Aes256Gcm::Wide {
    explicit Wide(const std::uint8_t* key) : ctr(key)
    {
        // The first key stream block is the cipher of the counter itself, so a zero counter yields
        // GCM's hash key.
        ctr.KeyStream(Block16{}, hashKey.data(), TagSize);
    }
    ~Wide() { OPENSSL_cleanse(hashKey.data(), hashKey.size()); }

    static Block16 FirstCounter(const std::uint8_t* nonce)
    {
        Block16 j0{};
        std::memcpy(j0.data(), nonce, GcmNonceSize);
        // The last four bytes are a big-endian block number. Block 1 masks the tag, so the data
        // starts at 2.
        j0[15] = 1;
        return j0;
    }

    // GHASH of the associated data and the ciphertext, masked with the cipher
    // of the first counter block.
    Block16 Tag(const Block16& j0, ByteView aad, const std::uint8_t* text, std::size_t size) const
    {
        GhashStream ghash(hashKey);
        ghash.Add(aad);
        // GCM starts the ciphertext on a fresh block, so the associated data is filled up first.
        ghash.PadBlock();
        ghash.Add(ByteView(text, size));
        Block16 mask;
        ctr.KeyStream(j0, mask.data(), TagSize);
        const Block16 tag = GcmTagOfHash(ghash.Value(), aad.size(), size, hashKey, mask);
        OPENSSL_cleanse(mask.data(), mask.size());
        return tag;
    }

    VaesCtr ctr;
    Block16 hashKey{};
};

Aes256Gcm::Aes256Gcm(const std::uint8_t* key)
{
    if (VaesCtr::Available() && WideGhash::Available()) {
        wide_ = std::make_unique<Wide>(key);
        keyed_ = true;
        return;
    }
    ctx_.reset(EVP_CIPHER_CTX_new());
    keyed_ = ctx_ && EVP_CipherInit_ex(ctx_.get(), EVP_aes_256_gcm(), nullptr, key, nullptr, 1) == 1;
}

Aes256Gcm::~Aes256Gcm() = default;

bool Aes256Gcm::Seal(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
                     std::uint8_t* tag)
{
    if (keyed_ && wide_ && size <= MaxPiece) {
        const Block16 j0 = Wide::FirstCounter(nonce);
        wide_->ctr.Apply(AddToCounter(j0, 1), data, data, size);
        // The tag covers ciphertext, so it is made after the encryption here and before the
        // decryption in Open.
        const Block16 sealed = wide_->Tag(j0, aad, data, size);
        std::memcpy(tag, sealed.data(), TagSize);
        return true;
    }
    int length = 0;
    // With wide_ set, only an oversized chunk gets here and ctx_ is null, so it must be refused
    // before ctx_ is used.
    if (!keyed_ || wide_ || size > MaxPiece || EVP_CipherInit_ex(ctx_.get(), nullptr, nullptr, nullptr, nonce, 1) != 1)
        return false;
    if (!aad.empty() && EVP_CipherUpdate(ctx_.get(), nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1)
        return false;
    if (size > 0 && EVP_CipherUpdate(ctx_.get(), data, &length, data, static_cast<int>(size)) != 1)
        return false;
    // GCM writes no bytes at the end; the call completes the tag, which can be read only then.
    return EVP_CipherFinal_ex(ctx_.get(), data + size, &length) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag) == 1;
}

bool Aes256Gcm::Open(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
                     const std::uint8_t* tag)
{
    if (keyed_ && wide_ && size <= MaxPiece) {
        // Checked before anything is decrypted, so a refused chunk stays ciphertext.
        const Block16 j0 = Wide::FirstCounter(nonce);
        const Block16 expected = wide_->Tag(j0, aad, data, size);
        // Takes the same time wherever the first difference lies, so timing does not show how many
        // bytes matched.
        if (CRYPTO_memcmp(expected.data(), tag, TagSize) != 0)
            return false;
        wide_->ctr.Apply(AddToCounter(j0, 1), data, data, size);
        return true;
    }
    int length = 0;
    if (!keyed_ || wide_ || size > MaxPiece || EVP_CipherInit_ex(ctx_.get(), nullptr, nullptr, nullptr, nonce, 0) != 1)
        return false;
    if (!aad.empty() && EVP_CipherUpdate(ctx_.get(), nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1)
        return false;
    // OpenSSL decrypts before it checks: a refused chunk is wiped.
    const bool opened =
        (size == 0 || EVP_CipherUpdate(ctx_.get(), data, &length, data, static_cast<int>(size)) == 1) &&
        EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize), const_cast<std::uint8_t*>(tag)) ==
            1 &&
        EVP_CipherFinal_ex(ctx_.get(), data + size, &length) == 1;
    // The early returns above come before data is touched; from the update on it may hold
    // unchecked plaintext.
    if (!opened)
        OPENSSL_cleanse(data, size);
    return opened;
}

} // namespace yc::crypto
