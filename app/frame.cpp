#include "app/frame.h"

namespace yc {

Frame::Frame(GuiRuntime& gui, Shell& shell, const Settings& settings, Handler whenReady)
    : gui_(gui), shell_(shell), settings_(settings), whenReady_(std::move(whenReady))
{
}

void Frame::Install(HandlerTable& handlers)
{
    handlers.OnWindow(forms::MainWindowName, Event::Created, [this] { Created(); });
    handlers.On(frame::MinimizeButton, Event::Clicked,
                [this] { gui_.SetWindowState(forms::MainWindowName, WindowState::Minimized); });
    handlers.On(frame::CloseButton, Event::Clicked, [this] { gui_.Destroy(forms::MainWindowName); });
    handlers.On(frame::FileTab, Event::Clicked, [this] { ShowFilePage(gui_); });
    handlers.On(frame::FolderTab, Event::Clicked, [this] { ShowFolderPage(gui_); });
    handlers.On(frame::LogoButton, Event::Clicked, [this] { shell_.OpenUrl(settings_.vendorHomeUrl); });
}

void Frame::Created()
{
    gui_.SetUrl(frame::WebPanel, settings_.webPanelUrl);
    // Only the folder check enables them.
    gui_.SetDisabled(frame::CloakButton, true);
    gui_.SetDisabled(frame::RestoreButton, true);
    if (whenReady_)
        whenReady_();
}

void ShowFilePage(GuiRuntime& gui)
{
    gui.SetVisible(frame::FilePage, true);
    gui.SetVisible(frame::FolderPage, false);
}

void ShowFolderPage(GuiRuntime& gui)
{
    // The folder page lies over the file page's control column; the file page and
    // its web panel stay as they are.
    gui.SetVisible(frame::FolderPage, true);
}

} // namespace yc
