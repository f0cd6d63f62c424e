#include "platform/qt/web_engine_loader.h"

#include <QCoreApplication>
#include <QLibrary>

namespace yc {

std::unique_ptr<WebEngine> loadWebEngine()
{
    // The program's folder, as the system reports the running file: never a path
    // taken from the environment. The module stays loaded for the process's life.
    QLibrary module(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(WebEngineModuleName));
    auto make = reinterpret_cast<MakeWebEngine*>(module.resolve(MakeWebEngineSymbol));
    return std::unique_ptr<WebEngine>(make ? make() : nullptr);
}

} // namespace yc
