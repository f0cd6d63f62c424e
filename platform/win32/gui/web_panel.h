#pragma once
#include "platform/win32/gui/web_panel_events.h"

#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>

#include <memory>
#include <string>

namespace yc {

// The system's web browser control, in place inside the web view's window,
// kept on its page by WebPanelEvents. The thread must be an OLE apartment.
class WebPanel {
public:
    // Nothing when the system has no browser control to embed.
    static std::unique_ptr<WebPanel> Embed(HWND view, WebPanelEvents::OpenElsewhere openElsewhere);
    ~WebPanel();
    WebPanel(const WebPanel&) = delete;
    WebPanel& operator=(const WebPanel&) = delete;

    void Navigate(const std::wstring& address);
    // After the view's window changed its size.
    void Fit();

private:
    class Site;
    WebPanel() = default;

    HWND view_ = nullptr;
    Site* site_ = nullptr;
    IOleObject* object_ = nullptr;
    IWebBrowser2* browser_ = nullptr;
    IOleInPlaceObject* placed_ = nullptr;
    WebPanelEvents* events_ = nullptr;
    IConnectionPoint* reports_ = nullptr;
    DWORD cookie_ = 0;
};

} // namespace yc
