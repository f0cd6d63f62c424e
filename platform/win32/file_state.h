#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace yc {

// What tells one version of a file from another: which file it is, its size
// and its times.
struct FileState {
    DWORD volume = 0;
    std::uint64_t index = 0;
    DWORD attributes = 0;
    DWORD links = 0;
    std::uint64_t size = 0;
    std::uint64_t storedBytes = 0;  // what it takes on its disk: less than its size when sparse
    std::int64_t lastWrite = 0;
    // A writer can put the last write time back, but not this.
    std::int64_t change = 0;

    bool SameFile(const FileState& other) const { return volume == other.volume && index == other.index; }
    bool SameVersion(const FileState& other) const
    {
        return SameFile(other) && size == other.size && lastWrite == other.lastWrite && change == other.change;
    }
};

// Nothing when the handle cannot be looked at.
std::optional<FileState> StateOf(HANDLE file);
// What the path names now, links followed; nothing when it names nothing.
std::optional<FileState> StateOfPath(const std::wstring& path);

} // namespace yc
