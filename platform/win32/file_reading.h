#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

namespace yc {

// One read of up to `size` bytes of `file` from `offset`: how many it read, 0
// at the end, less than 0 on a read error.
std::int64_t ReadSomeAt(HANDLE file, std::uint8_t* into, std::size_t size, std::uint64_t offset);

// Exactly out.size() bytes of `file` from `offset`, going on after short
// reads; false on a read error or an end before them.
bool ReadExactlyAt(HANDLE file, std::span<std::uint8_t> out, std::uint64_t offset);

} // namespace yc
