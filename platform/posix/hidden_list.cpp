#include "platform/posix/hidden_list.h"

#include "platform/posix/atomic_file.h"
#include "platform/bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace yc {
namespace {

// What one read of the list, and one write of the new list, take at most.
constexpr std::size_t ReadSize = 64 * 1024;

// The list's lines through to a new list, `name`'s lines changed as asked. Of
// the line at hand only how much of it matches `name` is kept: what cannot be
// `name` goes straight on.
class ListCopy {
public:
    ListCopy(AtomicFile& out, std::string_view name, bool hidden) : out_(out), name_(name), hidden_(hidden)
    {
        buffer_.reserve(ReadSize);
    }

    void Take(const char* bytes, std::size_t size)
    {
        const char* const end = bytes + size;
        for (const char* at = bytes; at != end;) {
            if (*at == '\n') {
                EndLine(true);
                ++at;
            } else if (mismatched_) {
                // The rest of a line that is not `name`, as it stands.
                const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
                const char* const lineEnd = feed ? static_cast<const char*>(feed) : end;
                Emit({at, static_cast<std::size_t>(lineEnd - at)});
                at = lineEnd;
            } else if (matched_ < name_.size() && *at == name_[matched_]) {
                ++matched_;
                ++at;
            } else {
                Emit(name_.substr(0, matched_));
                mismatched_ = true;
            }
        }
    }

    // The last line, then `name` when it is still to be added. False when the
    // list stays as it was.
    bool Finish()
    {
        if (matched_ > 0 || mismatched_)
            EndLine(false);
        if (hidden_ && !listed_) {
            if (emittedAny_ && last_ != '\n')
                Emit("\n");
            Emit(name_);
            Emit("\n");
            changed_ = true;
        }
        Flush();
        return changed_;
    }

    bool Failed() const { return failed_; }

private:
    void EndLine(bool withBreak)
    {
        if (!mismatched_ && matched_ == name_.size()) {
            // `name`'s own line: kept once when it is to be listed.
            if (hidden_ && !listed_) {
                listed_ = true;
                Emit(name_.substr(0, matched_));
                if (withBreak)
                    Emit("\n");
            } else {
                changed_ = true;
            }
        } else {
            if (!mismatched_)
                Emit(name_.substr(0, matched_));
            if (withBreak)
                Emit("\n");
        }
        matched_ = 0;
        mismatched_ = false;
    }

    // At most a read's worth at a time: a line's rest within the read, or `name`.
    void Emit(std::string_view bytes)
    {
        if (bytes.empty())
            return;
        if (buffer_.size() + bytes.size() > ReadSize)
            Flush();
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        last_ = bytes.back();
        emittedAny_ = true;
    }

    // Where no new list can be made, the copy still tells whether one is needed.
    void Flush()
    {
        if (!buffer_.empty() && out_.IsOpen() && !out_.Write(buffer_))
            failed_ = true;
        buffer_.clear();
    }

    AtomicFile& out_;
    const std::string_view name_;
    const bool hidden_;
    std::vector<std::uint8_t> buffer_;
    std::size_t matched_ = 0;  // of the line at hand, the first bytes of `name`
    bool mismatched_ = false;  // the line at hand is not `name`
    bool listed_ = false;
    bool changed_ = false;
    bool emittedAny_ = false;
    char last_ = '\0';
    bool failed_ = false;
};

HiddenListed copyChanged(int list, const std::string& listPath, std::string_view name, bool hidden)
{
    AtomicFile out(listPath);
    ListCopy copy(out, name, hidden);
    std::vector<char> bytes(ReadSize);
    for (;;) {
        const ssize_t got = ::read(list, bytes.data(), bytes.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return HiddenListed::Failed;
        if (got == 0)
            break;
        copy.Take(bytes.data(), static_cast<std::size_t>(got));
        if (copy.Failed())
            return HiddenListed::Failed;
    }
    if (!copy.Finish())
        return HiddenListed::Done;  // dropped uncommitted, the list stays untouched
    return !copy.Failed() && out.Commit() ? HiddenListed::Done : HiddenListed::Failed;
}

} // namespace

HiddenListed setHiddenName(const std::string& listPath, std::string_view name, bool hidden)
{
    // Non-blocking, so that a named pipe there is refused instead of waited on.
    const int list = ::open(listPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (list < 0) {
        if (errno == ELOOP)
            return HiddenListed::LeftAlone;
        if (errno != ENOENT)
            return HiddenListed::Failed;
        // No list: one is made for a name to hide, none for a name to show.
        const std::string line = std::string(name) + "\n";
        return !hidden || WriteFileAtomically(listPath, BytesOf(line)) ? HiddenListed::Done : HiddenListed::Failed;
    }
    struct stat info {};
    const HiddenListed result = ::fstat(list, &info) != 0 || !S_ISREG(info.st_mode) ? HiddenListed::Failed
                                : info.st_uid != ::geteuid() || info.st_nlink != 1 ? HiddenListed::LeftAlone
                                                                                   : copyChanged(list, listPath, name, hidden);
    ::close(list);
    return result;
}

} // namespace yc
