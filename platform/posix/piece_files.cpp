#include "platform/posix/piece_files.h"

#include "platform/atomic_file.h"
#include "platform/file_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yc {
namespace {

// The change time as well: a writer can put the modification time back, but
// not that.
bool SameVersion(const struct stat& a, const struct stat& b)
{
    const auto same = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && same(a.st_mtim, b.st_mtim) &&
           same(a.st_ctim, b.st_ctim);
}

class FileSource : public PieceSource {
public:
    FileSource(int fd, const struct stat& opened, std::string path) : fd_(fd), opened_(opened), path_(std::move(path)) {}
    ~FileSource() override { ::close(fd_); }

    std::uint64_t Size() const override { return static_cast<std::uint64_t>(opened_.st_size); }

    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override { return ReadExactlyAt(fd_, out, offset); }

    // A file saved by renaming a new version over it is unchanged itself: its
    // name then names another file.
    bool ChangedSinceOpen() override
    {
        struct stat now {};
        struct stat named {};
        return ::fstat(fd_, &now) != 0 || !SameVersion(now, opened_) || ::stat(path_.c_str(), &named) != 0 ||
               named.st_dev != opened_.st_dev || named.st_ino != opened_.st_ino;
    }

private:
    int fd_;
    struct stat opened_;
    std::string path_;
};

class AtomicSink : public PieceSink {
public:
    explicit AtomicSink(const std::string& target) : file_(target) {}
    bool IsOpen() const { return file_.IsOpen(); }
    bool Write(std::span<const std::uint8_t> piece) override { return file_.Write(piece); }
    bool Commit() override { return file_.Commit(); }

private:
    AtomicFile file_;
};

} // namespace

std::unique_ptr<PieceSource> OpenPieceSource(const std::string& osPath)
{
    // Not blocking at open: a named pipe is turned away below instead of waiting.
    int fd = ::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FileSource>(fd, info, osPath);
}

std::unique_ptr<PieceSink> CreatePieceSink(const std::string& osPath)
{
    auto sink = std::make_unique<AtomicSink>(osPath);
    if (!sink->IsOpen())
        return nullptr;
    return sink;
}

} // namespace yc
