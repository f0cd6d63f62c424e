#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace yc {

// How far long work is, from 0 to 1.
using Progress = std::function<void(double)>;

// How a file's work is done, decided once for the file: held whole in memory,
// or worked through in pieces that together stay within the memory budget.
struct WorkPlan {
    // The largest file held whole; a larger one is worked in pieces.
    std::uint64_t heldWholeUpTo = 0;
    // What each stage of the pieces pipeline holds.
    std::size_t pieceSize = 0;

    // The plan that keeps a file's work within `budget` bytes of memory. A fresh
    // page costs the kernel more to hand out than a second read from the page
    // cache costs, so past a few hundred MiB reading the file again is faster
    // than holding it, and much steadier (see bench/).
    static WorkPlan ForBudget(std::uint64_t budget);

    bool InPieces(std::uint64_t size) const { return size > heldWholeUpTo; }
};

} // namespace yc
