#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace yc {

// A file as it was when it was opened, and the name it was opened by: whether
// work made from it still stands for what that name holds.
class FileVersion {
public:
    // Nothing when `fd` cannot be looked at.
    static std::optional<FileVersion> OfOpenFile(int fd, std::string path);

    bool IsRegularFile() const;
    std::uint64_t Size() const;
    // What it took on its disk when opened: less than its size when sparse.
    std::uint64_t StoredBytes() const;
    // Whether the name still names this file, unwritten since. A file saved by
    // renaming a new version over it is unchanged itself, but no longer named.
    bool StillNamed() const;
    // Whether a file put at `target` loses nothing of what the name holds: it
    // would replace another file, or nothing, or this one still as it was.
    bool MayBeReplacedBy(const std::string& target) const;

private:
    FileVersion(const struct stat& opened, std::string path);

    struct stat opened_;
    std::string path_;
};

} // namespace yc
