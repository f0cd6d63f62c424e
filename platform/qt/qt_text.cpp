#include "platform/qt/qt_text.h"

#include "platform/path.h"
#include "platform/secure_wipe.h"

#include <QByteArray>

#include <string>
#include <string_view>

namespace yc {

// The boxes' texts include passwords and the USB key: the UTF-8 copies made on
// the way are wiped before they are freed.

QString toQString(const Text& text)
{
    std::string utf8 = text.toUtf8();
    QString converted = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    secureWipe(utf8.data(), utf8.capacity());
    return converted;
}

Text fromQString(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    Text converted = Text::fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    secureWipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return converted;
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
