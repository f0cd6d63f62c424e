#include "fileprot/encrypt_file.h"

#include "fileprot/file_messages.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/protected_file.h"
#include "fileprot/protected_file_pieces.h"

namespace yc {
namespace {


enum class EncryptOutcome { SourceUnreadable, WriteFailed, Written };

// A source within the memory budget is read whole while the output's key is
// derived; a larger one is read in pieces. Either way the output replaces its
// target only at the end, so an output naming the source itself loses nothing.
EncryptOutcome encryptFile(FilePageContext& page, const Text& source, const Text& output, const Text& password)
{
    const std::uint64_t budget = page.data.MemoryBudget();
    const Progress progress = [&page](double fraction) { page.gui.ReportProgress(fraction); };
    std::unique_ptr<PieceSource> pieces = page.data.OpenPieceSource(source);
    if (pieces && pieces->Size() > budget) {
        switch (WriteProtectedFileInPieces(page.crypto, *pieces, output, password, PieceSizeFor(budget), progress)) {
        case FileWritten::Written: return EncryptOutcome::Written;
        case FileWritten::SourceUnreadable: return EncryptOutcome::SourceUnreadable;
        case FileWritten::NotWritten: break;
        }
        return EncryptOutcome::WriteFailed;
    }
    pieces.reset();
    const FileWritten written = WriteProtectedFileReading(page.crypto, output, password, [&] {
        std::optional<Bytes> content = page.data.ReadWholeFile(source);
        if (content)
            progress(0.25);
        return content;
    });
    switch (written) {
    case FileWritten::Written: progress(1.0); return EncryptOutcome::Written;
    case FileWritten::SourceUnreadable: return EncryptOutcome::SourceUnreadable;
    case FileWritten::NotWritten: break;
    }
    return EncryptOutcome::WriteFailed;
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
    gui.RunBusy([&] { outcome = encryptFile(page, source, output, password); });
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
