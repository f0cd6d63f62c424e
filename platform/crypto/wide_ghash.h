#pragma once
#include "platform/crypto/primitives.h"

namespace yc::crypto {

// GHASH (the hash of GCM and GMAC) on the 512-bit carry-less multiply, sixteen
// blocks to one reduction; OpenSSL 3.0 folds eight blocks on 128-bit registers.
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

private:
    // H to the powers 16 down to 1, each block bit-reflected as the multiply
    // wants it; then the running value the same way.
    alignas(64) std::uint8_t powers_[16 * 16];
    alignas(16) std::uint8_t value_[16] = {};
};

} // namespace yc::crypto
