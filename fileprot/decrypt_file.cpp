#include "fileprot/decrypt_file.h"

#include "fileprot/file_messages.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/protected_file_reading.h"

#include <optional>

namespace yc {
namespace {

const char* MessageOf(FileResult result)
{
    switch (result) {
    case FileResult::Done:
        return file_messages::DecryptDone;
    case FileResult::NotProtected:
        return file_messages::DecryptNotProtected;
    case FileResult::WrongPassword:
        return file_messages::DecryptWrongPassword;
    case FileResult::SourceUnreadable:
        return file_messages::DecryptCannotOpen;
    case FileResult::NotWritten:
        return file_messages::DecryptNotWritten;
    case FileResult::Tampered:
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
        reading.emplace(page.crypto, page.data, gui.Content(file_page::PathBox), password,
                        WorkPlan::ForBudget(*budget));
    gui.SetFileName(file_page::SaveDialog,
                    DefaultOutputPath(DecryptedDirForUse(page.data, page.outputFolders), gui.FileName(file_page::OpenDialog)));
    file_page::ShowStatus(gui, file_messages::DecryptWorking);
    if (!reading) {
        file_page::ShowStatus(gui, file_messages::DecryptCannotOpen);
        return;
    }

    const Progress progress = [&gui](double fraction) { gui.ReportProgress(fraction); };
    FileResult checked = FileResult::SourceUnreadable;
    gui.RunBusy([&] { checked = reading->Check(progress); });
    if (checked != FileResult::Done) {
        file_page::ShowStatus(gui, MessageOf(checked));
        return;
    }
    if (!gui.ShowDialog(file_page::SaveDialog))
        return;
    const Text output = gui.FileName(file_page::SaveDialog);

    FileResult result = FileResult::SourceUnreadable;
    gui.RunBusy([&] { result = reading->DecryptTo(output, progress); });
    // Tampered here: the digests matched, yet a cipher pass refused the
    // payload, which this password's chain did not make. SourceUnreadable:
    // the second reading failed, or the file was written since the first.
    file_page::ShowStatus(gui, MessageOf(result));
}

} // namespace yc
