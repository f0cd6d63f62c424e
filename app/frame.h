#pragma once
#include "app/settings.h"
#include "forms/form.h"
#include "platform/gui_runtime.h"
#include "platform/shell.h"

namespace yc {

namespace frame {
inline const ControlRef MinimizeButton{forms::MainWindowName, "启动窗口最小化按钮"};
inline const ControlRef CloseButton{forms::MainWindowName, "启动窗口关闭按钮"};
inline const ControlRef FileTab{forms::MainWindowName, "主选项1"};
inline const ControlRef FolderTab{forms::MainWindowName, "主选项2"};
inline const ControlRef LogoButton{forms::MainWindowName, "图形按钮3"};
inline const ControlRef FilePage{forms::MainWindowName, "主选项1窗口"};
inline const ControlRef FolderPage{forms::MainWindowName, "主选项2窗口"};
inline const ControlRef WebPanel{forms::MainWindowName, "首页超文本浏览框"};
inline const ControlRef CloakButton{forms::MainWindowName, "加密文件夹"};
inline const ControlRef RestoreButton{forms::MainWindowName, "恢复文件夹"};
} // namespace frame

// What the two tabs do; also used when a path opened from outside brings a page forward.
void ShowFilePage(GuiRuntime& gui);
void ShowFolderPage(GuiRuntime& gui);

// The main window's frame: preparing the pages when the window is created, the
// title strip's buttons, the two tabs and the logo. Its handlers refer to it, so it
// lives as long as the runtime may call them. `whenReady`, if given, runs at the
// end of the main window's Created, once the pages are prepared.
class Frame {
public:
    Frame(GuiRuntime& gui, Shell& shell, const Settings& settings, Handler whenReady = {});
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void Install(HandlerTable& handlers);

private:
    void Created();

    GuiRuntime& gui_;
    Shell& shell_;
    const Settings& settings_;
    Handler whenReady_;
};

} // namespace yc
