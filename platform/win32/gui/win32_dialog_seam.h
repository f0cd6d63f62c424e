#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace yc {

// The modal dialogs the runtime and the shell show. The program uses the
// system's own (Win32Dialogs); tests answer them from a script. Nothing means
// cancelled.
class Win32DialogSeam {
public:
    virtual ~Win32DialogSeam() = default;
    // `proposed` is the file name offered to the user; no file-type filter.
    virtual std::optional<std::wstring> OpenFileName(HWND owner, const std::wstring& title,
                                                     const std::wstring& proposed) = 0;
    // Asks before it lets the user choose a file that is there already.
    virtual std::optional<std::wstring> SaveFileName(HWND owner, const std::wstring& title,
                                                     const std::wstring& proposed) = 0;
    // Only folders of the file system can be confirmed.
    virtual std::optional<std::wstring> FolderName(HWND owner, const std::wstring& title) = 0;
    // Error icon and an OK button; returns when dismissed.
    virtual void ErrorMessage(HWND owner, const std::wstring& text) = 0;
};

} // namespace yc
