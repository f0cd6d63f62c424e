#pragma once
#include "platform/data_services.h"
#include "platform/text.h"

namespace yc {

// Appended to a folder's name to cloak it: the Windows shell shows a folder named
// so as the Computer folder. Compared byte for byte, letter case included.
inline const Text CloakSuffix = Text::fromBytesOf(".{20D04FE0-3AEA-1069-A2D8-08002B30309D}");

// What the chosen path allows; the first condition that holds decides, in this order.
enum class FolderState { NoFolder, DriveRoot, ReadOnly, Cloaked, Cloakable };

// Asks for the path's attributes only when it is neither empty nor a drive root.
FolderState ClassifyFolder(const Text& path, DataServices& data);

// What the state box shows for a state; the box's text is the only record of it.
Text StateText(FolderState state);

} // namespace yc
