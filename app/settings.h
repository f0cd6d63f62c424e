#pragma once
#include "platform/crypto_params.h"
#include "platform/text.h"

#include <cstdint>
#include <optional>

namespace yc {

// The program's settings, one typed table. Defaults are fixed at build time
// (defaults.cpp; the costs are the delivered ones from the start); the desktop
// fills in the places and the argument at start; tests build their own values.
struct Settings {
    Text vendorHomeUrl;          // opened by the logo button
    Text webPanelUrl;            // the file page's web panel, path "/esw/w5a.html"
    Text initialFolderPassword;  // the password the program is delivered with
    std::uint32_t folderHashIterations = DefaultFolderHashIterations;
    // Cost of the protected stream's key derivation: N = 2^scryptLogN, r, p.
    std::uint32_t scryptLogN = DefaultScryptParams.logN;
    std::uint32_t scryptR = DefaultScryptParams.r;
    std::uint32_t scryptP = DefaultScryptParams.p;

    // The path of the command line, `yanchuan [--] PATH`: a file or folder opened
    // at start as though chosen in its page's dialog, as an absolute path; nothing
    // when none was given, empty when no Text names it. No environment variable
    // is read.
    std::optional<Text> openPath;
    // Where an installed program keeps what the program folder holds otherwise
    // (see data_places.h). Resolved by the desktop at start; empty when unknown.
    Text userDataDir;       // the user's data folder, for the password file
    Text userDocumentsDir;  // the user's documents folder, for the output folders
    Text deliveredDataDir;  // the delivered password file of an installed program; empty when unknown

    // Qt's and the web engine's notices on standard error, which a start keeps
    // back otherwise (`yanchuan --debug`).
    bool debugMessages = false;
};

Settings defaultSettings();

} // namespace yc
