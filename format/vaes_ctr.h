#pragma once
#include "platform/crypto_primitives.h"

namespace yc::format {

// AES-256 in counter mode on the 512-bit AES instructions, four times the width
// OpenSSL 3.0 uses for counter mode. The counter is one 128-bit big-endian
// integer, as Aes256Ctr's.
class VaesCtr {
public:
    // Whether this CPU has the instructions; without them nothing here may run.
    static bool Available();

    explicit VaesCtr(const std::uint8_t* key);
    ~VaesCtr();
    VaesCtr(const VaesCtr&) = delete;
    VaesCtr& operator=(const VaesCtr&) = delete;

    // XORs `size` bytes of `in` into `out` (the same or disjoint) with the key
    // stream from the counter block `start`.
    void Apply(const Block16& start, const std::uint8_t* in, std::uint8_t* out, std::size_t size) const;
    // The key stream itself, as Apply over zeros would give it.
    void KeyStream(const Block16& start, std::uint8_t* out, std::size_t size) const;

private:
    alignas(16) std::uint8_t roundKeys_[15 * 16];
};

} // namespace yc::format
