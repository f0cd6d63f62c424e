#include "cli/file_commands.h"

#include "cli/exact_text.h"

#include "fileprot/protected_file.h"
#include "platform/atomic_file.h"
#include "platform/file_content.h"
#include "platform/crypto/parallel.h"
#include "platform/posix/piece_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace yc::cli {
namespace {

// Room for the tags of the three passes, so they run in the one buffer.
constexpr std::size_t ChainGrowth = 3 * 16;

enum class ReadResult { Read, Missing, Unreadable };

// The whole file into one buffer with room for the chain's tags. The size the
// file system reports is read by every core at once (the kernel's copy is most
// of the cost); whatever follows it is read on to the end, since proc, sysfs
// and some FUSE files report less than they hold.
ReadResult ReadInput(const std::string& path, Bytes& content)
{
    // Not blocking at open: a named pipe is turned away below instead of hanging.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info{};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return ReadResult::Missing;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // A file larger than the memory at hand is one that cannot be read.
    if (!PrepareContent(content, size, ChainGrowth)) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    content.resize(static_cast<std::size_t>(size));
    constexpr std::size_t Part = 64 * 1024 * 1024;
    const std::vector<std::size_t> bounds =
        crypto::SplitBounds(content.size(), size >= Part ? crypto::WorkerCount() : 1, Part);
    std::vector<char> read(bounds.size() - 1, 1);
    crypto::RunShares(bounds.size() - 1, [&](std::size_t s) {
        for (std::size_t at = bounds[s]; at < bounds[s + 1];) {
            ssize_t n = ::pread(fd, content.data() + at, bounds[s + 1] - at, static_cast<off_t>(at));
            if (n <= 0) {
                read[s] = 0;
                return;
            }
            at += static_cast<std::size_t>(n);
        }
    });
    const bool whole = std::find(read.begin(), read.end(), 0) == read.end() && ReadToEnd(fd, content, ChainGrowth);
    ::close(fd);
    return whole ? ReadResult::Read : ReadResult::Unreadable;
}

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

// Open and the three checks; with Done, the payload. A payload above
// HeldWholeUpTo is read in pieces instead, and with `out` decrypted in the same read.
Outcome Check(CryptoServices& crypto, const std::string& in, const Text& password, const FileOptions& options,
              const std::string* out, Bytes& payload, bool& inPieces)
{
    const std::optional<Text> path = ExactText(in);
    std::unique_ptr<ProtectedStream> stream = path ? OpenProtectedFile(crypto, *path, password) : nullptr;
    if (!stream)
        return Outcome::CannotOpen;
    stream->ReadAheadWhileKeying(HeldWholeUpTo(options.memoryBudget));
    const PayloadHead head = ReadPayloadHead(crypto, *stream, password);
    inPieces = head.outcome == ReadOutcome::Valid && head.length > HeldWholeUpTo(options.memoryBudget);
    if (inPieces)
        return ReadInPieces(crypto, *stream, head, out, password, options);
    VerifyResult result = ReadPayloadInMemory(crypto, std::move(stream), head);
    payload = std::move(result.payload);
    return OutcomeOf(result.outcome);
}

} // namespace

Outcome EncryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options)
{
    if (password.empty())
        return Outcome::EmptyPassword;
    // A path that is no UTF-8 is refused, never read or written under another name.
    if (!ExactText(in))
        return Outcome::SourceMissing;
    std::unique_ptr<PieceSource> source = OpenPieceSource(in);
    if (!source)
        return Outcome::SourceMissing;
    const std::optional<Text> target = ExactText(out);
    if (!target)
        return Outcome::EncryptedNotWritten;
    ReadResult read = ReadResult::Read;
    const ContentReader readWhole = [&]() -> std::optional<Bytes> {
        Bytes content;
        if ((read = ReadInput(in, content)) != ReadResult::Read)
            return std::nullopt;
        return content;
    };
    switch (ProtectSource(crypto, std::move(source), readWhole, *target, password, options.memoryBudget,
                          options.progress)) {
    case FileWritten::Written: return Outcome::Done;
    case FileWritten::SourceUnreadable:
        return read == ReadResult::Missing ? Outcome::SourceMissing : Outcome::SourceUnreadable;
    case FileWritten::NotWritten: break;
    }
    return Outcome::EncryptedNotWritten;
}

Outcome DecryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password,
                    const FileOptions& options)
{
    // A path that is no UTF-8 is refused, never written under another name.
    if (!ExactText(out))
        return Outcome::DecryptedNotWritten;
    Bytes payload;
    bool inPieces = false;
    Outcome checked = Check(crypto, in, password, options, &out, payload, inPieces);
    if (checked != Outcome::Done || inPieces)
        return checked;
    options.progress(0.4);
    std::optional<Bytes> content = DecryptPayload(crypto, std::move(payload), password);
    if (!content)
        return Outcome::Tampered;
    options.progress(0.7);
    if (!WriteFileAtomically(out, *content))
        return Outcome::DecryptedNotWritten;
    options.progress(1.0);
    return Outcome::Done;
}

Outcome VerifyFile(CryptoServices& crypto, const std::string& in, const Text& password, const FileOptions& options)
{
    Bytes payload;
    bool inPieces = false;
    return Check(crypto, in, password, options, nullptr, payload, inPieces);
}

} // namespace yc::cli
