#include "fileprot/output_folders.h"

#include "platform/path.h"

namespace yc {
namespace {
using namespace yc::literals;

Text EncryptedDir(const Text& root) { return joinPath(root, "已加密文件"_t); }

Text DecryptedDir(const Text& root) { return joinPath(root, "已解密文件"_t); }

Text forUse(DataServices& data, const OutputFolders& folders, Text folder)
{
    // A folder that cannot be made is still proposed: the save dialog starts at
    // the nearest folder above it that exists.
    if (folders.madeOnFirstUse)
        data.MakeFolders(folder);
    return folder;
}

} // namespace

Text EncryptedDirForUse(DataServices& data, const OutputFolders& folders)
{
    return forUse(data, folders, EncryptedDir(folders.root));
}

Text DecryptedDirForUse(DataServices& data, const OutputFolders& folders)
{
    return forUse(data, folders, DecryptedDir(folders.root));
}

Text DefaultOutputPath(const Text& folder, const Text& openDialogName)
{
    return joinPath(folder, lastComponent(openDialogName));
}

} // namespace yc
