#pragma once
#include <algorithm>
#include <atomic>
#include <vector>

namespace yc::testing_support {

// Whether every share ran exactly `times` times.
inline bool AllOnce(const std::vector<std::atomic<int>>& runs, int times = 1)
{
    return std::all_of(runs.begin(), runs.end(), [times](const std::atomic<int>& n) { return n == times; });
}

} // namespace yc::testing_support
