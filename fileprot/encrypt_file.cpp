#include "fileprot/encrypt_file.h"

#include "fileprot/file_messages.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/file_encryption.h"

#include <optional>

namespace yc {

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

    FileResult result = FileResult::NotWritten;
    // A source within the memory budget is read whole while the output's key is
    // derived; a larger one is read in pieces. Either way the output replaces
    // its target only at the end, so an output naming the source loses nothing.
    // Work that cannot fit in the memory left fails as a read does.
    gui.RunBusy([&] {
        const std::optional<std::uint64_t> budget = page.data.MemoryBudget();
        result = !budget ? FileResult::SourceUnreadable
                         : ProtectFile(page.crypto, page.data, source, output, password, WorkPlan::ForBudget(*budget),
                                       [&gui](double fraction) { gui.ReportProgress(fraction); });
    });
    switch (result) {
    case FileResult::SourceUnreadable:
        // It may have gone while the save dialog was open: then it is missing.
        file_page::ShowStatus(gui, page.data.FileExists(source) ? file_messages::EncryptSourceUnreadable
                                                                 : file_messages::EncryptSourceMissing);
        break;
    case FileResult::Done:
        file_page::ShowStatus(gui, file_messages::EncryptDone);
        break;
    default:
        file_page::ShowStatus(gui, file_messages::EncryptNotWritten);
        break;
    }
}

} // namespace yc
