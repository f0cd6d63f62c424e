#include "app/data_places.h"
#include "app/program.h"
#include "app/settings.h"
#include "app/wiring.h"
#include "platform/process.h"
#include "app/openssl_crypto_services.h"
#include "platform/ending_signals.h"
#include "platform/path.h"
#include "platform/posix/posix_data_services.h"
#include "platform/qt/desktop_start.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/qt_shell.h"
#include "platform/posix/temporary_names.h"
#include "platform/udev/udev_device_info.h"

// `yanchuan [PATH]`: the one argument read is a file or folder to open. No
// environment variable is read by the program itself.
int main(int argc, char** argv)
{
    yc::KeepSecretsOutOfCoreDumps();
    yc::RemoveTemporaryNamesOnEndingSignals();
    yc::FailWritesPastTheFileSizeLimit();
    yc::QtApplication application;
    const yc::DesktopStart start = yc::ReadDesktopStart(argc, argv);
    yc::Settings settings = yc::defaultSettings();
    settings.openPath = start.openPath;
    settings.userDataDir = start.userDataDir;
    settings.userDocumentsDir = start.userDocumentsDir;
    yc::QtDialogs dialogs;
    yc::QtShell shell(dialogs);
    yc::QtRuntime gui(dialogs, [&shell](const yc::Text& address) { shell.OpenUrl(address); });
    const yc::ScryptParams cost{settings.scryptLogN, settings.scryptR, settings.scryptP};
    yc::PosixDataServices data(std::nullopt, yc::KeyTableBytes(cost));
    yc::OpenSslCryptoServices crypto(cost, settings.folderHashIterations);
    yc::UdevDeviceInfo devices;
    yc::Wiring wiring({gui, shell, data, crypto, devices, settings, yc::ChooseDataPlaces(data, yc::runDir(), settings)});
    yc::RunProgram(gui, wiring.BuildHandlers());
    return 0;
}
