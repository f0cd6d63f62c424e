#include "cli/large_files.h"

#include "cli/exact_text.h"
#include "platform/posix/memory_budget.h"
#include "platform/posix/piece_files.h"

namespace yc::cli {

std::uint64_t DefaultMemoryBudget()
{
    return ShareOfAvailableMemory();
}

Outcome EncryptInPieces(CryptoServices& crypto, PieceSource& source, const std::string& out, const Text& password,
                        const FileOptions& options)
{
    const std::optional<Text> target = ExactText(out);
    if (!target)
        return Outcome::EncryptedNotWritten;
    switch (WriteProtectedFileInPieces(crypto, source, *target, password, PieceSizeFor(options.memoryBudget),
                                       options.progress)) {
    case FileWritten::Written: return Outcome::Done;
    case FileWritten::SourceUnreadable: return Outcome::SourceUnreadable;
    case FileWritten::NotWritten: break;
    }
    return Outcome::EncryptedNotWritten;
}

Outcome ReadInPieces(CryptoServices& crypto, ProtectedStream& stream, const PayloadHead& head,
                     const std::string* out, const Text& password, const FileOptions& options)
{
    std::unique_ptr<PieceSink> sink;
    if (out && !(sink = CreatePieceSink(*out)))
        return Outcome::DecryptedNotWritten;
    const PiecesResult result = ReadPayloadInPieces(crypto, stream, head, password, sink.get(),
                                                    PieceSizeFor(options.memoryBudget), options.progress);
    switch (result.outcome) {
    case ReadOutcome::Valid: break;
    case ReadOutcome::Unreadable: return Outcome::CannotOpen;
    default: return Outcome::Tampered;
    }
    if (out && !result.written)
        return Outcome::DecryptedNotWritten;
    return Outcome::Done;
}

} // namespace yc::cli
