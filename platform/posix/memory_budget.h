#pragma once
#include <cstdint>

namespace yc {

// What one file may take in memory for work starting now: half the memory the
// kernel reports available, the rest left to the key derivation, the page cache
// and everything else running. 0 when it cannot be told.
std::uint64_t ShareOfAvailableMemory();

} // namespace yc
