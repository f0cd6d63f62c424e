#pragma once
#include "platform/crypto_params.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace yc {

// The memory share (platform/memory_share.h) of what AvailableMemory finds
// below `root`, where the system's files are read: a control group's limit,
// at which the kernel would end the work first, counts.
std::optional<std::uint64_t> MemoryBudgetBeside(std::uint64_t keyTable, std::optional<std::uint64_t> limit,
                                                const std::filesystem::path& root = "/");

// The memory this process may still take: what the kernel reports available,
// or less where a control group's limit, less what the group uses, leaves
// less room. Nothing when neither tells. The system's files are read below `root`.
std::optional<std::uint64_t> AvailableMemory(const std::filesystem::path& root);

} // namespace yc
