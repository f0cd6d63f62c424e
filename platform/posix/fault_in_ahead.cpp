#include "platform/posix/fault_in_ahead.h"

#include "platform/process.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace yc {

FaultInAhead::FaultInAhead(void* data, std::size_t size, std::size_t helpers)
{
    static constexpr std::size_t HugePage = 2 * 1024 * 1024;
    auto* const begin = static_cast<std::uint8_t*>(data);
    helpers_.reserve(helpers);
    // A huge page at a time, helper h taking every helpers-th from the h-th on,
    // so the faulted front moves ahead of the caller's writing.
    for (std::size_t h = 0; h < helpers; ++h) {
        try {
            helpers_.emplace_back([begin, size, h, helpers] {
                for (std::size_t at = h * HugePage; at < size; at += helpers * HugePage)
                    if (!FaultPagesIn(begin + at, std::min(HugePage, size - at)))
                        return;  // the caller faults the pages itself
            });
        } catch (const std::system_error&) {
            // No thread to spare: the pages a missing helper would take, the caller faults.
            return;
        }
    }
}

} // namespace yc
