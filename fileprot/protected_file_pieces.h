#pragma once
#include "fileprot/protected_file.h"
#include "platform/data_services.h"
#include "platform/file_pieces.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace yc {

// How far long work is, from 0 to 1.
using Progress = std::function<void(double)>;

// The piece size that keeps a file's work within `budget` bytes of memory.
std::size_t PieceSizeFor(std::uint64_t budget);

// The largest file held whole in memory; a larger one is worked in pieces even
// within the budget. A fresh page costs the kernel more to hand out than a
// second read from the page cache costs, so past a few hundred MiB reading the
// file again is faster than holding it, and much steadier (see bench/).
std::uint64_t HeldWholeUpTo(std::uint64_t budget);

// WriteProtectedFile for a source too large to hold: the same file, made from
// four reads of the source. A source that changed while it was read counts as
// unreadable. Unless Written, nothing is put in place.
FileWritten WriteProtectedFileInPieces(CryptoServices& crypto, PieceSource& source, const Text& path,
                                const Text& password, std::size_t pieceSize, const Progress& progress);

// Gives the whole content; nothing when it cannot be read or holds more than
// `atMost` bytes (a file that grows while it is read, or reports less than it holds).
using BoundedContentReader = std::function<std::optional<Bytes>(std::uint64_t atMost)>;

// Protects the open source `pieces` whole when it is within HeldWholeUpTo(budget),
// read by `readWhole` while the key is derived and held to that size, or else in
// pieces. Progress ends at 1 on success.
FileWritten ProtectSource(CryptoServices& crypto, PieceSource& pieces, const BoundedContentReader& readWhole,
                          const Text& path, const Text& password, std::uint64_t budget, const Progress& progress);

// ProtectSource for a file of `data`'s, named `source`; one that cannot be
// opened is unreadable before anything starts.
FileWritten ProtectFile(CryptoServices& crypto, DataServices& data, const Text& source, const Text& path,
                        const Text& password, std::uint64_t budget, const Progress& progress);

// What reading a payload came to; Valid without `written`: the output failed.
struct ReadResult {
    ReadOutcome outcome = ReadOutcome::Tampered;
    bool written = false;  // the content is in place at the output
};

// After ReadPayloadHead gave Valid: reads the payload in pieces and checks every
// chunk and the stored digest. With an output, also undoes the chain into it and
// commits it only when the three passes verified too, and `outputWanted` (when
// given) holds in the last moment (else Unreadable); otherwise nothing appears.
ReadResult ReadPayloadInPieces(CryptoServices& crypto, ProtectedStream& stream, const PayloadHead& head,
                               const Text& password, PieceSink* output, const SourceCheck& outputWanted,
                               std::size_t pieceSize, const Progress& progress);

} // namespace yc
