#pragma once
#include "platform/crypto_params.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace yc {

// What one file may take in memory for work starting now, beside a key
// derivation whose table takes `keyTable` bytes: half of what the memory
// available leaves once that table and the work's own needs are counted, the
// rest left to the page cache and everything else running; no more than
// `limit` when one is given. `limit`, or 0, when the memory cannot be told.
// Nothing when not even the table and the smallest pieces fit: begun, the work
// would be ended by the kernel, at a control group's limit first. The system's
// files are read below `root`.
std::optional<std::uint64_t> MemoryBudgetBeside(std::uint64_t keyTable, std::optional<std::uint64_t> limit,
                                                const std::filesystem::path& root = "/");

// The memory this process may still take: what the kernel reports available,
// or less where a control group's limit, less what the group uses, leaves
// less room. Nothing when neither tells. The system's files are read below `root`.
std::optional<std::uint64_t> AvailableMemory(const std::filesystem::path& root);

} // namespace yc
