#pragma once
#include "fileprot/protected_file.h"
#include "fileprot/protected_file_pieces.h"
#include "platform/data_services.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace yc {

// Decrypting a protected file: the checks, then the output, with room between
// the two to choose the output. A payload within HeldWholeUpTo(budget) is held
// from one to the other; a larger one is checked in pieces and read again, from
// the file still open, when it is decrypted. An output that would replace the
// source takes its place only while the source is still the version read.
// Each reading is used once: Check then DecryptTo, or CheckAndDecryptTo, or
// Verify; a call out of that order gives Unreadable.
class ProtectedFileReading {
public:
    // Opens `source`; its key is derived from here on.
    ProtectedFileReading(CryptoServices& crypto, DataServices& data, const Text& source, const Text& password,
                         std::uint64_t budget);
    ProtectedFileReading(const ProtectedFileReading&) = delete;
    ProtectedFileReading& operator=(const ProtectedFileReading&) = delete;

    // Magic, password digest, then every chunk and the stored digest. Progress
    // ends at 1 on Valid.
    ReadOutcome Check(const Progress& progress);
    // After Check gave Valid: undoes the chain into `output`.
    ReadResult DecryptTo(const Text& output, const Progress& progress);
    // Check and DecryptTo in one, for an output known from the start: a large
    // payload is read once.
    ReadResult CheckAndDecryptTo(const Text& output, const Progress& progress);
    // CheckAndDecryptTo into nothing: Valid only for a file that decrypts.
    ReadOutcome Verify(const Progress& progress);

private:
    // Up to the payload (see ReadPayloadHead), once; true when it is read in pieces.
    bool ReadHeadForPieces();
    ReadOutcome HoldPayload();
    ReadResult ReadPiecesInto(PieceSink& sink, const SourceCheck& outputWanted, const Progress& progress);
    ReadResult DecryptHeldTo(const Text& output, const Progress& progress);
    SourceCheck WantedAt(const Text& output) const;

    CryptoServices& crypto_;
    DataServices& data_;
    const Text source_;
    const Text password_;
    const std::uint64_t budget_;
    std::unique_ptr<ProtectedStream> stream_;
    std::function<bool(const Text& output)> mayReplace_;
    PayloadHead head_;
    bool headRead_ = false;
    bool inPieces_ = false;
    ReadOutcome checked_ = ReadOutcome::Unreadable;
    Bytes payload_;  // held whole, after Check
};

} // namespace yc
