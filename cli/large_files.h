#pragma once
#include "cli/outcome.h"
#include "fileprot/protected_file.h"
#include "fileprot/protected_file_pieces.h"
#include "platform/file_pieces.h"

#include <string>

namespace yc::cli {

// What every command works with besides the paths and the password.
struct FileOptions {
    std::uint64_t memoryBudget = 0;  // larger files are worked in pieces
    Progress progress = [](double) {};
};

// The budget when none is given: a share of the memory available, but no more
// than InMemoryCeiling. Larger files go in pieces even with memory to spare:
// measured here, a fresh GiB-sized buffer costs more in page faults (each page
// zeroed by the kernel) than reading the source again costs in pieces, and
// pieces start writing the output, and its write-back, at once.
inline constexpr std::uint64_t InMemoryCeiling = 256ull << 20;
std::uint64_t DefaultMemoryBudget();

// Files above the memory budget, read and written in pieces.
Outcome EncryptInPieces(CryptoServices& crypto, PieceSource& source, const std::string& out, const Text& password,
                        const FileOptions& options);
// From a stream whose head read Valid; with an output path, decrypts into it in
// the same single read, otherwise only checks.
Outcome ReadInPieces(CryptoServices& crypto, ProtectedStream& stream, const PayloadHead& head,
                     const std::string* out, const Text& password, const FileOptions& options);

} // namespace yc::cli
