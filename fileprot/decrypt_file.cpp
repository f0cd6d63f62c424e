#include "fileprot/decrypt_file.h"

#include "fileprot/cipher_chain.h"
#include "fileprot/file_messages.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/output_folders.h"
#include "fileprot/protected_file.h"
#include "fileprot/protected_file_pieces.h"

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

enum class DecryptOutcome { PayloadRejected, SourceUnreadable, WriteFailed, Written };

// A payload within HeldWholeUpTo is checked in memory and kept there; a larger
// one is checked in pieces and read again, from the open stream, when it is
// decrypted.
struct Checked {
    ReadOutcome outcome = ReadOutcome::NotProtected;
    Bytes payload;
    std::unique_ptr<ProtectedStream> largePayload;
    PayloadHead head;
    std::function<bool(const Text& output)> safeToReplace;
};

Checked checkFile(FilePageContext& page, std::unique_ptr<ProtectedStream> stream, const Text& password,
                  std::uint64_t budget, const Progress& progress)
{
    Checked checked;
    checked.safeToReplace = stream->ReplacementCheck();
    stream->ReadAheadWhileKeying(HeldWholeUpTo(budget));
    checked.head = ReadPayloadHead(page.crypto, *stream, password);
    if (checked.head.outcome == ReadOutcome::Valid && checked.head.length > HeldWholeUpTo(budget)) {
        checked.outcome = ReadPayloadInPieces(page.crypto, *stream, checked.head, password, nullptr, {},
                                              PieceSizeFor(budget), progress)
                              .outcome;
        checked.largePayload = std::move(stream);
        return checked;
    }
    VerifyResult verified = ReadPayloadInMemory(page.crypto, std::move(stream), checked.head);
    checked.outcome = verified.outcome;
    checked.payload = std::move(verified.payload);
    progress(1.0);
    return checked;
}

DecryptOutcome decryptToFile(FilePageContext& page, Checked& checked, const Text& password, const Text& source,
                             const Text& output, std::uint64_t budget, const Progress& progress)
{
    const SourceCheck outputWanted = [&] { return checked.safeToReplace(output); };
    if (checked.largePayload) {
        std::unique_ptr<PieceSink> sink = page.data.CreatePieceSink(output);
        if (!sink)
            return DecryptOutcome::WriteFailed;
        if (!checked.largePayload->RewindBlock())
            return DecryptOutcome::PayloadRejected;
        const PiecesResult result = ReadPayloadInPieces(page.crypto, *checked.largePayload, checked.head, password,
                                                        sink.get(), outputWanted, PieceSizeFor(budget), progress);
        checked.largePayload->CloseStream();
        // A second reading that fails says nothing of the content: no tampering.
        // Nor does one that no longer authenticates a file the first reading
        // verified, and that was written since (it may not replace itself).
        const bool writtenSince = !checked.safeToReplace(source);
        if (result.outcome == ReadOutcome::Unreadable || (result.outcome != ReadOutcome::Valid && writtenSince))
            return DecryptOutcome::SourceUnreadable;
        if (result.outcome != ReadOutcome::Valid)
            return DecryptOutcome::PayloadRejected;
        return result.written ? DecryptOutcome::Written : DecryptOutcome::WriteFailed;
    }
    std::optional<Bytes> content = DecryptPayload(page.crypto, std::move(checked.payload), password);
    if (!content)
        return DecryptOutcome::PayloadRejected;
    progress(0.5);
    if (!page.data.WriteWholeFile(output, *content, outputWanted))
        return outputWanted() ? DecryptOutcome::WriteFailed : DecryptOutcome::SourceUnreadable;
    progress(1.0);
    return DecryptOutcome::Written;
}

} // namespace

void DecryptChosenFile(FilePageContext& page)
{
    GuiRuntime& gui = page.gui;
    const Text password = gui.Content(file_page::PasswordBox);
    const Text source = gui.Content(file_page::PathBox);
    std::unique_ptr<ProtectedStream> stream = OpenProtectedFile(page.crypto, source, password);
    gui.SetFileName(file_page::SaveDialog,
                    DefaultOutputPath(DecryptedDirForUse(page.data, page.outputFolders), gui.FileName(file_page::OpenDialog)));
    file_page::ShowStatus(gui, file_messages::DecryptWorking);
    if (!stream) {
        file_page::ShowStatus(gui, file_messages::DecryptCannotOpen);
        return;
    }

    const std::uint64_t budget = page.data.MemoryBudget();
    const Progress progress = [&gui](double fraction) { gui.ReportProgress(fraction); };
    Checked checked;
    gui.RunBusy([&] { checked = checkFile(page, std::move(stream), password, budget, progress); });
    if (checked.outcome != ReadOutcome::Valid) {
        file_page::ShowStatus(gui, verifyFailureMessage(checked.outcome));
        return;
    }
    if (!gui.ShowDialog(file_page::SaveDialog))
        return;
    const Text output = gui.FileName(file_page::SaveDialog);

    DecryptOutcome outcome = DecryptOutcome::WriteFailed;
    gui.RunBusy([&] { outcome = decryptToFile(page, checked, password, source, output, budget, progress); });
    switch (outcome) {
    case DecryptOutcome::PayloadRejected:
        // The digests matched, yet a cipher pass refused the payload: it was not
        // made by this password's chain.
        file_page::ShowStatus(gui, file_messages::DecryptTampered);
        break;
    case DecryptOutcome::SourceUnreadable:
        file_page::ShowStatus(gui, file_messages::DecryptCannotOpen);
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
