#pragma once
#include "folder/cloak_actions.h"
#include "folder/folder_view.h"
#include "folder/password_file.h"
#include "folder/password_windows.h"
#include "platform/crypto_services.h"
#include "platform/data_services.h"
#include "platform/gui_runtime.h"
#include "platform/shell.h"

namespace yc {

struct FolderSettings {
    Text passwordFile;           // read and written
    Text deliveredPasswordFile;  // read until passwordFile exists; empty when none can be named
    Text initialFolderPassword;  // shown on the prompt window's hint line
};

// The folder page with its password windows. Its handlers refer to it, so it stays
// where it was made for as long as the runtime may call them.
class FolderPage {
public:
    FolderPage(GuiRuntime& gui, DataServices& data, Shell& shell, CryptoServices& crypto, FolderSettings settings);
    FolderPage(const FolderPage&) = delete;
    FolderPage& operator=(const FolderPage&) = delete;

    void Install(HandlerTable& handlers);

    // As though `path` were chosen in the folder dialog: the path box takes it and
    // the folder is classified.
    void OpenFolder(const Text& path);

private:
    PasswordFile passwords_;
    FolderView view_;
    CloakActions actions_;
    PasswordWindows windows_;
};

} // namespace yc
