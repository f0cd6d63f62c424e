#include "platform/qt/qt_text.h"

#include "platform/path.h"

namespace yc {

QString toQString(const Text& text)
{
    return QString::fromStdString(text.toUtf8());
}

Text fromQString(const QString& text)
{
    return Text::fromUtf8(text.toStdString());
}

std::optional<Text> pathFromQString(const QString& path)
{
    return textOfOsPath(path.toStdString());
}

QString displayedCaption(const Text& caption)
{
    return toQString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace yc
