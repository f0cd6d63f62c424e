/*
 * Reads a protected file's payload piece by piece, either into an output file or, with no output
 * path, only to check it.
 */
#include "cli/large_files.h"

#include "platform/posix/memory_budget.h"
#include "platform/posix/piece_files.h"

namespace yc::cli {

std::uint64_t DefaultMemoryBudget()
{
    return ShareOfAvailableMemory();
}

namespace {

// Where checking alone undoes the cipher chain: a file that verifies must decrypt.
class DiscardingSink : public PieceSink {
public:
    // Both answer true, so that a check without output is not reported as a failed write. Commit
    // does not call the function it is given.
    bool Write(std::span<const std::uint8_t>) override { return true; }
    bool Commit(const std::function<bool()>&) override { return true; }
};

} // namespace

Outcome ReadInPieces(CryptoServices& crypto, ProtectedStream& stream, const PayloadHead& head,
                     const std::string* out, const SourceCheck& outputWanted, const Text& password,
                     const FileOptions& options)
{
    std::unique_ptr<PieceSink> sink;
    if (!out)
        sink = std::make_unique<DiscardingSink>();
    else if (!(sink = CreatePieceSink(*out)))
        return Outcome::DecryptedNotWritten;
    // The sink stays owned here; the reader only borrows it for the call.
    const PiecesResult result = ReadPayloadInPieces(crypto, stream, head, password, sink.get(), outputWanted,
                                                    PieceSizeFor(options.memoryBudget), options.progress);
    switch (result.outcome) {
    case ReadOutcome::Valid: break;
    case ReadOutcome::Unreadable: return Outcome::CannotOpen;
    // Takes in the remaining outcomes too, so WrongPassword and NotProtected also come out as
    // Tampered.
    default: return Outcome::Tampered;
    }
    // Asked only once the content proved valid, so a bad source is reported ahead of a failed
    // write.
    if (!result.written)
        return Outcome::DecryptedNotWritten;
    return Outcome::Done;
}

} // namespace yc::cli
