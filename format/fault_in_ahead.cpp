#include "format/fault_in_ahead.h"

#include "platform/process.h"

#include <algorithm>
#include <cstdint>

namespace yc::format {

FaultInAhead::FaultInAhead(WorkerPool& pool, void* data, std::size_t size, std::size_t helpers)
{
    static constexpr std::size_t HugePage = 2 * 1024 * 1024;
    auto* const begin = static_cast<std::uint8_t*>(data);
    helpers_.reserve(helpers);
    // A huge page at a time, helper h taking every helpers-th from the h-th on,
    // so the faulted front moves ahead of the caller's writing.
    for (std::size_t h = 0; h < helpers; ++h) {
        std::optional<WorkerPool::Task> helper = pool.Start([begin, size, h, helpers] {
            for (std::size_t at = h * HugePage; at < size; at += helpers * HugePage)
                if (!FaultPagesIn(begin + at, std::min(HugePage, size - at)))
                    return;  // the caller faults the pages itself
        });
        if (!helper)
            return;  // the pages a missing helper would take, the caller faults
        helpers_.push_back(std::move(*helper));
    }
}

} // namespace yc::format
