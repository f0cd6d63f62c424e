#pragma once
#include "platform/qt/web_engine.h"

#include <memory>

namespace yc {

// Loads the web engine module from the program's own folder and makes its engine;
// null when the module is missing or is not ours.
std::unique_ptr<WebEngine> loadWebEngine();

} // namespace yc
