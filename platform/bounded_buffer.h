#pragma once
#include "platform/bytes.h"

#include <cstdint>

namespace yc {

// Resizes `buffer` to `size` bytes when FitsInMemory allows and the allocation
// succeeds; false otherwise, never ending the process.
bool ResizeWithinMemory(Bytes& buffer, std::uint64_t size);

// Moves `content` to a buffer with room for `needed` bytes and `spare` more, at
// least doubling so a long file costs few moves, but never past `atMost`. False
// when that cannot fit.
bool GrowWithinMemory(Bytes& content, std::uint64_t needed, std::size_t spare, std::uint64_t atMost);

// Makes room in an empty `content` for `expected` bytes and `spare` bytes after
// them (the cipher passes grow the content in place). False when it cannot fit.
bool PrepareContent(Bytes& content, std::uint64_t expected, std::size_t spare);

} // namespace yc
