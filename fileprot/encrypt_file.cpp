#include "fileprot/encrypt_file.h"

#include "fileprot/file_messages.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/protected_file.h"

namespace yc {
namespace {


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
        file_page::ShowStatus(gui, file_messages::EncryptEmptyPassword);
        return;
    }
    if (password != gui.Content(file_page::ConfirmBox)) {
        file_page::ShowStatus(gui, file_messages::EncryptPasswordsDiffer);
        return;
    }
    gui.SetFileName(file_page::SaveDialog,
                    DefaultOutputPath(EncryptedDirForUse(page.data, page.outputFolders), gui.FileName(file_page::OpenDialog)));
    file_page::ShowStatus(gui, file_messages::EncryptWorking);
    const Text source = gui.Content(file_page::PathBox);
    if (!page.data.FileExists(source)) {
        file_page::ShowStatus(gui, file_messages::EncryptSourceMissing);
        return;
    }
    if (!gui.ShowDialog(file_page::SaveDialog))
        return;
    const Text output = gui.FileName(file_page::SaveDialog);

    EncryptOutcome outcome = EncryptOutcome::WriteFailed;
    gui.RunBusy([&] { outcome = encryptWholeFile(page, source, output, password); });
    switch (outcome) {
    case EncryptOutcome::SourceUnreadable:
        file_page::ShowStatus(gui, file_messages::EncryptSourceUnreadable);
        break;
    case EncryptOutcome::WriteFailed:
        file_page::ShowStatus(gui, file_messages::EncryptNotWritten);
        break;
    case EncryptOutcome::Written:
        file_page::ShowStatus(gui, file_messages::EncryptDone);
        break;
    }
}

} // namespace yc
