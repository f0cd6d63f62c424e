#pragma once
#include "platform/bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>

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

// Room kept after a whole file's content for the tags of the three cipher
// passes, so that encrypting it in place never moves a large file to a second buffer.
inline constexpr std::size_t WholeFileSpare = 48;

// One read of up to `size` bytes from `offset`: how many it read, 0 at the end,
// less than 0 on a read error.
using ReadAtOffset = std::function<std::int64_t(std::uint8_t* into, std::size_t size, std::uint64_t offset)>;

// Appends what `readAt` gives from offset content.size() to its end, whatever
// size the file system reported (proc, sysfs and some FUSE files report 0),
// growing within FitsInMemory and keeping `spare` bytes of room. False on a
// read error or when the file outgrows memory or `atMost` bytes.
bool ReadToEnd(const ReadAtOffset& readAt, Bytes& content, std::size_t spare, std::uint64_t atMost);

} // namespace yc
