#include "app/program.h"
#include "app/settings.h"
#include "app/wiring.h"
#include "platform/core_dumps.h"
#include "platform/crypto/openssl_crypto_services.h"
#include "platform/path.h"
#include "platform/posix/posix_data_services.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/qt_shell.h"
#include "platform/udev/udev_device_info.h"

// The program takes no arguments and reads no environment variables.
int main()
{
    yc::KeepSecretsOutOfCoreDumps();
    yc::QtApplication application;
    const yc::Settings settings = yc::defaultSettings();
    yc::QtDialogs dialogs;
    yc::QtRuntime gui(dialogs);
    yc::QtShell shell(dialogs);
    yc::PosixDataServices data;
    yc::OpenSslCryptoServices crypto({settings.scryptLogN, settings.scryptR, settings.scryptP},
                                     settings.folderHashIterations);
    yc::UdevDeviceInfo devices;
    yc::Wiring wiring({gui, shell, data, crypto, devices, settings, yc::runDir()});
    yc::RunProgram(gui, wiring.BuildHandlers());
    return 0;
}
