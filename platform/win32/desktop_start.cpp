#include "platform/desktop_start.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace yc {
namespace {

std::wstring WideFromUtf8(const std::string& utf8)
{
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// The argument as an absolute path, resolved against the working folder as
// Explorer and the shell would open it; a drive's root keeps its separator.
std::optional<std::wstring> AbsolutePath(const std::wstring& argument)
{
    if (argument.empty())
        return std::nullopt;
    const DWORD size = GetFullPathNameW(argument.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD written = GetFullPathNameW(argument.c_str(), size, full.data(), nullptr);
    if (written == 0 || written >= size)
        return std::nullopt;
    full.resize(written);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    return full;
}

// A known folder as a Text; empty when Windows names none or no Text names it.
Text KnownFolder(const KNOWNFOLDERID& id, const wchar_t* below)
{
    PWSTR path = nullptr;
    Text place;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path)
        place = TextFromWide(std::wstring(path) + below).value_or(Text{});
    CoTaskMemFree(path);
    return place;
}

} // namespace

DesktopStart ReadDesktopStart(const std::optional<std::string>& path)
{
    DesktopStart start;
    if (path) {
        const std::optional<std::wstring> absolute = AbsolutePath(WideFromUtf8(*path));
        start.openPath = absolute ? TextFromWide(*absolute).value_or(Text{}) : Text{};
    }
    start.userDataDir = KnownFolder(FOLDERID_RoamingAppData, L"\\yanchuan");
    start.userDocumentsDir = KnownFolder(FOLDERID_Documents, L"");
    return start;
}

} // namespace yc
