#pragma once
#include "fileprot/protected_file_pieces.h"

#include <cstdint>

namespace yc::cli {

// What every command works with besides the paths and the password.
struct FileOptions {
    std::uint64_t memoryBudget = 0;  // larger files are worked in pieces
    Progress progress = [](double) {};
};

// The budget when none is given: the program's, a share of the memory available.
// Whole in memory a file takes one pass per layer where pieces recompute the
// layers below, which on a quiet machine outweighs the page faults of the buffer.
std::uint64_t DefaultMemoryBudget();

} // namespace yc::cli
