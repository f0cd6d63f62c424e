#include "platform/posix/whole_file.h"

#include "platform/file_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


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

} // namespace

std::optional<Bytes> readWholeFile(const std::string& osPath)
{
    // Non-blocking, so that a named pipe is refused below instead of waiting for a
    // writer; reads of a regular file are not affected by it.
    FileDescriptor fd(::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // Room for the tags of the three cipher passes, so that encrypting the
    // content in place never moves a large file to a second buffer.
    constexpr std::size_t ChainGrowth = 48;
    Bytes content;
    if (!PrepareContent(content, static_cast<std::uint64_t>(info.st_size), ChainGrowth) ||
        !ReadToEnd(fd.get(), content, ChainGrowth))
        return std::nullopt;
    return content;
}

} // namespace yc
