#include "platform/posix/whole_file.h"

#include "platform/bounded_buffer.h"
#include "platform/posix/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace yc {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Reads [0, content.size()) of `fd`, the size the file system reported, by two
// threads at once for a large file: the kernel's copy is most of the cost.
// Where the file turned out shorter, `content` keeps what was read in one run
// from the start. False on a read error.
bool ReadReportedSize(int fd, Bytes& content)
{
    constexpr std::size_t SharedFrom = 64 * 1024 * 1024;
    const std::size_t size = content.size();
    const std::size_t middle = size >= SharedFrom ? size / 2 : size;
    const std::size_t bounds[] = {0, middle, size};
    std::size_t got[2] = {0, 0};
    bool failed[2] = {false, false};
    const auto readPart = [&](int part) {
        const std::size_t begin = bounds[part], end = bounds[part + 1];
        while (begin + got[part] < end) {
            const ssize_t n = ReadAt(fd, content.data() + begin + got[part], end - begin - got[part], begin + got[part]);
            failed[part] = n < 0;
            if (n <= 0)
                return;
            got[part] += static_cast<std::size_t>(n);
        }
    };
    // With no thread to spare, the caller reads both halves in turn.
    std::thread second;
    try {
        if (middle < size)
            second = std::thread(readPart, 1);
    } catch (const std::system_error&) {
    }
    readPart(0);
    if (second.joinable())
        second.join();
    else if (middle < size)
        readPart(1);
    if (failed[0] || failed[1])
        return false;
    content.resize(got[0] < middle ? got[0] : middle + got[1]);
    return true;
}

} // namespace

WholeFileRead readWholeFileInto(const std::string& osPath, Bytes& content, std::uint64_t atMost)
{
    // Non-blocking, so that a named pipe is refused below instead of waiting for a
    // writer; reads of a regular file are not affected by it.
    FileDescriptor fd(::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // A file there that this user may not read is no missing file.
    if (!fd.valid())
        return errno == ENOENT || errno == ENOTDIR ? WholeFileRead::Missing : WholeFileRead::Unreadable;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return WholeFileRead::Missing;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto reported = static_cast<std::uint64_t>(info.st_size);
    if (reported > atMost || !PrepareContent(content, reported, WholeFileSpare))
        return WholeFileRead::Unreadable;
    content.resize(static_cast<std::size_t>(reported));
    const auto readAt = [&fd](std::uint8_t* into, std::size_t size, std::uint64_t offset) -> std::int64_t {
        return ReadAt(fd.get(), into, size, offset);
    };
    if (!ReadReportedSize(fd.get(), content) || !ReadToEnd(readAt, content, WholeFileSpare, atMost))
        return WholeFileRead::Unreadable;
    return WholeFileRead::Read;
}

std::optional<Bytes> readWholeFile(const std::string& osPath, std::uint64_t atMost)
{
    Bytes content;
    if (readWholeFileInto(osPath, content, atMost) != WholeFileRead::Read)
        return std::nullopt;
    return content;
}

} // namespace yc
