#pragma once
#include "platform/bytes.h"

#include <sys/types.h>

#include <cstdint>
#include <span>

namespace yc {

// Whether a buffer of `size` bytes can be had at all: no more than the machine's
// memory and swap together. Checked before asking, so a size read from a file
// or the file system is refused instead of ending the process.
bool FitsInMemory(std::uint64_t size);

// Resizes `buffer` to `size` bytes when FitsInMemory allows and the allocation
// succeeds; false otherwise, never ending the process.
bool ResizeWithinMemory(Bytes& buffer, std::uint64_t size);

// Makes room in an empty `content` for `expected` bytes and `spare` bytes after
// them (the cipher passes grow the content in place). False when it cannot fit.
bool PrepareContent(Bytes& content, std::uint64_t expected, std::size_t spare);

// Appends what `fd` holds from offset content.size() to its end, whatever size
// the file system reported (proc, sysfs and some FUSE files report 0), growing
// within FitsInMemory and keeping `spare` bytes of room. False on a read error
// or when the file outgrows memory or `atMost` bytes.
bool ReadToEnd(int fd, Bytes& content, std::size_t spare, std::uint64_t atMost);

// One read of up to `size` bytes of `fd` from `offset`, going on after an
// interrupted one: what pread gives, short reads included.
ssize_t ReadAt(int fd, std::uint8_t* into, std::size_t size, std::uint64_t offset);

// Exactly out.size() bytes of `fd` from `offset`, going on after short reads and
// interrupted ones; false on a read error or an end before them.
bool ReadExactlyAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset);

} // namespace yc
