#include "platform/win32/wide_path.h"

#include "platform/win32/wide_text.h"

#include <algorithm>

namespace yc {
namespace {

constexpr std::wstring_view LongPrefix = L"\\\\?\\";
constexpr std::wstring_view LongUncPrefix = L"\\\\?\\UNC\\";
// CreateDirectoryW takes 12 characters less than MAX_PATH in the plain form,
// room for a file's name of 8.3 inside it.
constexpr std::size_t LongestPlainPath = MAX_PATH - 12;

} // namespace

std::optional<std::wstring> WidePath(const Text& path)
{
    std::optional<std::wstring> wide = WideFromText(path);
    if (wide)
        std::replace(wide->begin(), wide->end(), L'/', L'\\');
    return wide;
}

std::wstring CallPath(std::wstring_view path)
{
    if (path.size() < LongestPlainPath || path.starts_with(LongPrefix) || path.starts_with(L"\\\\.\\"))
        return std::wstring(path);
    const std::wstring given(path);
    const DWORD needed = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return given;
    std::wstring full(needed, L'\0');
    const DWORD size = GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
    if (size == 0 || size >= needed)
        return given;
    full.resize(size);
    if (full.starts_with(L"\\\\"))
        return std::wstring(LongUncPrefix) + full.substr(2);
    return std::wstring(LongPrefix) + full;
}

std::wstring PlainPath(std::wstring path)
{
    if (path.starts_with(LongUncPrefix))
        return L"\\\\" + path.substr(LongUncPrefix.size());
    if (path.starts_with(LongPrefix))
        return path.substr(LongPrefix.size());
    return path;
}

std::wstring FolderPrefix(std::wstring_view path)
{
    const std::size_t separator = path.rfind(L'\\');
    if (separator != std::wstring_view::npos)
        return std::wstring(path.substr(0, separator + 1));
    if (path.size() >= 2 && path[1] == L':')
        return std::wstring(path.substr(0, 2));
    return {};
}

FileHandle OpenToLookAt(const std::wstring& path, bool followLinks)
{
    // Reading attributes meets no one's sharing: it opens whoever holds the file.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return FileHandle(CreateFileW(CallPath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, flags, nullptr));
}

} // namespace yc
