#include "app/frame.h"

namespace yc {

Frame::Frame(GuiRuntime& gui, Shell& shell, const Settings& settings) : gui_(gui), shell_(shell), settings_(settings) {}

void Frame::Install(HandlerTable& handlers)
{
    handlers.OnWindow(forms::MainWindowName, Event::Created, [this] { Created(); });
    handlers.On(frame::MinimizeButton, Event::Clicked,
                [this] { gui_.SetWindowState(forms::MainWindowName, WindowState::Minimized); });
    handlers.On(frame::CloseButton, Event::Clicked, [this] { gui_.Destroy(forms::MainWindowName); });
    handlers.On(frame::FileTab, Event::Clicked, [this] { ShowFilePage(); });
    handlers.On(frame::FolderTab, Event::Clicked, [this] { ShowFolderPage(); });
    handlers.On(frame::LogoButton, Event::Clicked, [this] { shell_.OpenUrl(settings_.vendorHomeUrl); });
}

void Frame::Created()
{
    gui_.SetUrl(frame::WebPanel, settings_.webPanelUrl);
    // Only the folder check enables them.
    gui_.SetDisabled(frame::CloakButton, true);
    gui_.SetDisabled(frame::RestoreButton, true);
}

void Frame::ShowFilePage()
{
    gui_.SetVisible(frame::FilePage, true);
    gui_.SetVisible(frame::FolderPage, false);
}

void Frame::ShowFolderPage()
{
    // The folder page lies over the file page's control column; the file page and
    // its web panel stay as they are.
    gui_.SetVisible(frame::FolderPage, true);
}

} // namespace yc
