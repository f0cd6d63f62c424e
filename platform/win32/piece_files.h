#pragma once
#include "platform/file_pieces.h"

#include <memory>
#include <string>

namespace yc {

// Null when the wide path is not a file that can be opened.
std::unique_ptr<PieceSource> OpenPieceSource(const std::wstring& path);
// Null when the target's folder cannot take a new file.
std::unique_ptr<PieceSink> CreatePieceSink(const std::wstring& path);

} // namespace yc
