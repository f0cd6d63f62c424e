#pragma once
#include "fileprot/file_page_context.h"

namespace yc {

// The file page: choosing a file, the default output folders, the password hint,
// encrypting and decrypting. The USB key's check box is handled elsewhere.
class FilePage {
public:
    FilePage(GuiRuntime& gui, DataServices& data, Shell& shell, CryptoServices& crypto, Text runDir);

    // The handlers capture this page: it must outlive the table's use.
    void Install(HandlerTable& handlers);

private:
    void ChooseFile();
    void ShowPasswordHint();

    FilePageContext context_;
};

} // namespace yc
