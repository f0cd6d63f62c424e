#include "platform/qt/qt_text.h"

namespace yc {

QString toQString(const Text& text)
{
    return QString::fromStdString(text.toUtf8());
}

Text fromQString(const QString& text)
{
    return Text::fromUtf8(text.toStdString());
}

QString displayedCaption(const Text& caption)
{
    return toQString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace yc
