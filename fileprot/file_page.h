#pragma once
#include "fileprot/file_page_context.h"

namespace yc {

// The file page: choosing a file, the default output folders, the password hint,
// encrypting and decrypting. The USB key's check box is handled elsewhere.
class FilePage {
public:
    FilePage(GuiRuntime& gui, DataServices& data, Shell& shell, CryptoServices& crypto, OutputFolders outputFolders);

    // The handlers capture this page: it must outlive the table's use.
    void Install(HandlerTable& handlers);

    // As though `path` were chosen in the open dialog; a path that names no file
    // shows the page's message for a missing file.
    void OpenFile(const Text& path);

private:
    void ChooseFile();
    void ShowPasswordHint();

    FilePageContext context_;
};

} // namespace yc
