#pragma once
#include "platform/data_services.h"
#include "platform/text.h"

namespace yc {

// Where the two default output folders, 已加密文件 and 已解密文件, lie. The
// delivered program folder holds them and they are never made there; the user's
// own are made the first time the page needs them.
struct OutputFolders {
    Text root;
    bool madeOnFirstUse = false;
};

// The folder, made first (with its parents) when the folders are made on first use.
Text EncryptedDirForUse(DataServices& data, const OutputFolders& folders);
Text DecryptedDirForUse(DataServices& data, const OutputFolders& folders);

// `folder` + "/" + the part of the open dialog's file name behind its last
// separator: the output keeps the chosen file's name. An empty name gives the
// folder path ending in the separator.
Text DefaultOutputPath(const Text& folder, const Text& openDialogName);

} // namespace yc
