#pragma once
#include "fileprot/file_result.h"
#include "fileprot/work_plan.h"
#include "platform/bytes.h"
#include "platform/crypto_services.h"
#include "platform/data_services.h"
#include "platform/file_pieces.h"
#include "platform/text.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace yc {

// Gives the whole content; nothing when it cannot be read or holds more than
// `atMost` bytes (a file that grows while it is read, or reports less than it holds).
using BoundedContentReader = std::function<std::optional<Bytes>(std::uint64_t atMost)>;

// Protects the open `source` into `sink`, held whole (read by `readWhole` while
// the stream's key is derived) or in pieces (four readings of the source), as
// `plan` has it for the source's size. A source that changed while it was
// read, or before the output takes its place, counts as unreadable, and the
// sink is then never committed. Progress ends at 1 on success.
FileResult ProtectSource(CryptoServices& crypto, PieceSource& source, const BoundedContentReader& readWhole,
                         PieceSink& sink, const Text& password, const WorkPlan& plan, const Progress& progress);

// ProtectSource for a file of `data`'s, named `source`, into a new file at
// `output`; a source that cannot be opened is unreadable before anything starts.
FileResult ProtectFile(CryptoServices& crypto, DataServices& data, const Text& source, const Text& output,
                       const Text& password, const WorkPlan& plan, const Progress& progress);

// A content already in memory, protected into a file at `path`: true only
// when the complete file is in place.
bool WriteProtectedFile(CryptoServices& crypto, DataServices& data, const Text& path, const Text& password,
                        Bytes content);

} // namespace yc
