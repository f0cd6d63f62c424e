#include "platform/openssl/openssl_primitives.h"

#include "platform/ctr_counter.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace yc {
namespace {

// EVP takes int lengths: large inputs go through in calls of at most this
// size, a whole number of blocks, so a key stream runs on across them.
constexpr std::size_t MaxCall = std::size_t{1} << 30;

int CallLength(std::size_t size) { return static_cast<int>(std::min(size, MaxCall)); }

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

struct DigestContextFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// `size` bytes from `in` through the cipher into `out`; a null `out` feeds
// associated data.
bool Update(EVP_CIPHER_CTX* ctx, const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    int written = 0;
    for (std::size_t at = 0; at < size;) {
        const int length = CallLength(size - at);
        if (EVP_CipherUpdate(ctx, out ? out + at : nullptr, &written, in + at, length) != 1)
            return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

// Some of OpenSSL's calls refuse a null pointer even with a length of 0.
const std::uint8_t* NonNull(ByteView bytes)
{
    static constexpr std::uint8_t none = 0;
    return bytes.empty() ? &none : bytes.data();
}

OSSL_PARAM Octets(const char* name, ByteView bytes)
{
    return OSSL_PARAM_construct_octet_string(name, const_cast<std::uint8_t*>(NonNull(bytes)), bytes.size());
}

bool Derive(const char* kdfName, const OSSL_PARAM* params, std::span<std::uint8_t> out)
{
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, kdfName, nullptr);
    EVP_KDF_CTX* ctx = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    EVP_KDF_free(kdf);
    const bool derived = ctx && EVP_KDF_derive(ctx, out.data(), out.size(), params) == 1;
    EVP_KDF_CTX_free(ctx);
    return derived;
}

class OpenSslSha256 final : public Sha256Hash {
public:
    static std::unique_ptr<Sha256Hash> Make()
    {
        auto hash = std::unique_ptr<OpenSslSha256>(new OpenSslSha256);
        if (!hash->ctx_ || EVP_DigestInit_ex(hash->ctx_.get(), EVP_sha256(), nullptr) != 1)
            return nullptr;
        return hash;
    }

    void Add(ByteView piece) override { EVP_DigestUpdate(ctx_.get(), piece.data(), piece.size()); }

    Digest32 Finish() override
    {
        Digest32 digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(ctx_.get(), digest.data(), &length);
        EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr);
        return digest;
    }

private:
    OpenSslSha256() : ctx_(EVP_MD_CTX_new()) {}

    std::unique_ptr<EVP_MD_CTX, DigestContextFree> ctx_;
};

// GCM over associated data alone; the key lives in OpenSSL's context, which
// clears it when freed.
class OpenSslGmac final : public GmacHash {
public:
    static std::unique_ptr<GmacHash> Make(const std::uint8_t* key)
    {
        auto gmac = std::unique_ptr<OpenSslGmac>(new OpenSslGmac);
        if (!gmac->ctx_ || EVP_EncryptInit_ex(gmac->ctx_.get(), EVP_aes_256_gcm(), nullptr, key, ZeroIv) != 1)
            return nullptr;
        return gmac;
    }

    void Add(ByteView piece) override { Update(ctx_.get(), piece.data(), nullptr, piece.size()); }

    Block16 Finish() override
    {
        Block16 tag{};
        int length = 0;
        EVP_EncryptFinal_ex(ctx_.get(), nullptr, &length);
        EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data());
        EVP_EncryptInit_ex(ctx_.get(), nullptr, nullptr, nullptr, ZeroIv);
        return tag;
    }

private:
    static constexpr std::uint8_t ZeroIv[GcmNonceSize] = {};

    OpenSslGmac() : ctx_(EVP_CIPHER_CTX_new()) {}

    CipherContext ctx_;
};

// An OpenSSL context serves one thread at a time, so each call keys one of its
// own: measured here, a quarter of a microsecond against 28 for a 256 KiB part.
// The cipher is fetched once, which spares each call a lookup of its own.
class OpenSslCtr final : public CtrCipher {
public:
    static std::unique_ptr<CtrCipher> Make(const std::uint8_t* key)
    {
        std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr));
        if (!cipher)
            return nullptr;
        return std::unique_ptr<CtrCipher>(new OpenSslCtr(std::move(cipher), key));
    }

    ~OpenSslCtr() override { OPENSSL_cleanse(key_.data(), key_.size()); }

    bool Apply(const Block16& counter, std::uint64_t blockIndex, const std::uint8_t* in, std::uint8_t* out,
               std::size_t size) override
    {
        const Block16 start = AddToCounter(counter, blockIndex);
        CipherContext ctx(EVP_CIPHER_CTX_new());
        return ctx && EVP_EncryptInit_ex2(ctx.get(), cipher_.get(), key_.data(), start.data(), nullptr) == 1 &&
               Update(ctx.get(), in, out, size);
    }

private:
    OpenSslCtr(std::unique_ptr<EVP_CIPHER, CipherFree> cipher, const std::uint8_t* key) : cipher_(std::move(cipher))
    {
        std::memcpy(key_.data(), key, key_.size());
    }

    std::unique_ptr<EVP_CIPHER, CipherFree> cipher_;
    std::array<std::uint8_t, KeySize> key_{};
};

// Keyed once; each chunk sets only its nonce and direction.
class OpenSslGcm final : public ChunkCipher {
public:
    static std::unique_ptr<ChunkCipher> Make(const std::uint8_t* key)
    {
        auto gcm = std::unique_ptr<OpenSslGcm>(new OpenSslGcm);
        if (!gcm->ctx_ || EVP_CipherInit_ex(gcm->ctx_.get(), EVP_aes_256_gcm(), nullptr, key, nullptr, 1) != 1)
            return nullptr;
        return gcm;
    }

    bool Seal(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
              std::uint8_t* tag) override
    {
        int length = 0;
        return Run(nonce, aad, data, size, 1) && EVP_CipherFinal_ex(ctx_.get(), data + size, &length) == 1 &&
               EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag) == 1;
    }

    bool Open(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
              const std::uint8_t* tag) override
    {
        int length = 0;
        const bool opened =
            Run(nonce, aad, data, size, 0) &&
            EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize),
                                const_cast<std::uint8_t*>(tag)) == 1 &&
            EVP_CipherFinal_ex(ctx_.get(), data + size, &length) == 1;
        // OpenSSL decrypts before it checks: a refused chunk is wiped.
        if (!opened && size > 0)
            OPENSSL_cleanse(data, size);
        return opened;
    }

private:
    OpenSslGcm() : ctx_(EVP_CIPHER_CTX_new()) {}

    bool Run(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size, int encrypt)
    {
        return EVP_CipherInit_ex(ctx_.get(), nullptr, nullptr, nullptr, nonce, encrypt) == 1 &&
               Update(ctx_.get(), aad.data(), nullptr, aad.size()) && Update(ctx_.get(), data, data, size);
    }

    CipherContext ctx_;
};

} // namespace

std::unique_ptr<Sha256Hash> OpenSslPrimitives::Sha256() { return OpenSslSha256::Make(); }

Digest32 OpenSslPrimitives::HmacSha256(ByteView key, ByteView data)
{
    Digest32 mac{};
    std::size_t length = 0;
    EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, NonNull(key), key.size(), NonNull(data), data.size(),
              mac.data(), mac.size(), &length);
    return mac;
}

bool OpenSslPrimitives::Hkdf(ByteView ikm, ByteView salt, ByteView info, std::span<std::uint8_t> out)
{
    // The extract step by hand: OpenSSL's HKDF refuses an empty key, and the
    // empty pass phrase is a phrase like any other. An empty salt is HMAC's
    // empty key, which pads to the HashLen zeros that stand for no salt.
    Digest32 prk = HmacSha256(salt, ikm);
    char digest[] = "SHA256";
    int mode = EVP_KDF_HKDF_MODE_EXPAND_ONLY;
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
        Octets(OSSL_KDF_PARAM_KEY, prk),
        Octets(OSSL_KDF_PARAM_INFO, info),
        OSSL_PARAM_construct_end(),
    };
    const bool derived = Derive(OSSL_KDF_NAME_HKDF, params, out);
    OPENSSL_cleanse(prk.data(), prk.size());
    return derived;
}

bool OpenSslPrimitives::Pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                     std::span<std::uint8_t> out)
{
    char digest[] = "SHA256";
    std::uint64_t count = iterations;
    // Without the lower bounds of SP 800-132: the format sets its own costs.
    int withoutLowerBounds = 1;
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        Octets(OSSL_KDF_PARAM_PASSWORD, password),
        Octets(OSSL_KDF_PARAM_SALT, salt),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &count),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &withoutLowerBounds),
        OSSL_PARAM_construct_end(),
    };
    return Derive(OSSL_KDF_NAME_PBKDF2, params, out);
}

bool OpenSslPrimitives::Aes256Block(const std::uint8_t* key, const Block16& in, Block16& out)
{
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    return ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
           EVP_EncryptUpdate(ctx.get(), out.data(), &length, in.data(), static_cast<int>(in.size())) == 1 &&
           length == static_cast<int>(out.size());
}

std::unique_ptr<CtrCipher> OpenSslPrimitives::Aes256Ctr(const std::uint8_t* key) { return OpenSslCtr::Make(key); }

std::unique_ptr<GmacHash> OpenSslPrimitives::Gmac(const std::uint8_t* key) { return OpenSslGmac::Make(key); }

std::unique_ptr<ChunkCipher> OpenSslPrimitives::Aes256Gcm(const std::uint8_t* key) { return OpenSslGcm::Make(key); }

bool OpenSslPrimitives::RandomBytes(std::span<std::uint8_t> out)
{
    for (std::size_t at = 0; at < out.size();) {
        const int length = CallLength(out.size() - at);
        if (RAND_bytes(out.data() + at, length) != 1)
            return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

void OpenSslPrimitives::Wipe(void* data, std::size_t size) { OPENSSL_cleanse(data, size); }

} // namespace yc
