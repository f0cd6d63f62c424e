#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace yc::crypto {

// How many threads a large pass uses: every core the process may run on, at least one.
std::size_t WorkerCount();

// Splits [0, size) into at most `shares` contiguous parts whose inner bounds are
// multiples of `align`; gives the bounds, first 0 and last `size`.
std::vector<std::size_t> SplitBounds(std::size_t size, std::size_t shares, std::size_t align);

// Runs work(i) for every i below `shares`, each on its own thread (the caller's
// for the first), and returns when all are done; then throws what a share threw.
void RunShares(std::size_t shares, const std::function<void(std::size_t)>& work);

} // namespace yc::crypto
