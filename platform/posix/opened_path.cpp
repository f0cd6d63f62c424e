#include "platform/posix/opened_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace yc {

std::string OpenedPath(const std::string& argument)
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

} // namespace yc
