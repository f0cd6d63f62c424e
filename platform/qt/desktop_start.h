#pragma once
#include "platform/text.h"

namespace yc {

// What the desktop hands the program at start. Needs the QtApplication.
struct DesktopStart {
    // The first command-line argument as an absolute, cleaned path (no trailing
    // separator); empty when none was given. Further arguments are not read.
    Text openPath;
    Text userDataDir;       // the per-user data folder: ~/.local/share/yanchuan
    Text userDocumentsDir;  // the user's documents folder
};

DesktopStart ReadDesktopStart(int argc, char** argv);

} // namespace yc
