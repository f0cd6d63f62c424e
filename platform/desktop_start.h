#pragma once
#include "platform/text.h"

#include <optional>
#include <string>

namespace yc {

// What the desktop hands the program at start; each desktop's binding reads
// it (the Qt one needs the QtApplication).
struct DesktopStart {
    // The command line's path as an absolute path (no trailing separator),
    // nothing when none was given, and empty when no Text names it.
    std::optional<Text> openPath;
    // Empty when the desktop gives no absolute path a Text names.
    Text userDataDir;       // the per-user data folder: ~/.local/share/yanchuan, %APPDATA%\yanchuan
    Text userDocumentsDir;  // the user's documents folder
};

// `path` as given on the command line (on Windows, in UTF-8), not empty.
DesktopStart ReadDesktopStart(const std::optional<std::string>& path);

} // namespace yc
