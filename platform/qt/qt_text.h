#pragma once
#include "platform/text.h"

#include <QString>

namespace yc {

// Text (GB18030) <-> QString, the one place where the two meet.
QString toQString(const Text& text);
Text fromQString(const QString& text);
// How a caption is shown: the system writes a line break as "\r\n".
QString displayedCaption(const Text& caption);

} // namespace yc
