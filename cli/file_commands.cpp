#include "cli/file_commands.h"

#include "fileprot/protected_file.h"
#include "platform/atomic_file.h"
#include "platform/path.h"
#include "platform/posix/piece_files.h"
#include "platform/posix/whole_file.h"

#include <filesystem>
#include <optional>

namespace yc::cli {
namespace {

Outcome OutcomeOf(ReadOutcome read)
{
    switch (read) {
    case ReadOutcome::NotProtected: return Outcome::NotProtected;
    case ReadOutcome::WrongPassword: return Outcome::WrongPassword;
    case ReadOutcome::Tampered: return Outcome::Tampered;
    case ReadOutcome::Unreadable: return Outcome::CannotOpen;
    case ReadOutcome::Valid: return Outcome::Done;
    }
    return Outcome::Tampered;
}

struct Checked {
    Outcome outcome = Outcome::CannotOpen;
    Bytes payload;
    bool inPieces = false;
    // Whether the output may take its place: not over a newer version of the file read.
    SourceCheck outputWanted;
};

// Open and the three checks; with Done, the payload. A payload above
// HeldWholeUpTo is read in pieces instead and undone in the same read, into `out`
// when there is one.
Checked Check(CryptoServices& crypto, const std::string& in, const Text& password, const FileOptions& options,
              const std::string* out)
{
    Checked checked;
    const std::optional<Text> path = textOfOsPath(in);
    std::unique_ptr<ProtectedStream> stream = path ? OpenProtectedFile(crypto, *path, password) : nullptr;
    if (!stream)
        return checked;
    if (out) {
        const Text target = textOfOsPath(*out).value_or(Text{});
        checked.outputWanted = [mayReplace = stream->ReplacementCheck(), target] { return mayReplace(target); };
    }
    stream->ReadAheadWhileKeying(HeldWholeUpTo(options.memoryBudget));
    const PayloadHead head = ReadPayloadHead(crypto, *stream, password);
    checked.inPieces = head.outcome == ReadOutcome::Valid && head.length > HeldWholeUpTo(options.memoryBudget);
    if (checked.inPieces) {
        checked.outcome = ReadInPieces(crypto, *stream, head, out, checked.outputWanted, password, options);
        return checked;
    }
    VerifyResult result = ReadPayloadInMemory(crypto, std::move(stream), head);
    checked.outcome = OutcomeOf(result.outcome);
    checked.payload = std::move(result.payload);
    return checked;
}

// Why the source could not be read, asked once it failed: it may have gone
// since it was opened.
Outcome SourceFailure(const std::string& in)
{
    std::error_code error;
    return std::filesystem::is_regular_file(in, error) ? Outcome::SourceUnreadable : Outcome::SourceMissing;
}

} // namespace

Outcome EncryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options)
{
    if (password.empty())
        return Outcome::EmptyPassword;
    // A path no Text names is refused, never read or written under another name.
    if (!textOfOsPath(in))
        return Outcome::SourceMissing;
    std::unique_ptr<PieceSource> source = OpenPieceSource(in);
    if (!source)
        return SourceFailure(in);
    const std::optional<Text> target = textOfOsPath(out);
    if (!target)
        return Outcome::EncryptedNotWritten;
    const BoundedContentReader readWhole = [&](std::uint64_t atMost) { return readWholeFile(in, atMost); };
    switch (ProtectSource(crypto, std::move(source), readWhole, *target, password, options.memoryBudget,
                          options.progress)) {
    case FileWritten::Written: return Outcome::Done;
    case FileWritten::SourceUnreadable: return SourceFailure(in);
    case FileWritten::NotWritten: break;
    }
    return Outcome::EncryptedNotWritten;
}

Outcome DecryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options)
{
    // A path no Text names is refused, never written under another name.
    if (!textOfOsPath(out))
        return Outcome::DecryptedNotWritten;
    Checked checked = Check(crypto, in, password, options, &out);
    if (checked.outcome != Outcome::Done || checked.inPieces)
        return checked.outcome;
    options.progress(0.4);
    std::optional<Bytes> content = DecryptPayload(crypto, std::move(checked.payload), password);
    if (!content)
        return Outcome::Tampered;
    options.progress(0.7);
    if (!WriteFileAtomically(out, *content, checked.outputWanted))
        return checked.outputWanted() ? Outcome::DecryptedNotWritten : Outcome::CannotOpen;
    options.progress(1.0);
    return Outcome::Done;
}

Outcome VerifyFile(CryptoServices& crypto, const std::string& in, const Text& password, const FileOptions& options)
{
    Checked checked = Check(crypto, in, password, options, nullptr);
    if (checked.outcome != Outcome::Done || checked.inPieces)
        return checked.outcome;
    // Sound chunks and digest are not enough: a file that verifies must decrypt.
    return DecryptPayload(crypto, std::move(checked.payload), password) ? Outcome::Done : Outcome::Tampered;
}

} // namespace yc::cli
