#pragma once
#include "platform/gui_runtime.h"
#include "platform/text.h"

#include <optional>

namespace yc {

// What the desktop shell offers the system: file-manager windows, the browser and
// the folder dialog. Paths and addresses are passed as one argument, never through
// a command interpreter.
class Shell {
public:
    virtual ~Shell() = default;
    // Shows the folder in a file-manager window; nothing is waited for.
    virtual void OpenFolder(const Text& path) = 0;
    // Opens the address in the default browser; the result is the shell's, unused.
    virtual void OpenUrl(const Text& address) = 0;
    // Modal folder dialog over `owner` with `title` above the tree; only folders of
    // the file system can be confirmed. Empty when cancelled.
    virtual std::optional<Text> BrowseForFolder(WindowHandle owner, const Text& title) = 0;
};

} // namespace yc
