#pragma once
#include "format/crypto_params.h"

#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// Thin wrappers over OpenSSL's primitives, so each parameter choice is made once
// and checked against published vectors.
namespace yc::crypto {

using ByteView = std::span<const std::uint8_t>;
using Block16 = std::array<std::uint8_t, 16>;
using Digest32 = std::array<std::uint8_t, 32>;

inline constexpr std::size_t KeySize = 32;
inline constexpr std::size_t GcmNonceSize = 12;
inline constexpr std::size_t TagSize = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

Digest32 Sha256(ByteView data);
Digest32 HmacSha256(ByteView key, ByteView data);
bool Hkdf(ByteView ikm, ByteView salt, ByteView info, std::span<std::uint8_t> out);
// The costs scrypt accepts: at most twice the delivered setting's table
// (512 MiB) and twice its time, so a crafted file header costs neither memory
// nor minutes.
// Writers keep to them too, so every file written can be read.
bool WithinScryptLimits(const ScryptParams& params);
// scrypt (RFC 7914) over PBKDF2-HMAC-SHA256 from OpenSSL; its large table sits on
// huge pages, which on this machine saves more time than the mixing itself takes.
// False for costs outside WithinScryptLimits.
bool Scrypt(ByteView password, ByteView salt, const ScryptParams& params, std::span<std::uint8_t> out);
bool Pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations, std::span<std::uint8_t> out);
Block16 Aes256EncryptBlock(const std::uint8_t* key, const Block16& block);
// GMAC with an all-zero 96-bit IV over `data` (GHASH's length block binds the length).
Block16 Gmac(const std::uint8_t* key, ByteView data);

// Gmac over data given in pieces of any size, in order.
class GmacStream {
public:
    explicit GmacStream(const std::uint8_t* key);
    ~GmacStream();
    void Add(ByteView piece);
    Block16 Finish();

private:
    // Where the CPU has the wide carry-less multiply: the hash, the cipher of the
    // first counter block, a partial block and the length so far.
    struct Wide;
    std::unique_ptr<Wide> wide_;
    CipherContext ctx_;
    bool keyed_ = false;
};

struct DigestContextFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// SHA-256 over data given in pieces; Finish starts it afresh.
class Sha256Stream {
public:
    Sha256Stream();
    void Add(ByteView piece);
    Digest32 Finish();

private:
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> ctx_;
};
// The counter block `counter` advanced by `blocks` as one 128-bit big-endian integer.
Block16 AddToCounter(Block16 counter, std::uint64_t blocks);

class VaesCtr;

// AES-256-CTR keyed once, applied at any block offset of one key stream, so
// separate threads can each take a part.
class Aes256Ctr {
public:
    explicit Aes256Ctr(const std::uint8_t* key);
    ~Aes256Ctr();
    // XORs `size` bytes from `in` into `out` (the same buffer or a disjoint one)
    // with the key stream that starts at block `blockIndex` of `counter`.
    bool Apply(const Block16& counter, std::uint64_t blockIndex, const std::uint8_t* in, std::uint8_t* out,
               std::size_t size);
    // Writes the key stream itself, as Apply over zeros would.
    bool KeyStream(const Block16& counter, std::uint64_t blockIndex, std::uint8_t* out, std::size_t size);

private:
    std::unique_ptr<VaesCtr> wide_;  // where the CPU has the wide AES instructions
    CipherContext ctx_;
    bool keyed_ = false;
};

// AES-256-GCM over one chunk, in place.
class Aes256Gcm {
public:
    explicit Aes256Gcm(const std::uint8_t* key);
    ~Aes256Gcm();
    bool Seal(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size, std::uint8_t* tag);
    // False when the tag does not match; `data` then holds no usable plaintext.
    bool Open(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size, const std::uint8_t* tag);

private:
    // Where the CPU has the wide AES and carry-less multiply instructions.
    struct Wide;
    std::unique_ptr<Wide> wide_;
    CipherContext ctx_;
    bool keyed_ = false;
};

} // namespace yc::crypto
