#pragma once
#include "cli/outcome.h"
#include "fileprot/protected_file.h"
#include "fileprot/protected_file_pieces.h"

#include <string>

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

// From a stream whose head read Valid; with an output path, decrypts into it in
// the same single read, put in place only if `outputWanted` holds in the last
// moment; otherwise decrypts into nothing: checking finds every fault that
// decrypting would.
Outcome ReadInPieces(CryptoServices& crypto, ProtectedStream& stream, const PayloadHead& head,
                     const std::string* out, const SourceCheck& outputWanted, const Text& password,
                     const FileOptions& options);

} // namespace yc::cli
