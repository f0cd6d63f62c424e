#pragma once
#include "platform/text.h"

#include <optional>

namespace yc {

// What the desktop hands the program at start. Needs the QtApplication.
struct DesktopStart {
    // The first command-line argument as an absolute path (no trailing
    // separator), nothing when none was given, and empty when no Text names it.
    // Further arguments are not read.
    std::optional<Text> openPath;
    // Empty when the desktop gives no absolute path a Text names.
    Text userDataDir;       // the per-user data folder: ~/.local/share/yanchuan
    Text userDocumentsDir;  // the user's documents folder
};

DesktopStart ReadDesktopStart(int argc, char** argv);

} // namespace yc
