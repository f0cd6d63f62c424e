#include "platform/posix/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <random>
#include <utility>

namespace yc {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing can report a late write error, so callers that wrote must look at it.
    bool close()
    {
        if (fd_ < 0)
            return true;
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

std::string folderOf(const std::string& osPath)
{
    std::size_t slash = osPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : osPath.substr(0, slash);
}

bool writeAll(int fd, std::span<const std::uint8_t> content)
{
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        content = content.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// A fresh file beside the target; created with 0666 so the umask applies as it
// would to any new file.
FileDescriptor createTemporaryIn(const std::string& folder, std::string& tempPath)
{
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/.yanchuan-" + std::to_string(entropy()) + ".tmp";
        FileDescriptor fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.valid() || errno != EEXIST)
            return fd;
    }
    return FileDescriptor(-1);
}

bool fillTemporary(FileDescriptor& fd, const std::string& target, std::span<const std::uint8_t> content)
{
    // A replaced file keeps its permission bits.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return false;
    return writeAll(fd.get(), content) && ::fsync(fd.get()) == 0 && fd.close();
}

void syncFolder(const std::string& folder)
{
    // The rename is durable only once the folder itself reaches the disk; the new
    // content is in place either way, so a failure here changes nothing reported.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

} // namespace

std::optional<Bytes> readWholeFile(const std::string& osPath)
{
    FileDescriptor fd(::open(osPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // Bytes default-initialises its elements: no zeroing pass over a large file.
    // A file larger than the memory at hand is one that cannot be read.
    Bytes content;
    try {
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

bool writeWholeFileAtomically(const std::string& osPath, std::span<const std::uint8_t> content)
{
    std::string folder = folderOf(osPath);
    std::string tempPath;
    FileDescriptor fd = createTemporaryIn(folder, tempPath);
    if (!fd.valid())
        return false;
    if (!fillTemporary(fd, osPath, content) || ::rename(tempPath.c_str(), osPath.c_str()) != 0) {
        fd.close();
        ::unlink(tempPath.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace yc
