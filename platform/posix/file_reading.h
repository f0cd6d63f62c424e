#pragma once
#include "platform/bounded_buffer.h"

#include <sys/types.h>

#include <cstdint>
#include <span>

namespace yc {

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
