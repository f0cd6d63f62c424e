/*
 * Connects the file page's controls to their actions and keeps the chosen path where those actions
 * look for it. Install registers the handlers, which share one context; encrypting and decrypting
 * are handed that context and read the boxes at each click. The context holds references to the
 * services, so these must outlive the page.
 */
#include "fileprot/file_page.h"

#include "fileprot/decrypt_file.h"
#include "fileprot/encrypt_file.h"
#include "fileprot/file_messages.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"

namespace yc {

using namespace yc::literals;

FilePage::FilePage(GuiRuntime& gui, DataServices& data, Shell& shell, CryptoServices& crypto,
                   OutputFolders outputFolders)
    : context_{gui, data, shell, crypto, std::move(outputFolders)}
{
}

void FilePage::Install(HandlerTable& handlers)
{
    handlers.On(file_page::BrowseButton, Event::Clicked, [this] { ChooseFile(); });
    // The folder is worked out at each click, not when the handler is installed.
    handlers.On(file_page::EncryptedDirButton, Event::Clicked,
                [this] { context_.shell.OpenFolder(EncryptedDirForUse(context_.data, context_.outputFolders)); });
    handlers.On(file_page::DecryptedDirButton, Event::Clicked,
                [this] { context_.shell.OpenFolder(DecryptedDirForUse(context_.data, context_.outputFolders)); });
    handlers.On(file_page::PasswordBox, Event::ContentChanged, [this] { ShowPasswordHint(); });
    handlers.On(file_page::EncryptButton, Event::Clicked, [this] { EncryptChosenFile(context_); });
    handlers.On(file_page::DecryptButton, Event::Clicked, [this] { DecryptChosenFile(context_); });
}

void FilePage::ChooseFile()
{
    // A cancelled dialog leaves the path box as it was.
    if (context_.gui.ShowDialog(file_page::OpenDialog))
        context_.gui.SetContent(file_page::PathBox, context_.gui.FileName(file_page::OpenDialog));
}

void FilePage::OpenFile(const Text& path)
{
    // Both places are set because encrypting and decrypting read the source from the path box but
    // build the proposed output name from the open dialog's file name.
    context_.gui.SetFileName(file_page::OpenDialog, path);
    context_.gui.SetContent(file_page::PathBox, path);
    if (!context_.data.FileExists(path))
        file_page::ShowStatus(context_.gui, file_messages::EncryptSourceMissing);
}

void FilePage::ShowPasswordHint()
{
    // The general hint is set first and replaced when the USB key box is ticked, so the later
    // caption wins.
    context_.gui.SetCaption(file_page::StatusLine, "加密邮件：双方需要约定密码，并使用相同密码加解密邮件。"_t);
    if (context_.gui.Checked(file_page::UsbKeyBox))
        context_.gui.SetCaption(file_page::StatusLine, "选择了U盘作为密码钥匙"_t);
}

} // namespace yc
