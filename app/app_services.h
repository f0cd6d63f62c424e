#pragma once
#include "app/settings.h"
#include "platform/crypto_services.h"
#include "platform/data_services.h"
#include "platform/device_info.h"
#include "platform/gui_runtime.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace yc {

// Everything the handlers of the program are built on; the program passes the real
// services, tests their own.
struct AppServices {
    GuiRuntime& gui;
    Shell& shell;
    DataServices& data;
    CryptoServices& crypto;
    DeviceInfoApi& devices;
    const Settings& settings;
    Text runDir;  // the program's own folder: output folders, the password file
};

} // namespace yc
