#include "app/command_line.h"
#include "app/desktop_program.h"
#include "platform/process.h"
#include "platform/setupapi/setupapi_device_info.h"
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
    const yc::DesktopStart start = yc::ReadDesktopStart(line.path);
    yc::Win32Dialogs dialogs;
    yc::Win32Shell shell(dialogs);
    yc::Win32Runtime gui(dialogs, [&shell](const yc::Text& address) { shell.OpenUrl(address); });
    yc::SetupApiDeviceInfo devices;
    yc::RunDesktopProgram(gui, shell, devices, yc::defaultSettings(), start);
    return 0;
}
