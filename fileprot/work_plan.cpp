#include "fileprot/work_plan.h"

#include <algorithm>

namespace yc {

WorkPlan WorkPlan::ForBudget(std::uint64_t budget)
{
    // The pipeline holds a piece for each of its stages, seven at the most, so
    // an eighth of the budget each keeps them all within it. Past 16 MiB a
    // larger piece only costs fresh pages.
    constexpr std::uint64_t Smallest = 64 * 1024, Largest = 16 * 1024 * 1024;
    constexpr std::uint64_t HeldWholeAtMost = 512 * 1024 * 1024;
    const std::uint64_t share = std::clamp<std::uint64_t>(budget / 8, Smallest, Largest);
    return {std::min(budget, HeldWholeAtMost), static_cast<std::size_t>(share / Smallest * Smallest)};
}

} // namespace yc
