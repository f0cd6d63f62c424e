#include "app/command_line.h"
#include "app/data_places.h"
#include "app/program.h"
#include "app/settings.h"
#include "app/wiring.h"
#include "platform/process.h"
#include "app/system_crypto_services.h"
#include "platform/ending_signals.h"
#include "platform/path.h"
#include "platform/system_data_services.h"
#include "platform/desktop_start.h"
#include "platform/qt/engine_notices.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/qt_shell.h"
#include "platform/posix/temporary_names.h"
#include "platform/udev/udev_device_info.h"

#include <string>
#include <vector>

// `yanchuan [--debug] [--] [PATH]`: a file or folder to open; help and the
// version are answered before anything needs a display. No environment
// variable is read by the program itself.
int main(int argc, char** argv)
{
    const yc::ProgramCommandLine line = yc::ReadProgramCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.request != yc::ProgramCommandLine::Request::Open)
        return yc::AnswerWithoutWindow(line);
    yc::KeepSecretsOutOfCoreDumps();
    yc::RemoveTemporaryNamesOnEndingSignals();
    yc::FailWritesPastTheFileSizeLimit();
    yc::Settings settings = yc::defaultSettings();
    settings.debugMessages = line.debug;
    if (!settings.debugMessages)
        yc::KeepBackEngineNotices();
    yc::QtApplication application;
    const yc::DesktopStart start = yc::ReadDesktopStart(line.path);
    settings.openPath = start.openPath;
    settings.userDataDir = start.userDataDir;
    settings.userDocumentsDir = start.userDocumentsDir;
    yc::QtDialogs dialogs;
    yc::QtShell shell(dialogs);
    yc::QtRuntime gui(dialogs, [&shell](const yc::Text& address) { shell.OpenUrl(address); });
    const yc::ScryptParams cost{settings.scryptLogN, settings.scryptR, settings.scryptP};
    yc::SystemDataServices data(std::nullopt, yc::KeyTableBytes(cost));
    yc::SystemCryptoServices crypto(cost, settings.folderHashIterations);
    yc::UdevDeviceInfo devices;
    yc::Wiring wiring({gui, shell, data, crypto, devices, settings, yc::ChooseDataPlaces(data, yc::runDir(), settings)});
    yc::RunProgram(gui, wiring.BuildHandlers());
    return 0;
}
