#pragma once
#include "platform/text.h"

namespace yc {

// The default output folders beside the program. The program never creates them:
// the delivered program folder holds them.
Text EncryptedDir(const Text& runDir);
Text DecryptedDir(const Text& runDir);

// `folder` + "/" + the part of the open dialog's file name behind its last
// separator: the output keeps the chosen file's name. An empty name gives the
// folder path ending in the separator.
Text DefaultOutputPath(const Text& folder, const Text& openDialogName);

} // namespace yc
