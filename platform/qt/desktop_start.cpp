#include "platform/qt/desktop_start.h"

#include "platform/qt/qt_text.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace yc {
namespace {

// The argument as an absolute path to what the system would open: its folder
// as the kernel resolves it ("link/.." is where the link leads, not the link's
// folder), its own name as given, so a link is opened as a link.
QString openedPath(const QString& argument)
{
    QString path = QDir::isAbsolutePath(argument) ? argument : QDir::currentPath() + QLatin1Char('/') + argument;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const bool folderStep = name == QLatin1String(".") || name == QLatin1String("..");
    // The kernel's own reading; Qt's path classes take ".." off by the text.
    const QByteArray toResolve = QFile::encodeName(folderStep ? path : path.left(std::max<qsizetype>(slash, 1)));
    char resolved[PATH_MAX];
    if (!::realpath(toResolve.constData(), resolved))  // nothing there: the page names it missing
        return QDir::cleanPath(path);
    const QString folder = QFile::decodeName(resolved);
    if (folderStep)
        return folder;
    return (folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) + name;
}

// A place Qt reports, only as an absolute path a Text names: the XDG rules
// ignore a relative one, and a "\" would name another folder. Empty otherwise.
Text usablePlace(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return pathFromQString(QDir::cleanPath(path)).value_or(Text{});
}

} // namespace

DesktopStart ReadDesktopStart(int argc, char** argv)
{
    DesktopStart start;
    if (argc > 1 && argv[1][0] != '\0')
        start.openPath = pathFromQString(openedPath(QString::fromLocal8Bit(argv[1]))).value_or(Text{});
    start.userDataDir = usablePlace(QStandardPaths::AppDataLocation);
    start.userDocumentsDir = usablePlace(QStandardPaths::DocumentsLocation);
    return start;
}

} // namespace yc
