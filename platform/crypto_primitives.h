#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The cryptographic primitives our constructions are built from, each with its
// parameters fixed, so that every binding can be held to the same published
// vectors. Keys are 32 bytes (AES-256) wherever a key pointer is taken.
namespace yc {

using ByteView = std::span<const std::uint8_t>;
using Block16 = std::array<std::uint8_t, 16>;
using Digest32 = std::array<std::uint8_t, 32>;

inline constexpr std::size_t KeySize = 32;
inline constexpr std::size_t GcmNonceSize = 12;
inline constexpr std::size_t TagSize = 16;

// SHA-256 over data given in pieces of any size, in order.
class Sha256Hash {
public:
    virtual ~Sha256Hash() = default;
    virtual void Add(ByteView piece) = 0;
    // The digest of all added since the last Finish; the hash then starts afresh.
    virtual Digest32 Finish() = 0;
};

// GMAC (GCM over associated data alone) with the all-zero 96-bit IV, over data
// given in pieces of any size, in order. GHASH's length block binds the length.
class GmacHash {
public:
    virtual ~GmacHash() = default;
    virtual void Add(ByteView piece) = 0;
    // The tag of all added since the last Finish; the hash then starts afresh
    // under the same key.
    virtual Block16 Finish() = 0;
};

// AES-256-CTR keyed once, applied at any block offset of one key stream, so
// that separate threads can each take a share at the same time.
class CtrCipher {
public:
    virtual ~CtrCipher() = default;
    // XORs `size` bytes (any size) from `in` into `out`, the same buffer or a
    // disjoint one, with the key stream that starts at `counter` advanced by
    // `blockIndex`, the counter being one 128-bit big-endian integer that
    // carries across all 16 bytes. Safe from several threads at once.
    virtual bool Apply(const Block16& counter, std::uint64_t blockIndex, const std::uint8_t* in, std::uint8_t* out,
                       std::size_t size) = 0;
};

// AES-256-GCM over one chunk, in place, with a 12-byte nonce and a 16-byte tag.
// `size` may be 0, `data` then null.
class ChunkCipher {
public:
    virtual ~ChunkCipher() = default;
    virtual bool Seal(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
                      std::uint8_t* tag) = 0;
    // False when the tag does not match; `data` then holds no plaintext.
    virtual bool Open(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size,
                      const std::uint8_t* tag) = 0;
};

// Keys held inside the returned objects are wiped when the objects are released.
// Each object serves one thread at a time, except CtrCipher::Apply.
class CryptoPrimitives {
public:
    virtual ~CryptoPrimitives() = default;
    virtual std::unique_ptr<Sha256Hash> Sha256() = 0;
    virtual Digest32 HmacSha256(ByteView key, ByteView data) = 0;
    // HKDF-SHA256 (RFC 5869); no salt stands for 32 zero bytes. False for more
    // than 255 digests of output.
    virtual bool Hkdf(ByteView ikm, ByteView salt, ByteView info, std::span<std::uint8_t> out) = 0;
    // False for zero iterations.
    virtual bool Pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                              std::span<std::uint8_t> out) = 0;
    virtual bool Aes256Block(const std::uint8_t* key, const Block16& in, Block16& out) = 0;
    // Each null when the key could not be set up.
    virtual std::unique_ptr<CtrCipher> Aes256Ctr(const std::uint8_t* key) = 0;
    virtual std::unique_ptr<GmacHash> Gmac(const std::uint8_t* key) = 0;
    virtual std::unique_ptr<ChunkCipher> Aes256Gcm(const std::uint8_t* key) = 0;
    virtual bool RandomBytes(std::span<std::uint8_t> out) = 0;
    // Overwrites with zeros in a way the optimiser may not drop.
    virtual void Wipe(void* data, std::size_t size) = 0;
};

} // namespace yc
