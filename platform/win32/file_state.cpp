/*
 * Fills a FileState from three queries on one handle, all or nothing; the path form opens a handle
 * for the length of the call and asks that.
 */
#include "platform/win32/file_state.h"

#include "platform/win32/wide_path.h"

namespace yc {

std::optional<FileState> StateOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    FILE_STANDARD_INFO sizes{};
    // No single query tells everything: the first gives identity and links, the second the change
    // time, the third the allocated size.
    if (!GetFileInformationByHandle(file, &info) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times) ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &sizes, sizeof sizes))
        return std::nullopt;
    FileState state;
    state.volume = info.dwVolumeSerialNumber;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 2 and low 5
    // give 0x200000005.
    state.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    state.attributes = info.dwFileAttributes;
    state.links = info.nNumberOfLinks;
    state.size = static_cast<std::uint64_t>(sizes.EndOfFile.QuadPart);
    state.storedBytes = static_cast<std::uint64_t>(sizes.AllocationSize.QuadPart);
    state.lastWrite = times.LastWriteTime.QuadPart;
    state.change = times.ChangeTime.QuadPart;
    return state;
}

std::optional<FileState> StateOfPath(const std::wstring& path)
{
    // The handle closes on return, so the path may name another file by the time the state is
    // used.
    const FileHandle file = OpenToLookAt(path, true);
    return file.valid() ? StateOf(file.get()) : std::nullopt;
}

} // namespace yc
