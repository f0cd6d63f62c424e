#pragma once
#include "platform/crypto_primitives.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The ciphers the format spends its time in, on this CPU's wide AES and
// carry-less multiply instructions where it has them, otherwise the binding's
// own. Both give the same bytes, which the tests hold them to.
namespace yc::format {

// The counter block `counter` advanced by `blocks` as one 128-bit big-endian integer.
Block16 AddToCounter(Block16 counter, std::uint64_t blocks);

// GMAC with the all-zero 96-bit IV over data given in pieces of any size, in
// order (GHASH's length block binds the length). Keyed once; Finish ends it.
class GmacStream {
public:
    GmacStream(CryptoPrimitives& primitives, const std::uint8_t* key);
    ~GmacStream();
    void Add(ByteView piece);
    Block16 Finish();

private:
    // Where the CPU has the wide carry-less multiply: the hash, the cipher of
    // the first counter block, a partial block and the length so far.
    struct Wide;
    std::unique_ptr<Wide> wide_;
    std::unique_ptr<GmacHash> bound_;
};

class VaesCtr;

// AES-256-CTR keyed once, applied at any block offset of one key stream, so
// separate threads can each take a share.
class Aes256Ctr {
public:
    Aes256Ctr(CryptoPrimitives& primitives, const std::uint8_t* key);
    ~Aes256Ctr();
    // XORs `size` bytes from `in` into `out` (the same buffer or a disjoint one)
    // with the key stream that starts at block `blockIndex` of `counter`.
    bool Apply(const Block16& counter, std::uint64_t blockIndex, const std::uint8_t* in, std::uint8_t* out,
               std::size_t size);
    // Writes the key stream itself, as Apply over zeros would.
    bool KeyStream(const Block16& counter, std::uint64_t blockIndex, std::uint8_t* out, std::size_t size);

private:
    std::unique_ptr<VaesCtr> wide_;
    std::unique_ptr<CtrCipher> bound_;
};

// AES-256-GCM over one chunk, in place.
class Aes256Gcm {
public:
    Aes256Gcm(CryptoPrimitives& primitives, const std::uint8_t* key);
    ~Aes256Gcm();
    bool Seal(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size, std::uint8_t* tag);
    // False when the tag does not match; `data` then holds no usable plaintext.
    bool Open(const std::uint8_t* nonce, ByteView aad, std::uint8_t* data, std::size_t size, const std::uint8_t* tag);

private:
    struct Wide;
    std::unique_ptr<Wide> wide_;
    std::unique_ptr<ChunkCipher> bound_;
};

} // namespace yc::format
