#include "platform/win32/gui/win32_dialogs.h"

#include "platform/win32/wide_text.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cwchar>

namespace yc {
namespace {

// The longest path Windows names, in UTF-16 units.
constexpr DWORD LongestPath = 32768;

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::size_t lastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

struct StartingPoint {
    std::wstring folder;
    std::wstring name;
};

// Where a file dialog starts for `proposed`: in its folder, or, when that folder
// is missing, in the nearest folder above it, with the same name. The dialog
// would start in the folder it showed last otherwise: the source just opened,
// offered to be written over by its own encrypted copy.
StartingPoint startingPoint(const std::wstring& proposed)
{
    const std::size_t at = lastSeparator(proposed);
    if (at == std::wstring::npos)
        return {{}, proposed};
    StartingPoint start{proposed.substr(0, at), proposed.substr(at + 1)};
    while (!start.folder.empty() && !isFolder(start.folder)) {
        const std::size_t up = lastSeparator(start.folder);
        start.folder.resize(up == std::wstring::npos ? 0 : up);
    }
    return start;
}

// Given back, a name that no Text holds would count as no choice, and nothing
// would say why: the user is told, and chooses again.
bool usable(HWND owner, const std::wstring& title, const std::wstring& chosen)
{
    if (TextFromWide(chosen))
        return true;
    const std::wstring text = L"本程序无法使用“" + chosen + L"”，请另选一个。";
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
    return false;
}

std::optional<std::wstring> askForFile(bool save, HWND owner, const std::wstring& title, const std::wstring& proposed)
{
    const StartingPoint start = startingPoint(proposed);
    std::wstring buffer(LongestPath, L'\0');
    for (;;) {
        buffer.assign(LongestPath, L'\0');
        buffer.replace(0, std::min<std::size_t>(start.name.size(), LongestPath - 1), start.name);
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = owner;
        dialog.lpstrFile = buffer.data();
        dialog.nMaxFile = LongestPath;
        dialog.lpstrTitle = title.c_str();
        dialog.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
        dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                       (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
        if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
            return std::nullopt;
        std::wstring chosen(buffer.c_str());
        if (usable(owner, title, chosen))
            return chosen;
    }
}

} // namespace

std::optional<std::wstring> Win32Dialogs::OpenFileName(HWND owner, const std::wstring& title,
                                                       const std::wstring& proposed)
{
    return askForFile(false, owner, title, proposed);
}

std::optional<std::wstring> Win32Dialogs::SaveFileName(HWND owner, const std::wstring& title,
                                                       const std::wstring& proposed)
{
    return askForFile(true, owner, title, proposed);
}

std::optional<std::wstring> Win32Dialogs::FolderName(HWND owner, const std::wstring& title)
{
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    for (;;) {
        PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&browse);
        if (!item)
            return std::nullopt;
        std::wstring path(LongestPath, L'\0');
        const bool named = SHGetPathFromIDListEx(item, path.data(), LongestPath, GPFIDL_DEFAULT);
        CoTaskMemFree(item);
        if (!named)
            return std::nullopt;
        path.resize(std::wcslen(path.c_str()));
        if (usable(owner, title, path))
            return path;
    }
}

void Win32Dialogs::ErrorMessage(HWND owner, const std::wstring& text)
{
    // The box is titled as the window it belongs to.
    std::wstring title(static_cast<std::size_t>(owner ? GetWindowTextLengthW(owner) : 0) + 1, L'\0');
    if (owner)
        GetWindowTextW(owner, title.data(), static_cast<int>(title.size()));
    MessageBoxW(owner, text.c_str(), owner ? title.c_str() : nullptr, MB_OK | MB_ICONERROR);
}

} // namespace yc
