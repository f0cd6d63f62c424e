#pragma once
#include "platform/win32/gui/win32_dialog_seam.h"

namespace yc {

// The system's dialogs, modal over their owner: the common file dialogs, the
// folder browser and the message box. A name that no Text can hold is not
// taken: the user is told and chooses again.
class Win32Dialogs : public Win32DialogSeam {
public:
    std::optional<std::wstring> OpenFileName(HWND owner, const std::wstring& title,
                                             const std::wstring& proposed) override;
    std::optional<std::wstring> SaveFileName(HWND owner, const std::wstring& title,
                                             const std::wstring& proposed) override;
    std::optional<std::wstring> FolderName(HWND owner, const std::wstring& title) override;
    void ErrorMessage(HWND owner, const std::wstring& text) override;
};

} // namespace yc
