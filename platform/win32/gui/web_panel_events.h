#pragma once
#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>
#include <string_view>

namespace yc {

// Where the browser control reports its navigations: it keeps the panel on
// its own page. Until the first load is complete every navigation goes ahead
// (the page, its redirects and frames); after it, one to any other address is
// cancelled, and the top frame's goes to `openElsewhere` (the default
// browser), as do the windows the page asks for.
class WebPanelEvents final : public IDispatch {
public:
    using OpenElsewhere = std::function<void(const std::wstring& address)>;
    // `topFrame` is the browser's own identity, only compared, never called.
    WebPanelEvents(IUnknown* topFrame, OpenElsewhere openElsewhere);
    WebPanelEvents(const WebPanelEvents&) = delete;
    WebPanelEvents& operator=(const WebPanelEvents&) = delete;

    // The page the panel is pointed at; its first load begins.
    void StayOn(std::wstring address);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

private:
    ~WebPanelEvents() = default;
    bool isTopFrame(const VARIANT& frame) const;
    bool isOwnPage(std::wstring_view address) const;
    void beforeNavigate(DISPPARAMS& params);
    void navigated(DISPPARAMS& params);
    void newWindow(DISPPARAMS& params);

    ULONG references_ = 1;
    IUnknown* topFrame_;
    OpenElsewhere openElsewhere_;
    std::wstring own_;
    // The page's address as the control names it once it reached it.
    std::wstring ownAsReached_;
    bool loaded_ = false;
};

} // namespace yc
