#include "platform/posix/atomic_file.h"

#include "platform/temporary_file_name.h"
#include "platform/posix/temporary_names.h"
#include "platform/posix/write_behind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

namespace yc {
namespace {

std::string folderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link of our own is written through: the file it names is what the writer
// means to replace, and the link stays. A link another user made is replaced
// itself, never followed: in a shared folder it could aim the write at any file
// of ours. So is a link that names nothing.
std::string throughLinks(std::string path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || info.st_uid != ::geteuid())
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// The permission bits a new file gets: 0666 less the umask, read where no
// thread can race with it.
unsigned newFileMode()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:"))
            return 0666u & ~static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return 0666u & ~mask;
}

// The permission bits of the file being replaced, for the new one at `fd`. Only
// a file of this user's own, not a link, keeps them: another user's file, or the
// file a planted link names, would hand its bits, readable by that user, to what
// is written. The group goes along with the bits, where the new file may have it.
std::optional<unsigned> keptMode(int fd, const std::string& target)
{
    struct stat old {}, fresh {};
    if (::lstat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_uid != ::geteuid() ||
        ::fstat(fd, &fresh) != 0)
        return std::nullopt;
    if (fresh.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        return std::nullopt;
    return old.st_mode & 07777;
}

// Removes temporary files a crashed write left in `folder`: only names of our
// kind, regular files of this user with no other link, unwritten for a while,
// that no live writer holds locked.
void removeStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || info.st_nlink != 1 || now - info.st_mtime < StaleTemporaryAfter.count())
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

AtomicFile::AtomicFile(std::string target, TemporaryFile kind, NewFileMode newMode) : target_(std::move(target))
{
    if (target_.empty() || target_.back() == '/')
        return;
    target_ = throughLinks(std::move(target_));
    // A pipe, socket or device there is no file to replace: renamed over, it
    // would be gone, /dev/null itself for a process running as root.
    struct stat existing {};
    if (::lstat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        return;
    folder_ = folderOf(target_);
    folderFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0)
        return;
    removeStaleTemporaries(folder_);
    if (kind == TemporaryFile::UnnamedWhereSupported)
        fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0 && (kind == TemporaryFile::Named || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd_ = CreateNamed();
    if (fd_ < 0)
        return;
    // Held until the file is in place or gone: tells a live write from a crashed one.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    writeBehind_.emplace(fd_);
    mode_ = keptMode(fd_, target_).value_or(newFileMode() & (newMode == NewFileMode::OwnerOnly ? 0600u : 0666u));
}

AtomicFile::~AtomicFile()
{
    Discard();
    if (folderFd_ >= 0)
        ::close(folderFd_);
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
    writingStarted_ = true;
    if (fd_ < 0 || failed_)
        return false;
    const std::uint64_t start = offset;
    const std::uint8_t* at = data.data();
    std::size_t left = data.size();
    // One writer at a time: the kernel takes the file's lock for each write, and
    // a thread waiting for that lock spins on its core while this one sleeps.
    const std::lock_guard<std::mutex> oneWriter(writing_);
    size_ = std::max(size_, offset + left);
    while (left > 0) {
        // Large writes make the page cache take large folios, which come from the
        // free blocks a virtual machine's host has reclaimed: copying into them
        // measured four to eight times slower than in parts of this size.
        constexpr std::size_t MostPerCall = 256 * 1024;
        ssize_t written = ::pwrite(fd_, at, std::min(left, MostPerCall), static_cast<off_t>(offset));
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
    writeBehind_->Written(start, data.size());
    return true;
}

// Gives the unnamed file a fresh name of our kind beside the target, to be
// renamed over it: linkat cannot replace an existing name.
// A name is remembered before the file has it, so that no moment leaves a named
// temporary file that a signal ending the process would not remove.
void AtomicFile::NameTemporary(std::string name)
{
    temp_ = std::move(name);
    tempSlot_ = RememberTemporaryName(folderFd_, temp_);
}

void AtomicFile::DropTemporaryName()
{
    temp_.clear();
    ForgetTemporaryName(std::exchange(tempSlot_, -1));
}

int AtomicFile::CreateNamed()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        NameTemporary(FreshTemporaryName());
        const int fd = ::openat(folderFd_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        const bool taken = errno == EEXIST;
        DropTemporaryName();
        if (!taken)
            break;
    }
    return -1;
}

bool AtomicFile::LinkUnnamed()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        NameTemporary(FreshTemporaryName());
        if (::linkat(AT_FDCWD, self.c_str(), folderFd_, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            // Without /proc, only a process allowed to open any file by its handle may link it.
            (errno == ENOENT && ::linkat(fd_, "", folderFd_, temp_.c_str(), AT_EMPTY_PATH) == 0))
            return true;
        const bool taken = errno == EEXIST;
        DropTemporaryName();
        if (!taken)
            break;
    }
    return false;
}

void AtomicFile::Preallocate(std::uint64_t size)
{
    if (fd_ < 0)
        return;
    // A part at a time, and only until the writing begins: the file system lets
    // a write wait for the part in hand, never for the whole.
    constexpr std::uint64_t Part = 64 * 1024 * 1024;
    for (std::uint64_t at = 0; at < size && !writingStarted_; at += Part) {
        const bool setAside = ::fallocate(fd_, 0, static_cast<off_t>(at), static_cast<off_t>(std::min(Part, size - at))) == 0;
        // Marked only where room may have been set aside: a file system short
        // of room may keep part of it, one without fallocate keeps none, and
        // fusefat then refuses the truncate that would give it back.
        if (setAside || (errno != EOPNOTSUPP && errno != ENOSYS))
            preallocated_ = true;
        // Out of room: the file cannot be written whole, and the work stops
        // at its next write instead of filling the disk.
        if (!setAside && errno == ENOSPC)
            failed_ = true;
        if (!setAside)
            return;
    }
}

void AtomicFile::PreallocateBeside(WorkerPool& pool, std::uint64_t size)
{
    if (fd_ < 0 || preallocating_)
        return;
    preallocating_ = pool.Start([this, size] { Preallocate(size); });
}

void AtomicFile::AwaitPreallocating()
{
    preallocating_.reset();
}

bool AtomicFile::CanHold(std::uint64_t size) const
{
    struct statvfs room {};
    if (size == 0 || fd_ < 0 || ::fstatvfs(fd_, &room) != 0 || room.f_frsize == 0)
        return true;
    return size / room.f_frsize < room.f_bavail;
}

bool AtomicFile::Commit(const MayReplace& mayReplace)
{
    AwaitPreallocating();
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    // Room set aside past the end goes back before the file is synced.
    const bool sized = !preallocated_ || ::ftruncate(fd_, static_cast<off_t>(size_)) == 0;
    // A file system that keeps no permission bits (fusefat) has none to set:
    // the file is then as open as the file system makes every file.
    const auto givenMode = [this] { return ::fchmod(fd_, mode_) == 0 || errno == ENOSYS || errno == EOPNOTSUPP; };
    bool ok = sized && writeBehind_->Wait() && givenMode() && ::fsync(fd_) == 0 &&
              (!temp_.empty() || LinkUnnamed());
    writeBehind_.reset();
    // Closing can report a late write error.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && (!mayReplace || mayReplace()) && ::renameat(folderFd_, temp_.c_str(), AT_FDCWD, target_.c_str()) == 0) {
        DropTemporaryName();
        // The rename is durable only once the folder's entry reaches the disk; the
        // new content is in place either way, so a failure here changes nothing.
        int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    // A file dropped needs no more room: the room in hand is given back at once.
    writingStarted_ = true;
    AwaitPreallocating();
    writeBehind_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlinkat(folderFd_, temp_.c_str(), 0);
        DropTemporaryName();
    }
}

bool WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> data,
                         const MayReplace& mayReplace, NewFileMode newMode)
{
    AtomicFile file(target, TemporaryFile::UnnamedWhereSupported, newMode);
    return file.Write(data) && file.Commit(mayReplace);
}

} // namespace yc
