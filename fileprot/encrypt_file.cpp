#include "fileprot/encrypt_file.h"

#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/protected_file.h"

namespace yc {
namespace {

using namespace yc::literals;

enum class EncryptOutcome { SourceUnreadable, WriteFailed, Written };

// Reads the whole source before the output is opened, so that an output naming
// the source itself replaces it and loses nothing.
EncryptOutcome encryptWholeFile(FilePageContext& page, const Text& source, const Text& output,
                                const Text& password)
{
    std::optional<Bytes> content = page.data.ReadWholeFile(source);
    if (!content)
        return EncryptOutcome::SourceUnreadable;
    return WriteProtectedFile(page.crypto, output, password, std::move(*content)) ? EncryptOutcome::Written
                                                                                     : EncryptOutcome::WriteFailed;
}

} // namespace

void EncryptChosenFile(FilePageContext& page)
{
    GuiRuntime& gui = page.gui;
    const Text password = gui.Content(file_page::PasswordBox);
    if (password.empty()) {
        gui.SetCaption(file_page::StatusLine, "加密：密码不能为空"_t);
        return;
    }
    if (password != gui.Content(file_page::ConfirmBox)) {
        gui.SetCaption(file_page::StatusLine, "加密：两次输入的密码不一致"_t);
        return;
    }
    gui.SetFileName(file_page::SaveDialog,
                    DefaultOutputPath(EncryptedDir(page.runDir), gui.FileName(file_page::OpenDialog)));
    gui.SetCaption(file_page::StatusLine, "加密：正在加密，请稍等..."_t);
    const Text source = gui.Content(file_page::PathBox);
    if (!page.data.FileExists(source)) {
        gui.SetCaption(file_page::StatusLine, "加密：指定文件不存在，未选择任何文件！"_t);
        return;
    }
    if (!gui.ShowDialog(file_page::SaveDialog))
        return;
    const Text output = gui.FileName(file_page::SaveDialog);

    EncryptOutcome outcome = EncryptOutcome::WriteFailed;
    gui.RunBusy([&] { outcome = encryptWholeFile(page, source, output, password); });
    switch (outcome) {
    case EncryptOutcome::SourceUnreadable:
        gui.SetCaption(file_page::StatusLine, "加密：读取源文件失败！"_t);
        break;
    case EncryptOutcome::WriteFailed:
        gui.SetCaption(file_page::StatusLine, "加密：创建加密文件失败！"_t);
        break;
    case EncryptOutcome::Written:
        gui.SetCaption(file_page::StatusLine, "加密：创建加密文件成功！"_t);
        break;
    }
}

} // namespace yc
