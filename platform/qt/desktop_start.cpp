#include "platform/desktop_start.h"

#include "platform/posix/opened_path.h"
#include "platform/path.h"
#include "platform/qt/qt_text.h"

#include <QDir>
#include <QStandardPaths>

namespace yc {
namespace {

// A place Qt reports, used only as an absolute path a Text names: a relative
// one (which the XDG rules call invalid) would move with the working folder, and
// a "\" would name another folder. Empty, unknown, otherwise.
Text usablePlace(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return pathFromQString(QDir::cleanPath(path)).value_or(Text{});
}

} // namespace

DesktopStart ReadDesktopStart(const std::optional<std::string>& path)
{
    DesktopStart start;
    if (path)
        start.openPath = textOfOsPath(OpenedPath(*path)).value_or(Text{});
    start.userDataDir = usablePlace(QStandardPaths::AppDataLocation);
    start.userDocumentsDir = usablePlace(QStandardPaths::DocumentsLocation);
    return start;
}

} // namespace yc
