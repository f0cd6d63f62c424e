#include "platform/qt/web_engine_loader.h"

#include <QCoreApplication>
#include <QLibrary>

namespace yc {

std::unique_ptr<WebEngine> loadWebEngine()
{
    // Beside the program (the build tree), or where the package puts it; both
    // found from the program's folder as the system reports the running file,
    // never from a path taken from the environment. The module stays loaded for
    // the process's life.
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    for (const QString& place : {folder, folder + QLatin1String(WebEngineInstalledFolder)}) {
        QLibrary module(place + QLatin1String(WebEngineModuleName));
        if (auto make = reinterpret_cast<MakeWebEngine*>(module.resolve(MakeWebEngineSymbol)))
            return std::unique_ptr<WebEngine>(make());
    }
    return nullptr;
}

} // namespace yc
