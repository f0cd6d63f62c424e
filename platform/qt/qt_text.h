#pragma once
#include <optional>
#include "platform/text.h"

#include <QString>

namespace yc {

// Text (GB18030) <-> QString, the one place where the two meet.
QString toQString(const Text& text);
Text fromQString(const QString& text);
// A path the user chose or dropped, when a Text names that same file; see textOfOsPath.
std::optional<Text> pathFromQString(const QString& path);
// How a caption is shown: the system writes a line break as "\r\n".
QString displayedCaption(const Text& caption);

} // namespace yc
