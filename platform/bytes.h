#pragma once
#include "platform/secure_wipe.h"

#include <cstdint>
#include <vector>

namespace yc {

// Binary data of known length (file contents, cipher results); may hold zero bytes.
// Wiped when released, since it often carries plaintext.
using Bytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

} // namespace yc
