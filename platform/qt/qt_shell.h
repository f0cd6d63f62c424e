#pragma once
#include "platform/qt/dialog_seam.h"
#include "platform/shell.h"

namespace yc {

// The desktop shell through Qt: the desktop's file manager and browser get the
// path or address as one argument, never through a command interpreter.
class QtShell : public Shell {
public:
    explicit QtShell(DialogSeam& dialogs) : dialogs_(dialogs) {}
    void OpenFolder(const Text& path) override;
    void OpenUrl(const Text& address) override;
    std::optional<Text> BrowseForFolder(WindowHandle owner, const Text& title) override;

private:
    DialogSeam& dialogs_;
};

} // namespace yc
