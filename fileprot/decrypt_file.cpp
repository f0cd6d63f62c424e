#include "fileprot/decrypt_file.h"

#include "fileprot/cipher_chain.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/protected_file.h"

namespace yc {
namespace {

using namespace yc::literals;

Text verifyFailureMessage(ReadOutcome outcome)
{
    switch (outcome) {
    case ReadOutcome::NotProtected:
        return "解密：指定文件不是加密文件！"_t;
    case ReadOutcome::WrongPassword:
        return "解密：不正确的密码！"_t;
    case ReadOutcome::Tampered:
    case ReadOutcome::Valid:
        break;
    }
    return "解密：文件已经被非法篡改！"_t;
}

enum class DecryptOutcome { PayloadRejected, WriteFailed, Written };

DecryptOutcome decryptToFile(FilePageContext& page, Bytes payload, const Text& password, const Text& output)
{
    std::optional<Bytes> content = DecryptPayload(page.crypto, std::move(payload), password);
    if (!content)
        return DecryptOutcome::PayloadRejected;
    return page.data.WriteWholeFile(output, *content) ? DecryptOutcome::Written : DecryptOutcome::WriteFailed;
}

} // namespace

void DecryptChosenFile(FilePageContext& page)
{
    GuiRuntime& gui = page.gui;
    const Text password = gui.Content(file_page::PasswordBox);
    std::unique_ptr<ProtectedStream> stream =
        OpenProtectedFile(page.crypto, gui.Content(file_page::PathBox), password);
    gui.SetFileName(file_page::SaveDialog,
                    DefaultOutputPath(DecryptedDir(page.runDir), gui.FileName(file_page::OpenDialog)));
    gui.SetCaption(file_page::StatusLine, "解密：正在解密，请稍等..."_t);
    if (!stream) {
        gui.SetCaption(file_page::StatusLine, "解密：打开指定加密文件失败，未选择任何文件！"_t);
        return;
    }

    VerifyResult verified;
    gui.RunBusy([&] { verified = VerifyProtectedFile(page.crypto, std::move(stream), password); });
    if (verified.outcome != ReadOutcome::Valid) {
        gui.SetCaption(file_page::StatusLine, verifyFailureMessage(verified.outcome));
        return;
    }
    if (!gui.ShowDialog(file_page::SaveDialog))
        return;
    const Text output = gui.FileName(file_page::SaveDialog);

    DecryptOutcome outcome = DecryptOutcome::WriteFailed;
    gui.RunBusy([&] { outcome = decryptToFile(page, std::move(verified.payload), password, output); });
    switch (outcome) {
    case DecryptOutcome::PayloadRejected:
        // The digests matched, yet a cipher pass refused the payload: it was not
        // made by this password's chain.
        gui.SetCaption(file_page::StatusLine, "解密：文件已经被非法篡改！"_t);
        break;
    case DecryptOutcome::WriteFailed:
        gui.SetCaption(file_page::StatusLine, "解密：创建解密文件失败！"_t);
        break;
    case DecryptOutcome::Written:
        gui.SetCaption(file_page::StatusLine, "解密：创建解密文件成功！"_t);
        break;
    }
}

} // namespace yc
