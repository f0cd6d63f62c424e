#include "platform/win32/gui/web_panel.h"

#include <oleauto.h>

namespace yc {

// The container the control lives in: the view's window is its place, and
// the top-level window its frame, which lends it no menus, tools or keys.
class WebPanel::Site final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    explicit Site(HWND view) : view_(view) {}
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    void Place(IOleInPlaceObject* placed) { placed_ = placed; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *object = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
            *object = static_cast<IOleInPlaceFrame*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // IOleClientSite: nothing is stored, and the control is always shown.
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override
    {
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override
    {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, for the place and the frame.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window)
            return E_POINTER;
        *window = view_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite: the control fills the view.
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override
    {
        if (!frame || !document || !position || !clip || !info)
            return E_POINTER;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
        *document = nullptr;
        GetClientRect(view_, position);
        *clip = *position;
        info->fMDIApp = FALSE;
        info->hwndFrame = GetAncestor(view_, GA_ROOT);
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override
    {
        if (placed_ && position)
            placed_->SetObjectRects(position, position);
        return S_OK;
    }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no borders, menus or keys lent.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    ~Site() = default;

    ULONG references_ = 1;
    HWND view_;
    // Not held: the panel lets the control go before the site.
    IOleInPlaceObject* placed_ = nullptr;
};

std::unique_ptr<WebPanel> WebPanel::Embed(HWND view, WebPanelEvents::OpenElsewhere openElsewhere)
{
    std::unique_ptr<WebPanel> panel(new WebPanel);
    panel->view_ = view;
    panel->site_ = new Site(view);
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(&panel->object_))))
        return nullptr;
    IOleClientSite* site = panel->site_;
    RECT place{};
    GetClientRect(view, &place);
    if (FAILED(panel->object_->SetClientSite(site))
        || FAILED(panel->object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, view, &place))
        || FAILED(panel->object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&panel->browser_))))
        return nullptr;
    IUnknown* identity = nullptr;
    if (FAILED(panel->browser_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
        return nullptr;
    identity->Release();
    panel->events_ = new WebPanelEvents(identity, std::move(openElsewhere));
    // A page's script errors raise no dialogs of their own over the program.
    panel->browser_->put_Silent(VARIANT_TRUE);
    IConnectionPointContainer* points = nullptr;
    if (SUCCEEDED(panel->browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &panel->reports_))
            && FAILED(panel->reports_->Advise(static_cast<IDispatch*>(panel->events_), &panel->cookie_))) {
            panel->reports_->Release();
            panel->reports_ = nullptr;
        }
        points->Release();
    }
    // Without its reports, nothing would keep the panel on its page.
    if (!panel->reports_)
        return nullptr;
    if (SUCCEEDED(panel->object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&panel->placed_))))
        panel->site_->Place(panel->placed_);
    return panel;
}

WebPanel::~WebPanel()
{
    if (reports_) {
        reports_->Unadvise(cookie_);
        reports_->Release();
    }
    site_->Place(nullptr);
    if (placed_) {
        placed_->InPlaceDeactivate();
        placed_->Release();
    }
    if (browser_) {
        browser_->Stop();
        browser_->Release();
    }
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        object_->Release();
    }
    if (events_)
        events_->Release();
    site_->Release();
}

void WebPanel::Navigate(const std::wstring& address)
{
    events_->StayOn(address);
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
    if (!target.bstrVal)
        return;
    VARIANT none;
    VariantInit(&none);
    browser_->Navigate2(&target, &none, &none, &none, &none);
    VariantClear(&target);
}

void WebPanel::Fit()
{
    RECT place{};
    GetClientRect(view_, &place);
    if (placed_)
        placed_->SetObjectRects(&place, &place);
}

} // namespace yc
