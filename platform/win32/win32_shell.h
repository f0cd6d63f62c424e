#pragma once
#include "platform/shell.h"
#include "platform/win32/gui/win32_dialog_seam.h"

namespace yc {

// The Windows shell: Explorer for folders, the default browser for addresses,
// and the folder dialog through the dialogs' seam.
class Win32Shell : public Shell {
public:
    explicit Win32Shell(Win32DialogSeam& dialogs) : dialogs_(dialogs) {}

    void OpenFolder(const Text& path) override;
    void OpenUrl(const Text& address) override;
    std::optional<Text> BrowseForFolder(WindowHandle owner, const Text& title) override;

private:
    Win32DialogSeam& dialogs_;
};

} // namespace yc
