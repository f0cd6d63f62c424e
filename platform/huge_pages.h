#pragma once
#include <cstddef>

namespace yc {

// Asks the kernel to back a large, not yet touched buffer with huge pages: filling
// a file's worth of memory then costs a few hundred page faults, not a quarter million.
void AdviseHugePages(void* data, std::size_t size);

} // namespace yc
