#pragma once
#include "fileprot/file_page_context.h"

namespace yc {

// The 加密 button: the file in the path box, with the typed password, into a
// protected file at the place the user confirms in the save dialog.
void EncryptChosenFile(FilePageContext& page);

} // namespace yc
