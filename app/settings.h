#pragma once
#include "platform/text.h"

#include <cstdint>

namespace yc {

// The program's settings, one typed table. Defaults are fixed at build time
// (defaults.cpp); tests build their own values.
struct Settings {
    Text vendorHomeUrl;          // opened by the logo button
    Text webPanelUrl;            // the file page's web panel, path "/esw/w5a.html"
    Text initialFolderPassword;  // the password the program is delivered with
    std::uint32_t folderHashIterations = 600000;
    // Cost of the protected stream's key derivation: N = 2^scryptLogN, r, p.
    std::uint32_t scryptLogN = 18;
    std::uint32_t scryptR = 8;
    std::uint32_t scryptP = 1;
};

Settings defaultSettings();

} // namespace yc
