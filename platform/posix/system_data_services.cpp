#include "platform/system_data_services.h"

#include "platform/path.h"
#include "platform/posix/hidden_list.h"
#include "platform/ini_profile.h"
#include "platform/posix/memory_budget.h"
#include "platform/posix/piece_files.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace yc {
namespace {

std::string_view asChars(const Bytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A settings file is missing only where nothing is at its path. Anything else
// there that gives no content (a folder, a pipe, a link to nothing) cannot be
// read: taken for missing, it would give the defaults, and a save would go on
// as though it were not there.
WholeFileRead readSettingsFile(const std::string& osPath, Bytes& content)
{
    const WholeFileRead read = readWholeFileInto(osPath, content, LargestProfileFile);
    struct stat info {};
    if (read == WholeFileRead::Missing && (::lstat(osPath.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)))
        return WholeFileRead::Unreadable;
    return read;
}

// Whether `entry` is `folder` or below it, both without "." or "..".
bool isAtOrBelow(const std::filesystem::path& entry, const std::filesystem::path& folder)
{
    return std::mismatch(folder.begin(), folder.end(), entry.begin(), entry.end()).first == folder.end();
}

// The entry a rename of `folder` moves: its parent as the kernel resolves it, its
// own name as it stands (a link moves alone). Nothing when the parent cannot be resolved.
std::optional<std::filesystem::path> movedByRenaming(std::filesystem::path folder)
{
    namespace fs = std::filesystem;
    while (folder.has_relative_path() && folder.filename().empty())
        folder = folder.parent_path();  // "a/b/" moves b
    std::error_code error;
    if (folder.filename() == "." || folder.filename() == "..") {
        fs::path resolved = fs::canonical(folder, error);
        return error ? std::nullopt : std::optional(resolved);
    }
    const fs::path parent = fs::canonical(folder.has_parent_path() ? folder.parent_path() : fs::path("."), error);
    if (error)
        return std::nullopt;
    return parent / folder.filename();
}

struct EntryIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const EntryIdentity&) const = default;
};

// The entry itself, a link not followed.
std::optional<EntryIdentity> identityOf(const std::filesystem::path& entry)
{
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0)
        return std::nullopt;
    return EntryIdentity{info.st_dev, info.st_ino};
}

// Resolves a path step by step as the kernel does, noting whether any step, a
// link's own name or any step of where it leads, is at or below `moved`: a
// rename of that entry would take the path along or break it.
struct PathWalk {
    const std::filesystem::path& moved;
    // On a volume that ignores case (FAT, exFAT) another spelling names the same
    // entry, so a step is also compared with the entry itself.
    const std::optional<EntryIdentity> movedEntry = identityOf(moved);
    bool passed = false;
    bool unsure = false;  // a link that cannot be read, or too many links
    int linksLeft = 40;

    // Where `path`, read from the resolved folder `at`, leads.
    std::filesystem::path Resolve(std::filesystem::path at, const std::filesystem::path& path)
    {
        namespace fs = std::filesystem;
        if (path.is_absolute())
            at = "/";
        for (const fs::path& part : path.relative_path()) {
            if (passed || unsure)
                break;
            if (part.empty() || part == ".")
                continue;
            if (part == "..") {
                at = at.parent_path();
                continue;
            }
            const fs::path entry = at / part;
            if (isAtOrBelow(entry, moved) || (movedEntry && identityOf(entry) == movedEntry)) {
                passed = true;
                break;
            }
            std::error_code error;
            if (!fs::is_symlink(fs::symlink_status(entry, error))) {
                at = entry;  // a folder, a file, or nothing yet: as named
                continue;
            }
            const fs::path target = fs::read_symlink(entry, error);
            if (error || --linksLeft < 0) {
                unsure = true;
                break;
            }
            at = Resolve(at, target);
        }
        return at;
    }
};

// For file systems that take no flags on a rename, as ntfs-3g, which mounts
// Windows disks here: the new name is claimed first, so that nothing the rename
// could replace is anyone's. A folder claims it with an empty folder, which a
// rename may replace; anything else takes it as a second link.
bool renameClaimingTheName(const std::string& from, const std::string& to)
{
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0)
        return false;
    if (!S_ISDIR(source.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0)
            return false;
        if (::unlink(from.c_str()) == 0)
            return true;
        ::unlink(to.c_str());
        return false;
    }
    if (::mkdir(to.c_str(), 0700) != 0)
        return false;
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    ::rmdir(to.c_str());
    return false;
}

} // namespace

std::optional<Text> SystemDataServices::ReadSetting(const Text& file, const Text& section, const Text& key,
                                                   const Text& fallback)
{
    Bytes content;
    switch (readSettingsFile(osPath(file), content)) {
    case WholeFileRead::Read: break;
    case WholeFileRead::Missing: return fallback;
    case WholeFileRead::Unreadable: return std::nullopt;
    }
    std::optional<std::string> value = findProfileValue(asChars(content), section.bytes(), key.bytes());
    return value ? Text::fromBytesOf(std::move(*value)) : fallback;
}

bool SystemDataServices::WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value)
{
    std::string path = osPath(file);
    Bytes content;
    if (readSettingsFile(path, content) == WholeFileRead::Unreadable)
        return false;
    std::string updated = withProfileValue(asChars(content), section.bytes(), key.bytes(), value.bytes());
    return WriteFileAtomically(path, BytesOf(updated), {}, NewFileMode::OwnerOnly);
}

bool SystemDataServices::RenamePath(const Text& from, const Text& to)
{
    const std::string source = osPath(from);
    const std::string target = osPath(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    return errno == EINVAL && renameClaimingTheName(source, target);
}

bool SystemDataServices::PathWithin(const Text& path, const Text& folder)
{
    const std::optional<std::filesystem::path> moved = movedByRenaming(osPath(folder));
    if (!moved)
        return true;
    std::error_code error;
    const std::filesystem::path start = std::filesystem::current_path(error);
    if (error)
        return true;
    PathWalk walk{*moved};
    walk.Resolve(start, osPath(path));
    return walk.passed || walk.unsure;
}

std::uint32_t SystemDataServices::GetAttributes(const Text& path)
{
    struct stat info {};
    if (::stat(osPath(path).c_str(), &info) != 0)
        return MissingPathAttributes;
    return (info.st_mode & S_IWUSR) ? 0 : ReadOnlyAttribute;
}

bool SystemDataServices::FileExists(const Text& path)
{
    struct stat info {};
    return ::stat(osPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SystemDataServices::FolderExists(const Text& path)
{
    struct stat info {};
    return ::stat(osPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SystemDataServices::FolderWritable(const Text& path)
{
    return FolderExists(path) && ::access(osPath(path).c_str(), W_OK | X_OK) == 0;
}

bool SystemDataServices::MakeFolders(const Text& path)
{
    std::error_code failed;
    std::filesystem::create_directories(osPath(path), failed);
    return FolderExists(path);
}

std::optional<Bytes> SystemDataServices::ReadWholeFile(const Text& path, std::uint64_t atMost)
{
    return readWholeFile(osPath(path), atMost);
}

bool SystemDataServices::WriteWholeFile(const Text& path, const Bytes& data, const MayReplace& mayReplace)
{
    return WriteFileAtomically(osPath(path), data, mayReplace);
}

SystemDataServices::SystemDataServices(std::optional<std::uint64_t> memoryLimit, std::uint64_t keyTable)
    : memoryLimit_(memoryLimit), keyTable_(keyTable)
{
}

std::unique_ptr<PieceSource> SystemDataServices::OpenPieceSource(const Text& path)
{
    return yc::OpenPieceSource(osPath(path));
}

std::unique_ptr<PieceSink> SystemDataServices::CreatePieceSink(const Text& path)
{
    return yc::CreatePieceSink(osPath(path));
}

std::optional<std::uint64_t> SystemDataServices::MemoryBudget()
{
    return MemoryBudgetBeside(keyTable_, memoryLimit_);
}

bool SystemDataServices::SetHiddenInParent(const Text& path, bool hidden)
{
    // "a/b/" names the folder b, as a rename of it does.
    Text folderPath = path;
    while (folderPath.size() > 1 && isSeparatorAt(folderPath, folderPath.size() - 1))
        folderPath = folderPath.left(folderPath.size() - 1);
    std::string name = osPath(lastComponent(folderPath));
    // One name a line: a name holding a line break cannot be listed as itself.
    if (name.empty() || name.find('\n') != std::string::npos)
        return false;
    Text folder = parentPrefix(folderPath);
    // A list left alone leaves the folder in view under its new name: the
    // rename, which is the cloak itself, stands.
    return setHiddenName(osPath(folder + Text::fromUtf8(".hidden")), name, hidden) != HiddenListed::Failed;
}

} // namespace yc
