#include "fileprot/decrypt_file.h"

#include "fileprot/cipher_chain.h"
#include "fileprot/file_messages.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/protected_file.h"

namespace yc {
namespace {


const char* verifyFailureMessage(ReadOutcome outcome)
{
    switch (outcome) {
    case ReadOutcome::NotProtected:
        return file_messages::DecryptNotProtected;
    case ReadOutcome::WrongPassword:
        return file_messages::DecryptWrongPassword;
    case ReadOutcome::Unreadable:
        return file_messages::DecryptCannotOpen;
    case ReadOutcome::Tampered:
    case ReadOutcome::Valid:
        break;
    }
    return file_messages::DecryptTampered;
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
    file_page::ShowStatus(gui, file_messages::DecryptWorking);
    if (!stream) {
        file_page::ShowStatus(gui, file_messages::DecryptCannotOpen);
        return;
    }

    VerifyResult verified;
    gui.RunBusy([&] { verified = VerifyProtectedFile(page.crypto, std::move(stream), password); });
    if (verified.outcome != ReadOutcome::Valid) {
        file_page::ShowStatus(gui, verifyFailureMessage(verified.outcome));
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
        file_page::ShowStatus(gui, file_messages::DecryptTampered);
        break;
    case DecryptOutcome::WriteFailed:
        file_page::ShowStatus(gui, file_messages::DecryptNotWritten);
        break;
    case DecryptOutcome::Written:
        file_page::ShowStatus(gui, file_messages::DecryptDone);
        break;
    }
}

} // namespace yc
