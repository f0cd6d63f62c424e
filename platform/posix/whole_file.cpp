#include "platform/posix/whole_file.h"

#include "platform/huge_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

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
    // Bytes default-initialises its elements: no zeroing pass over a large file.
    // A file larger than the memory at hand is one that cannot be read.
    Bytes content;
    try {
        // Room for the tags of the three cipher passes, so that encrypting the
        // content in place never moves a large file to a second buffer.
        content.reserve(static_cast<std::size_t>(info.st_size) + 48);
        AdviseHugePages(content.data(), content.capacity());
        content.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::size_t filled = 0;
    while (filled < content.size()) {
        ssize_t n = ::read(fd.get(), content.data() + filled, content.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;  // the file shrank since fstat
        filled += static_cast<std::size_t>(n);
    }
    content.resize(filled);
    return content;
}

} // namespace yc
