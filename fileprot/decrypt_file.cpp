#include "fileprot/decrypt_file.h"

#include "fileprot/file_messages.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/protected_file_reading.h"

#include <optional>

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

} // namespace

void DecryptChosenFile(FilePageContext& page)
{
    GuiRuntime& gui = page.gui;
    const Text password = gui.Content(file_page::PasswordBox);
    // Work that cannot fit in the memory left, its key derivation included,
    // fails as a read does, before anything is taken.
    const std::optional<std::uint64_t> budget = page.data.MemoryBudget();
    std::optional<ProtectedFileReading> reading;
    if (budget)
        reading.emplace(page.crypto, page.data, gui.Content(file_page::PathBox), password, *budget);
    gui.SetFileName(file_page::SaveDialog,
                    DefaultOutputPath(DecryptedDirForUse(page.data, page.outputFolders), gui.FileName(file_page::OpenDialog)));
    file_page::ShowStatus(gui, file_messages::DecryptWorking);
    if (!reading) {
        file_page::ShowStatus(gui, file_messages::DecryptCannotOpen);
        return;
    }

    const Progress progress = [&gui](double fraction) { gui.ReportProgress(fraction); };
    ReadOutcome checked = ReadOutcome::Unreadable;
    gui.RunBusy([&] { checked = reading->Check(progress); });
    if (checked != ReadOutcome::Valid) {
        file_page::ShowStatus(gui, verifyFailureMessage(checked));
        return;
    }
    if (!gui.ShowDialog(file_page::SaveDialog))
        return;
    const Text output = gui.FileName(file_page::SaveDialog);

    ReadResult result;
    gui.RunBusy([&] { result = reading->DecryptTo(output, progress); });
    if (result.outcome != ReadOutcome::Valid)
        // Tampered here: the digests matched, yet a cipher pass refused the
        // payload, which this password's chain did not make. Unreadable: the
        // second reading failed, or the file was written since the first.
        file_page::ShowStatus(gui, verifyFailureMessage(result.outcome));
    else
        file_page::ShowStatus(gui, result.written ? file_messages::DecryptDone : file_messages::DecryptNotWritten);
}

} // namespace yc
