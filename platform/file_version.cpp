/*
 * Records an open file's stat data and later compares it with what its path names, so a caller can
 * tell whether the file was written to or replaced in between. OfOpenFile takes the record;
 * StillNamed asks the file system afresh at each call.
 */
#include "platform/file_version.h"

namespace yc {

std::optional<FileVersion> FileVersion::OfOpenFile(int fd, std::string path)
{
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return std::nullopt;
    return FileVersion(opened, std::move(path));
}

FileVersion::FileVersion(const struct stat& opened, std::string path) : opened_(opened), path_(std::move(path)) {}

bool FileVersion::IsRegularFile() const
{
    return S_ISREG(opened_.st_mode);
}

std::uint64_t FileVersion::Size() const
{
    return static_cast<std::uint64_t>(opened_.st_size);
}

bool FileVersion::StillNamed() const
{
    // The change time as well: a writer can put the modification time back, but
    // not that.
    const auto same = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
    struct stat named {};
    // A path that is gone gives false. stat follows links, so a link leading to the same inode
    // still matches.
    return ::stat(path_.c_str(), &named) == 0 && named.st_dev == opened_.st_dev && named.st_ino == opened_.st_ino &&
           named.st_size == opened_.st_size && same(named.st_mtim, opened_.st_mtim) &&
           same(named.st_ctim, opened_.st_ctim);
}

} // namespace yc
