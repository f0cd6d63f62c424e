#pragma once
#include "fileprot/output_folders.h"
#include "platform/crypto_services.h"
#include "platform/data_services.h"
#include "platform/gui_runtime.h"
#include "platform/shell.h"

namespace yc {

// What the file page's handlers work with.
struct FilePageContext {
    GuiRuntime& gui;
    DataServices& data;
    Shell& shell;
    CryptoServices& crypto;
    OutputFolders outputFolders;
};

} // namespace yc
