#include "platform/win32/whole_file.h"

#include "platform/bounded_buffer.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/file_reading.h"
#include "platform/win32/wide_path.h"

namespace yc {

WholeFileRead ReadWholeFileInto(const std::wstring& path, Bytes& content, std::uint64_t atMost)
{
    const std::wstring callPath = CallPath(path);
    const FileHandle file(CreateFileW(callPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(callPath.c_str());
        // A file there that this user may not read is no missing file; a folder,
        // which opens for no reading, is no file.
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        return folder || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? WholeFileRead::Missing
                                                                                        : WholeFileRead::Unreadable;
    }
    LARGE_INTEGER size{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size))
        return WholeFileRead::Missing;
    const auto reported = static_cast<std::uint64_t>(size.QuadPart);
    if (reported > atMost || !PrepareContent(content, reported, WholeFileSpare))
        return WholeFileRead::Unreadable;
    const auto readAt = [&file](std::uint8_t* into, std::size_t count, std::uint64_t offset) {
        return ReadSomeAt(file.get(), into, count, offset);
    };
    return ReadToEnd(readAt, content, WholeFileSpare, atMost) ? WholeFileRead::Read : WholeFileRead::Unreadable;
}

} // namespace yc
