#pragma once
#include <cstdint>

namespace yc {

// Asks the kernel to start writing a just-written range of `fd` to the disk now,
// without waiting: the sync before the file takes its place then finds little
// left, and the disk works while the program computes the rest.
void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t size);

} // namespace yc
