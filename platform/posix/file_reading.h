#pragma once
#include <cstddef>

#include <sys/types.h>

#include <cstdint>
#include <span>

namespace yc {

// One read of up to `size` bytes of `fd` from `offset`, going on after an
// interrupted one: what pread gives, short reads included.
ssize_t ReadAt(int fd, std::uint8_t* into, std::size_t size, std::uint64_t offset);

// Exactly out.size() bytes of `fd` from `offset`, going on after short reads and
// interrupted ones; false on a read error or an end before them.
bool ReadExactlyAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset);

} // namespace yc
