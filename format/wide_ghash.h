#pragma once
#include "platform/crypto_primitives.h"

namespace yc::format {

// GHASH (the hash of GCM and GMAC) on the 512-bit carry-less multiply, 32 blocks
// to one reduction; OpenSSL 3.0 folds eight blocks on 128-bit registers.
class WideGhash {
public:
    // Whether this CPU has the instructions; without them nothing here may run.
    static bool Available();

    // `hashKey` is H, the cipher of the all-zero block.
    explicit WideGhash(const Block16& hashKey);
    ~WideGhash();
    WideGhash(const WideGhash&) = delete;
    WideGhash& operator=(const WideGhash&) = delete;

    // Takes in `count` whole blocks.
    void Absorb(const std::uint8_t* blocks, std::size_t count);
    // The hash so far, as GCM stores it.
    Block16 Value() const;

    // Blocks taken in one round, to one reduction.
    static constexpr std::size_t PowerCount = 32;

private:
    // H to the powers n down to 1, each block bit-reflected as the multiply
    // wants it; then the running value the same way.
    alignas(64) std::uint8_t powers_[16 * PowerCount];
    alignas(16) std::uint8_t value_[16] = {};
};

// GHASH over data in pieces of any size, in order, without the lengths block; a
// last partial block counts zero-padded.
class GhashStream {
public:
    explicit GhashStream(const Block16& hashKey) : hash_(hashKey) {}
    ~GhashStream();
    GhashStream(const GhashStream&) = delete;
    GhashStream& operator=(const GhashStream&) = delete;

    void Add(ByteView piece);
    // Ends a partial block with zeros, as GCM does between associated data and text.
    void PadBlock();
    // The hash of everything added; adding ends here.
    Block16 Value();
    std::uint64_t Length() const { return length_; }

private:
    WideGhash hash_;
    Block16 partial_{};
    std::size_t held_ = 0;
    std::uint64_t length_ = 0;
};

// GHASH is linear in its data: the hash of A XOR B (of equal length) is the XOR
// of their hashes, and the hash of A followed by B is A's times H to the number
// of B's blocks, XOR B's. These give the field's product and powers, in GCM's
// byte order; like WideGhash, only where Available().
Block16 FieldProduct(const Block16& a, const Block16& b);
Block16 FieldPower(const Block16& base, std::uint64_t exponent);
// GCM's tag from the GHASH of its padded associated data and text, without the
// lengths block: the hash takes the two lengths in bits, and is masked with
// `mask`, the cipher of the first counter block. GMAC is the case of no text.
Block16 GcmTagOfHash(const Block16& hash, std::uint64_t aadBytes, std::uint64_t textBytes, const Block16& hashKey,
                     const Block16& mask);

// What GMAC with the all-zero 96-bit IV takes from its key: H, the cipher of the
// zero block, and the mask, the cipher of the first counter block. Wiped when
// released.
struct GmacKeys {
    static GmacKeys Of(CryptoPrimitives& primitives, const std::uint8_t* key);
    ~GmacKeys();

    Block16 hashKey{}, mask{};
};

} // namespace yc::format
