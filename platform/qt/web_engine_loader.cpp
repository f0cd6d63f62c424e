#include "platform/qt/web_engine_loader.h"

#include "platform/path.h"

#include <dlfcn.h>

#include <string>

namespace yc {

std::unique_ptr<WebEngine> loadWebEngine()
{
    // Beside the program (the build tree), or where the package puts it; both
    // found from the program's folder as the system reports the running file,
    // never from a path taken from the environment. Its bytes are used as they
    // are: a folder name that is no UTF-8 does not survive a QString. The module
    // stays loaded for the process's life.
    const std::string folder = runDirOsPath();
    if (folder.empty())
        return nullptr;
    for (const std::string& place : {folder + "/", folder + "/" YC_WEB_ENGINE_FROM_PROGRAM "/"}) {
        void* module = ::dlopen((place + WebEngineModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            continue;
        if (auto make = reinterpret_cast<MakeWebEngine*>(::dlsym(module, MakeWebEngineSymbol)))
            return std::unique_ptr<WebEngine>(make());
        ::dlclose(module);
    }
    return nullptr;
}

} // namespace yc
