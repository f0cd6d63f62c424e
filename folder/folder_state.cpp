/*
 * Decides what may be done with a path and words the answer for the state box.
 */
#include "folder/folder_state.h"

namespace yc {
using namespace literals;

namespace {

bool isDriveRoot(const Text& path)
{
    return path.right(2) == ":\\"_t || path == "/"_t;
}

} // namespace

FolderState ClassifyFolder(const Text& path, DataServices& data)
{
    if (path.empty())
        return FolderState::NoFolder;
    if (isDriveRoot(path))
        return FolderState::DriveRoot;
    // A missing path reads as all bits set, so it counts as read-only.
    if ((data.GetAttributes(path) & ReadOnlyAttribute) != 0)
        return FolderState::ReadOnly;
    if (path.right(CloakSuffix.size()) == CloakSuffix)
        return FolderState::Cloaked;
    return FolderState::Cloakable;
}

// FolderView::ReactToState compares the box with these texts to recover the state, so the Cloaked
// and Cloakable texts must differ from each other and from the rest.
Text StateText(FolderState state)
{
    switch (state) {
    case FolderState::NoFolder:
        return " 请先选择文件夹！"_t;
    case FolderState::DriveRoot:
        return "不能选择驱动器……"_t;
    case FolderState::ReadOnly:
        return " 文件夹为只读！不能进行操作……"_t;
    case FolderState::Cloaked:
        return " 该文件夹可以解密！"_t;
    case FolderState::Cloakable:
        return " 该文件夹可以加密！"_t;
    }
    return {};
}

} // namespace yc
