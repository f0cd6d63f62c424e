/*
 * Takes the default budget from the memory share, asked anew at each call.
 */
#include "cli/file_options.h"

#include "platform/posix/memory_budget.h"

namespace yc::cli {

std::uint64_t DefaultMemoryBudget()
{
    return ShareOfAvailableMemory();
}

} // namespace yc::cli
