#pragma once
#include "folder/password_file.h"
#include "platform/gui_runtime.h"

namespace yc {

// The two windows that replace the folder password: the prompt asks for the
// current one, and over it the set window takes the new one twice.
class PasswordWindows {
public:
    PasswordWindows(GuiRuntime& gui, PasswordFile& passwords, Text initialFolderPassword);

    // The folder page's "设置密码" button.
    void OpenPrompt();
    // The prompt's Created: its hint line names the password the program came with.
    void ShowInitialPasswordHint();
    // The prompt's "确定": the set window opens over it only for the right password,
    // and the prompt closes with it.
    void ConfirmCurrentPassword();
    // The set window's "确定": stays open on a mismatch, an empty password or a
    // failed save, each with its message.
    void SaveNewPassword();
    // The set window's "取消": the password stays as it was.
    void CancelNewPassword();

private:
    GuiRuntime& gui_;
    PasswordFile& passwords_;
    Text initialFolderPassword_;
};

} // namespace yc
