#include "app/command_line.h"
#include "app/data_places.h"
#include "app/program.h"
#include "app/settings.h"
#include "app/system_crypto_services.h"
#include "app/wiring.h"
#include "platform/desktop_start.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/setupapi/setupapi_device_info.h"
#include "platform/system_data_services.h"
#include "platform/win32/gui/win32_dialogs.h"
#include "platform/win32/gui/win32_runtime.h"
#include "platform/win32/program_arguments.h"
#include "platform/win32/win32_shell.h"

#include <windows.h>

#include <cstdio>

namespace {

// A program of the window subsystem has no console of its own: help, the
// version and a mistake go to the console it was started from, unless its
// output was handed a file or pipe.
void AnswerOnTheStartingConsole()
{
    if (GetStdHandle(STD_OUTPUT_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

} // namespace

// `yanchuan.exe [--] [PATH]`: a file or folder to open, as Explorer's
// "用砚川加密打开" and open-with pass it.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const yc::ProgramCommandLine line = yc::ReadProgramCommandLine(yc::ProgramArguments());
    if (line.request != yc::ProgramCommandLine::Request::Open) {
        AnswerOnTheStartingConsole();
        return yc::AnswerWithoutWindow(line);
    }
    yc::KeepSecretsOutOfCoreDumps();
    yc::Settings settings = yc::defaultSettings();
    const yc::DesktopStart start = yc::ReadDesktopStart(line.path);
    settings.openPath = start.openPath;
    settings.userDataDir = start.userDataDir;
    settings.userDocumentsDir = start.userDocumentsDir;
    yc::Win32Dialogs dialogs;
    yc::Win32Shell shell(dialogs);
    yc::Win32Runtime gui(dialogs, [&shell](const yc::Text& address) { shell.OpenUrl(address); });
    const yc::ScryptParams cost{settings.scryptLogN, settings.scryptR, settings.scryptP};
    yc::SystemDataServices data(std::nullopt, yc::KeyTableBytes(cost));
    yc::SystemCryptoServices crypto(cost, settings.folderHashIterations);
    yc::SetupApiDeviceInfo devices;
    yc::Wiring wiring({gui, shell, data, crypto, devices, settings, yc::ChooseDataPlaces(data, yc::runDir(), settings)});
    yc::RunProgram(gui, wiring.BuildHandlers());
    return 0;
}
