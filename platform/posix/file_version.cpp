#include "platform/posix/file_version.h"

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

std::uint64_t FileVersion::StoredBytes() const
{
    return static_cast<std::uint64_t>(opened_.st_blocks) * 512;
}

std::uint64_t FileVersion::Size() const
{
    return static_cast<std::uint64_t>(opened_.st_size);
}

namespace {

// The change time as well: a writer can put the modification time back, but
// not that.
bool SameVersion(const struct stat& a, const struct stat& b)
{
    const auto same = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && same(a.st_mtim, b.st_mtim) &&
           same(a.st_ctim, b.st_ctim);
}

} // namespace

bool FileVersion::StillNamed() const
{
    struct stat named {};
    return ::stat(path_.c_str(), &named) == 0 && SameVersion(named, opened_);
}

bool FileVersion::MayBeReplacedBy(const std::string& target) const
{
    struct stat named {};
    struct stat targeted {};
    if (::stat(path_.c_str(), &named) != 0 || ::stat(target.c_str(), &targeted) != 0 ||
        named.st_dev != targeted.st_dev || named.st_ino != targeted.st_ino)
        return true;
    return SameVersion(named, opened_);
}

} // namespace yc
