#include "platform/posix/piece_files.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/file_reading.h"
#include "platform/posix/file_version.h"
#include "platform/path.h"

#include <fcntl.h>
#include <unistd.h>

namespace yc {
namespace {

class FileSource : public PieceSource {
public:
    // Takes over fd: the destructor closes it, so the caller must not.
    FileSource(int fd, FileVersion opened) : fd_(fd), opened_(std::move(opened)) {}
    ~FileSource() override { ::close(fd_); }

    std::uint64_t Size() const override { return opened_.Size(); }
    std::uint64_t StoredBytes() const override { return opened_.StoredBytes(); }

    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override { return ReadExactlyAt(fd_, out, offset); }

    bool ChangedSinceOpen() override { return !opened_.StillNamed(); }

    bool MayBeReplacedBy(const Text& output) override { return opened_.MayBeReplacedBy(osPath(output)); }

private:
    int fd_;
    FileVersion opened_;
};

class AtomicSink : public PieceSink {
public:
    explicit AtomicSink(const std::string& target) : file_(target) {}
    bool IsOpen() const { return file_.IsOpen(); }
    bool Write(std::span<const std::uint8_t> piece) override { return file_.Write(piece); }
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> piece) override
    {
        return file_.WriteAt(offset, piece);
    }
    void SetAsideRoom(WorkerPool& pool, std::uint64_t size) override { file_.PreallocateBeside(pool, size); }
    bool CanHold(std::uint64_t size) override { return file_.CanHold(size); }
    bool Commit(const MayReplace& mayReplace) override { return file_.Commit(mayReplace); }

private:
    AtomicFile file_;
};

} // namespace

std::unique_ptr<PieceSource> OpenPieceSource(const std::string& osPath)
{
    // Not blocking at open: a named pipe is turned away below instead of waiting.
    int fd = ::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::optional<FileVersion> opened = FileVersion::OfOpenFile(fd, osPath);
    // No FileSource owns fd yet, so a refused file has to be closed here.
    if (!opened || !opened->IsRegularFile()) {
        ::close(fd);
        return nullptr;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FileSource>(fd, std::move(*opened));
}

std::unique_ptr<PieceSink> CreatePieceSink(const std::string& osPath)
{
    auto sink = std::make_unique<AtomicSink>(osPath);
    // Asked while the pointer still has its concrete type; returning null destroys the sink
    // together with its AtomicFile.
    if (!sink->IsOpen())
        return nullptr;
    return sink;
}

} // namespace yc
