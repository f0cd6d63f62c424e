#pragma once
#include <cstdint>
#include <optional>

namespace yc {

// What one file may take in memory for work starting now, with `available`
// bytes the process may still take, beside a key derivation whose table takes
// `keyTable` bytes: half of what is left once that table and the work's own
// needs are counted, the rest left to the file cache and everything else
// running; no more than `limit` when one is given. `limit`, or 0, when the
// memory cannot be told. Nothing when not even the table and the smallest
// pieces fit: begun, the work would be ended for want of memory.
std::optional<std::uint64_t> MemoryShare(std::optional<std::uint64_t> available, std::uint64_t keyTable,
                                         std::optional<std::uint64_t> limit);

} // namespace yc
