#pragma once
#include "platform/crypto_primitives.h"

namespace yc {

// The counter block advanced by `blocks` as one 128-bit big-endian integer:
// where a binding's CTR share starts.
inline Block16 AddToCounter(Block16 counter, std::uint64_t blocks)
{
    unsigned carry = 0;
    for (int i = 15; i >= 0; --i) {
        const unsigned sum = counter[static_cast<std::size_t>(i)] + static_cast<unsigned>(blocks & 0xFF) + carry;
        counter[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
        blocks >>= 8;
    }
    return counter;
}

} // namespace yc
