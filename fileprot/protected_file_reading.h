#pragma once
#include "fileprot/file_result.h"
#include "fileprot/protected_file.h"
#include "fileprot/work_plan.h"
#include "format/stream_keys.h"
#include "format/stream_reader.h"
#include "platform/crypto_services.h"
#include "platform/data_services.h"

#include <memory>
#include <optional>

namespace yc {

// Decrypting a protected file: the checks, then the output, with room between
// the two to choose the output. Whether the payload is held whole or read in
// pieces is decided once, by the plan, when the payload's size is read: held,
// it stays in memory from the check to the output; in pieces, it is checked in
// pieces and read again, from the file still open, when it is decrypted. An
// output that would replace the source takes its place only while the source
// is still the version read.
// A reading is used once: Check then DecryptTo, or CheckAndDecryptTo, or
// Verify; a call out of that order gives SourceUnreadable and writes nothing.
class ProtectedFileReading {
public:
    // Opens `source`; its key is derived from here on.
    ProtectedFileReading(CryptoServices& crypto, DataServices& data, const Text& source, const Text& password,
                         const WorkPlan& plan);
    ProtectedFileReading(const ProtectedFileReading&) = delete;
    ProtectedFileReading& operator=(const ProtectedFileReading&) = delete;

    // Magic, password digest, then every chunk and the stored digest. Progress
    // ends at 1 when Done.
    FileResult Check(const Progress& progress);
    // After Check gave Done: undoes the chain into `output`.
    FileResult DecryptTo(const Text& output, const Progress& progress);
    // Check and DecryptTo in one, for an output known from the start: a large
    // payload is read once.
    FileResult CheckAndDecryptTo(const Text& output, const Progress& progress);
    // CheckAndDecryptTo into nothing: Done only for a file that decrypts.
    FileResult Verify(const Progress& progress);

private:
    enum class Step { Opened, Checked, Used };

    bool Begin(Step expected);
    FileResult ReadHead();
    FileResult HoldPayload();
    FileResult ReadPieces(PieceSink* output, const MayReplace& mayReplace, const Progress& progress);
    FileResult DecryptHeldTo(const Text& output, const Progress& progress);
    bool SetAsideRoomEarly(PieceSink& sink);
    FileResult WithoutRoom();
    MayReplace MayReplaceAt(const Text& output) const;

    CryptoServices& crypto_;
    DataServices& data_;
    const Text source_;
    const Text password_;
    const WorkPlan plan_;
    format::Engine engine_;
    std::unique_ptr<PieceSource> stored_;
    format::StreamOpening opening_;
    std::optional<format::KeyDerivation> keys_;
    std::optional<format::StreamReader> reader_;
    PayloadHead head_;
    bool inPieces_ = false;
    Step step_ = Step::Opened;
    Bytes payload_;  // held whole, after Check
};

} // namespace yc
