#include "app/command_line.h"
#include "app/desktop_program.h"
#include "app/settings.h"
#include "platform/process.h"
#include "platform/ending_signals.h"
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
    yc::QtDialogs dialogs;
    yc::QtShell shell(dialogs);
    yc::QtRuntime gui(dialogs, [&shell](const yc::Text& address) { shell.OpenUrl(address); });
    yc::UdevDeviceInfo devices;
    yc::RunDesktopProgram(gui, shell, devices, settings, start);
    return 0;
}
