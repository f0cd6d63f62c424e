#include "platform/qt/desktop_start.h"

#include "platform/path.h"
#include "platform/qt/qt_text.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace yc {
namespace {

// The argument, bytes as given, as an absolute path to what the system would
// open: its folder as the kernel resolves it ("link/.." is where the link leads,
// not the link's folder), its own name as given, so a link is opened as a link.
// Where the folder cannot be resolved, the path stays as written and names
// nothing, as it names nothing for the system.
std::string openedPath(const std::string& argument)
{
    std::string path = argument;
    if (path.front() != '/') {
        char working[PATH_MAX];
        if (!::getcwd(working, sizeof working))
            return path;
        path = std::string(working) + "/" + path;
    }
    const bool namesAFolder = path.size() > 1 && path.back() == '/';
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    const bool folderStep = name == "." || name == "..";
    char resolved[PATH_MAX];
    if (!::realpath((folderStep ? path : path.substr(0, std::max<std::size_t>(slash, 1))).c_str(), resolved))
        return namesAFolder ? path + "/" : path;
    const std::string folder = resolved;
    if (folderStep)
        return folder;
    const std::string opened = (folder == "/" ? folder : folder + "/") + name;
    struct stat info {};
    // "file.txt/" names no file: kept so, it names nothing.
    if (namesAFolder && (::stat(opened.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
        return opened + "/";
    return opened;
}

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

DesktopStart ReadDesktopStart(int argc, char** argv)
{
    DesktopStart start;
    if (argc > 1 && argv[1][0] != '\0')
        start.openPath = textOfOsPath(openedPath(argv[1])).value_or(Text{});
    start.userDataDir = usablePlace(QStandardPaths::AppDataLocation);
    start.userDocumentsDir = usablePlace(QStandardPaths::DocumentsLocation);
    return start;
}

} // namespace yc
