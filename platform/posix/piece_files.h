#pragma once
#include "platform/file_pieces.h"

#include <memory>
#include <string>

namespace yc {

// Null when the OS path is not a regular file that can be opened.
std::unique_ptr<PieceSource> OpenPieceSource(const std::string& osPath);
// Null when the target's folder cannot take a new file.
std::unique_ptr<PieceSink> CreatePieceSink(const std::string& osPath);

} // namespace yc
