#include "platform/qt/desktop_start.h"

#include "platform/qt/qt_text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace yc {

DesktopStart ReadDesktopStart(int argc, char** argv)
{
    DesktopStart start;
    if (argc > 1 && argv[1][0] != '\0')
        start.openPath = pathFromQString(QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()))
                             .value_or(Text{});
    start.userDataDir = fromQString(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    start.userDocumentsDir = fromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return start;
}

} // namespace yc
