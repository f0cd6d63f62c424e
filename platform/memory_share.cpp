#include "platform/memory_share.h"

#include <algorithm>

namespace yc {

std::optional<std::uint64_t> MemoryShare(std::optional<std::uint64_t> available, std::uint64_t keyTable,
                                         std::optional<std::uint64_t> limit)
{
    // Beyond the budget the work takes a few MiB of its own (the stream's
    // chunks, the threads' stacks), and its pieces are never smaller than 64 KiB
    // for each of the pipeline's eight places.
    constexpr std::uint64_t OwnNeeds = 16 * 1024 * 1024, SmallestPieces = 8 * 64 * 1024;
    if (!available)
        return limit.value_or(0);
    if (*available < keyTable + OwnNeeds + SmallestPieces)
        return std::nullopt;
    return std::min((*available - keyTable - OwnNeeds) / 2, limit.value_or(UINT64_MAX));
}

} // namespace yc
