#pragma once
#include <cstdint>
#include <filesystem>

namespace yc {

// What one file may take in memory for work starting now: half the memory
// available, the rest left to the key derivation, the page cache and everything
// else running. 0 when it cannot be told.
std::uint64_t ShareOfAvailableMemory();

// The memory this process may still take: what the kernel reports available,
// or less where a control group's limit leaves less room. The system's files are
// read below `root`.
std::uint64_t AvailableMemory(const std::filesystem::path& root);

} // namespace yc
