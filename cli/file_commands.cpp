#include "cli/file_commands.h"

#include "cli/exact_text.h"

#include "fileprot/protected_file.h"
#include "platform/atomic_file.h"
#include "platform/file_content.h"
#include "platform/crypto/parallel.h"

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

// Open and the three checks; with Done, the payload.
Outcome Check(CryptoServices& crypto, const std::string& in, const Text& password, Bytes& payload)
{
    const std::optional<Text> path = ExactText(in);
    std::unique_ptr<ProtectedStream> stream = path ? OpenProtectedFile(crypto, *path, password) : nullptr;
    if (!stream)
        return Outcome::CannotOpen;
    VerifyResult result = VerifyProtectedFile(crypto, std::move(stream), password);
    payload = std::move(result.payload);
    return OutcomeOf(result.outcome);
}

} // namespace

Outcome EncryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password)
{
    if (password.empty())
        return Outcome::EmptyPassword;
    // A path that is no UTF-8 is refused, never read or written under another name.
    if (!ExactText(in))
        return Outcome::SourceMissing;
    Bytes content;
    switch (ReadInput(in, content)) {
    case ReadResult::Missing: return Outcome::SourceMissing;
    case ReadResult::Unreadable: return Outcome::SourceUnreadable;
    case ReadResult::Read: break;
    }
    // The source is whole in memory before the output opens, so OUT may name IN.
    const std::optional<Text> target = ExactText(out);
    if (!target || !WriteProtectedFile(crypto, *target, password, std::move(content)))
        return Outcome::EncryptedNotWritten;
    return Outcome::Done;
}

Outcome DecryptFile(CryptoServices& crypto, const std::string& in, const std::string& out, const Text& password)
{
    Bytes payload;
    Outcome checked = Check(crypto, in, password, payload);
    if (checked != Outcome::Done)
        return checked;
    if (!ExactText(out))
        return Outcome::DecryptedNotWritten;
    std::optional<Bytes> content = DecryptPayload(crypto, std::move(payload), password);
    if (!content)
        return Outcome::Tampered;
    if (!WriteFileAtomically(out, *content))
        return Outcome::DecryptedNotWritten;
    return Outcome::Done;
}

Outcome VerifyFile(CryptoServices& crypto, const std::string& in, const Text& password)
{
    Bytes payload;
    return Check(crypto, in, password, payload);
}

} // namespace yc::cli
