/*
 * Replaces the folder password in two steps. The prompt's text is checked against the password
 * file, and only a match opens the set window. There the two entries must agree and be non-empty
 * before they are saved. Each refusal writes its message into the window and returns, so the
 * window stays open for another try.
 */
#include "folder/password_windows.h"

#include "folder/folder_controls.h"

namespace yc {
using namespace literals;
using namespace folder;

PasswordWindows::PasswordWindows(GuiRuntime& gui, PasswordFile& passwords, Text initialFolderPassword)
    : gui_(gui), passwords_(passwords), initialFolderPassword_(std::move(initialFolderPassword))
{
}

void PasswordWindows::OpenPrompt()
{
    gui_.ShowModal(forms::PasswordPromptWindowName);
}

void PasswordWindows::ShowInitialPasswordHint()
{
    gui_.SetCaption(PromptHint, "初始密码为："_t + initialFolderPassword_);
}

void PasswordWindows::ConfirmCurrentPassword()
{
    if (!passwords_.CheckFolderPassword(gui_.Content(PromptBox))) {
        gui_.SetCaption(PromptHint, "密码钥匙错误，请重新输入"_t);
        return;
    }
    gui_.ShowModal(forms::PasswordSetWindowName);
    gui_.Destroy(forms::PasswordPromptWindowName);
}

void PasswordWindows::SaveNewPassword()
{
    Text password = gui_.Content(NewPasswordBox);
    if (password != gui_.Content(ConfirmPasswordBox)) {
        gui_.SetCaption(SetMessage, "两次输入的密码不一致，请重新输入。"_t);
        return;
    }
    // The mismatch check comes first, so one empty box beside a filled one is a mismatch; only two
    // empty boxes get here.
    if (password.empty()) {
        gui_.SetCaption(SetMessage, "请输入密码，密码不能为空。"_t);
        return;
    }
    if (!passwords_.SaveFolderPassword(password)) {
        gui_.SetCaption(SetMessage, "密码保存失败，请检查程序目录是否可写。"_t);
        return;
    }
    gui_.Destroy(forms::PasswordSetWindowName);
}

void PasswordWindows::CancelNewPassword()
{
    gui_.Destroy(forms::PasswordSetWindowName);
}

} // namespace yc
