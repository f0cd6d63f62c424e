#include "platform/win32/path_within.h"

#include "platform/win32/file_state.h"
#include "platform/win32/wide_path.h"

#include <optional>
#include <string_view>

namespace yc {
namespace {

// Case-insensitively, as Windows compares names.
bool sameName(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether `entry` is `folder` or below it; both full.
bool isAtOrBelow(std::wstring_view entry, std::wstring_view folder)
{
    return entry.size() >= folder.size() && sameName(entry.substr(0, folder.size()), folder) &&
           (entry.size() == folder.size() || entry[folder.size()] == L'\\' || folder.ends_with(L'\\'));
}

std::wstring joined(const std::wstring& folder, std::wstring_view name)
{
    return folder + (folder.ends_with(L'\\') ? L"" : L"\\") + std::wstring(name);
}

std::wstring withoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 1 && path.back() == L'\\' && path[path.size() - 2] != L':')
        path.pop_back();
    return path;
}

// The path made full as Windows does, "." and ".." by name, in the plain form.
std::optional<std::wstring> fullPath(const std::wstring& path)
{
    const std::wstring given = CallPath(path);
    std::wstring full(given.size() + MAX_PATH, L'\0');
    const DWORD size = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0 || size >= full.size())
        return std::nullopt;
    full.resize(size);
    return withoutTrailingSeparators(PlainPath(std::move(full)));
}

// Where the path leads, every link on the way followed; nothing when it leads nowhere.
std::optional<std::wstring> finalPath(const std::wstring& path)
{
    const FileHandle entry = OpenToLookAt(path, true);
    if (!entry.valid())
        return std::nullopt;
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetFinalPathNameByHandleW(entry.get(), final.data(), static_cast<DWORD>(final.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0)
            return std::nullopt;
        if (size < final.size()) {
            final.resize(size);
            return withoutTrailingSeparators(PlainPath(std::move(final)));
        }
        final.resize(size);
    }
}

// The entry itself, a link not followed.
std::optional<FileState> entryState(const std::wstring& path)
{
    const FileHandle entry = OpenToLookAt(path, false);
    return entry.valid() ? StateOf(entry.get()) : std::nullopt;
}

// The drive's or share's root a full path starts with: "C:\" or "\\server\share\".
std::size_t rootLength(std::wstring_view full)
{
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return 3;
    if (!full.starts_with(L"\\\\"))
        return 0;
    const std::size_t server = full.find(L'\\', 2);
    const std::size_t share = server == std::wstring_view::npos ? server : full.find(L'\\', server + 1);
    return share == std::wstring_view::npos ? full.size() : share + 1;
}

// The entry a rename of `folder` moves: its parent as Windows resolves it, its
// own name as it stands (a link moves alone).
struct MovedEntry {
    std::wstring path;
    std::optional<FileState> state;  // another spelling (a short name) names the same entry
    // Where it leads when it is a link: a path that reaches there through
    // another link may or may not pass through it.
    std::optional<std::wstring> target;
};

// Resolves a full path step by step as Windows does, following each link or
// junction on the way, and notes whether any step, a link's own name or where
// it leads, is at or below `moved`.
struct PathWalk {
    const MovedEntry* moved = nullptr;
    bool passed = false;

    bool Passes(const std::wstring& entry, const std::optional<FileState>& state) const
    {
        return moved && (isAtOrBelow(entry, moved->path) || (state && moved->state && state->SameFile(*moved->state)));
    }

    // Where the path leads; nothing when a link on the way leads nowhere, or
    // once it passed through `moved`.
    std::optional<std::wstring> Resolve(const std::wstring& full)
    {
        std::wstring at = full.substr(0, rootLength(full));
        if ((passed = Passes(at, std::nullopt)))
            return std::nullopt;
        for (std::size_t begin = at.size(); begin < full.size();) {
            const std::size_t end = std::min(full.find(L'\\', begin), full.size());
            const std::wstring entry = joined(at, std::wstring_view(full).substr(begin, end - begin));
            begin = end + 1;
            const std::optional<FileState> state = entryState(entry);
            if ((passed = Passes(entry, state)))
                return std::nullopt;
            if (!state || !(state->attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                at = entry;  // a folder, a file, or nothing yet: as named
                continue;
            }
            const std::optional<std::wstring> target = finalPath(entry);
            if (!target)
                return std::nullopt;
            if ((passed = Passes(*target, std::nullopt) || (moved && moved->target && isAtOrBelow(*target, *moved->target))))
                return std::nullopt;
            at = *target;
        }
        return at;
    }
};

std::optional<MovedEntry> movedByRenaming(const std::wstring& folder)
{
    const std::optional<std::wstring> full = fullPath(folder);
    if (!full || rootLength(*full) == 0)
        return std::nullopt;
    MovedEntry moved;
    if (full->size() <= rootLength(*full)) {
        moved.path = *full;  // a drive's root: everything on it
    } else {
        const std::wstring parent = FolderPrefix(*full);
        const std::optional<std::wstring> resolved = PathWalk{}.Resolve(withoutTrailingSeparators(parent));
        if (!resolved)
            return std::nullopt;
        moved.path = joined(*resolved, std::wstring_view(*full).substr(parent.size()));
    }
    moved.state = entryState(moved.path);
    if (moved.state && (moved.state->attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        moved.target = finalPath(moved.path);
    return moved;
}

} // namespace

bool PathWithin(const std::wstring& path, const std::wstring& folder)
{
    const std::optional<MovedEntry> moved = movedByRenaming(folder);
    const std::optional<std::wstring> full = fullPath(path);
    if (!moved || !full || rootLength(*full) == 0)
        return true;
    PathWalk walk{&*moved};
    return !walk.Resolve(*full) || walk.passed;
}

} // namespace yc
