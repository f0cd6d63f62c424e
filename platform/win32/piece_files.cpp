#include "platform/win32/piece_files.h"

#include "platform/win32/atomic_file.h"
#include "platform/win32/file_reading.h"
#include "platform/win32/file_state.h"
#include "platform/win32/wide_path.h"

namespace yc {
namespace {

class FileSource : public PieceSource {
public:
    FileSource(FileHandle file, std::wstring path, FileState opened)
        : file_(std::move(file)), path_(std::move(path)), opened_(opened)
    {
    }

    std::uint64_t Size() const override { return opened_.size; }
    std::uint64_t StoredBytes() const override { return opened_.storedBytes; }

    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override
    {
        return ReadExactlyAt(file_.get(), out, offset);
    }

    // A file saved by moving a new version over it is unchanged itself, but no
    // longer named.
    bool ChangedSinceOpen() override
    {
        const std::optional<FileState> named = StateOfPath(path_);
        return !named || !named->SameVersion(opened_);
    }

    bool MayBeReplacedBy(const Text& output) override
    {
        const std::optional<std::wstring> target = WidePath(output);
        const std::optional<FileState> named = StateOfPath(path_);
        const std::optional<FileState> targeted = target ? StateOfPath(*target) : std::nullopt;
        if (!named || !targeted || !named->SameFile(*targeted))
            return true;
        return named->SameVersion(opened_);
    }

private:
    FileHandle file_;
    std::wstring path_;
    FileState opened_;
};

class AtomicSink : public PieceSink {
public:
    explicit AtomicSink(std::wstring target) : file_(std::move(target)) {}
    bool IsOpen() const { return file_.IsOpen(); }
    bool Write(std::span<const std::uint8_t> piece) override { return file_.Write(piece); }
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> piece) override
    {
        return file_.WriteAt(offset, piece);
    }
    void SetAsideRoom(WorkerPool& pool, std::uint64_t size) override { file_.SetAsideRoomBeside(pool, size); }
    bool CanHold(std::uint64_t size) override { return file_.CanHold(size); }
    bool Commit(const MayReplace& mayReplace) override { return file_.Commit(mayReplace); }

private:
    AtomicFile file_;
};

} // namespace

std::unique_ptr<PieceSource> OpenPieceSource(const std::wstring& path)
{
    // Others may go on reading, writing, and moving a new version over it: the
    // source tells when they did.
    FileHandle file(CreateFileW(CallPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK)
        return nullptr;
    const std::optional<FileState> opened = StateOf(file.get());
    if (!opened || (opened->attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    return std::make_unique<FileSource>(std::move(file), path, *opened);
}

std::unique_ptr<PieceSink> CreatePieceSink(const std::wstring& path)
{
    auto sink = std::make_unique<AtomicSink>(path);
    if (!sink->IsOpen())
        return nullptr;
    return sink;
}

} // namespace yc
