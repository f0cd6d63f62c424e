#include "platform/win32/win32_shell.h"

#include "platform/win32/wide_text.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>

namespace yc {
namespace {

// The shell is handed the path or address as its one file and no parameters:
// nothing in it is parsed as a command line.
void ShellVerb(const wchar_t* verb, const std::wstring& file)
{
    ShellExecuteW(nullptr, verb, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Only web addresses go to the browser: given any other string, the shell
// would open a file or start a program of that name.
bool IsWebAddress(const std::wstring& address)
{
    std::wstring lower(address.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower.starts_with(L"https://") || lower.starts_with(L"http://");
}

} // namespace

void Win32Shell::OpenFolder(const Text& path)
{
    std::optional<std::wstring> folder = WideFromText(path);
    if (!folder)
        return;
    std::replace(folder->begin(), folder->end(), L'/', L'\\');
    ShellVerb(L"explore", *folder);
}

void Win32Shell::OpenUrl(const Text& address)
{
    const std::optional<std::wstring> wide = WideFromText(address);
    if (wide && IsWebAddress(*wide))
        ShellVerb(L"open", *wide);
}

std::optional<Text> Win32Shell::BrowseForFolder(WindowHandle owner, const Text& title)
{
    const std::optional<std::wstring> caption = WideFromText(title);
    const std::optional<std::wstring> folder =
        dialogs_.FolderName(reinterpret_cast<HWND>(owner), caption.value_or(std::wstring{}));
    if (!folder)
        return std::nullopt;
    return TextFromWide(*folder);
}

} // namespace yc
