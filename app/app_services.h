#pragma once
#include "app/data_places.h"
#include "app/settings.h"
#include "platform/crypto_services.h"
#include "platform/data_services.h"
#include "platform/device_info.h"
#include "platform/gui_runtime.h"
#include "platform/shell.h"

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
    DataPlaces places;  // the password file and the output folders
};

} // namespace yc
