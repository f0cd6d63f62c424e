#pragma once
#include "fileprot/file_page_context.h"

namespace yc {

// The 解密 button: the protected file in the path box is checked with the typed
// password and, when it passes, decrypted to the place the user confirms.
void DecryptChosenFile(FilePageContext& page);

} // namespace yc
