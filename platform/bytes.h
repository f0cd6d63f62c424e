#pragma once
#include "platform/secure_wipe.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yc {

// Binary data of known length (file contents, cipher results); may hold zero bytes.
// Wiped when released, since it often carries plaintext.
using Bytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

// The bytes of a string, unowned.
inline std::span<const std::uint8_t> BytesOf(std::string_view chars)
{
    return {reinterpret_cast<const std::uint8_t*>(chars.data()), chars.size()};
}
// A temporary's bytes would be gone before they are used.
std::span<const std::uint8_t> BytesOf(std::string&&) = delete;

} // namespace yc
