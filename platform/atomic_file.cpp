#include "platform/atomic_file.h"

#include "platform/write_back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace yc {
namespace {

std::string folderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh file beside the target, with a short name of its own so that a target
// name near the length limit still works. Created 0666 so the umask applies.
int createTemporaryIn(const std::string& folder, std::string& tempPath)
{
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "/.yc-%08x%08x.tmp", entropy(), entropy());
        tempPath = folder + name;
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target))
{
    if (target_.empty() || target_.back() == '/')
        return;
    fd_ = createTemporaryIn(folderOf(target_), temp_);
    if (fd_ < 0) {
        temp_.clear();
        return;
    }
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0)
        failed_ = true;
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Write(std::span<const std::uint8_t> data)
{
    return WriteAt(Reserve(data.size()), data);
}

std::uint64_t AtomicFile::Reserve(std::uint64_t size)
{
    std::uint64_t offset = size_;
    size_ += size;
    return offset;
}

bool AtomicFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    if (fd_ < 0 || failed_)
        return false;
    const std::uint64_t start = offset;
    const std::uint8_t* at = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t written = ::pwrite(fd_, at, left, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            return false;
        }
        at += written;
        offset += static_cast<std::uint64_t>(written);
        left -= static_cast<std::size_t>(written);
    }
    StartWriteBack(fd_, start, data.size());
    return true;
}

bool AtomicFile::Commit()
{
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    bool ok = ::fsync(fd_) == 0;
    // Closing can report a late write error.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        // The rename is durable only once the folder's entry reaches the disk; the
        // new content is in place either way, so a failure here changes nothing.
        int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return true;
    }
    Discard();
    return false;
}

void AtomicFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> data)
{
    AtomicFile file(target);
    return file.Write(data) && file.Commit();
}

} // namespace yc
