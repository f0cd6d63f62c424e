#include "platform/win32/gui/web_panel_events.h"

#include <exdisp.h>
#include <exdispid.h>

#include <utility>

namespace yc {
namespace {

// The address a report carries: a string, or a reference to one.
std::wstring_view addressIn(const VARIANT& v)
{
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal)
        return addressIn(*v.pvarVal);
    const BSTR text = v.vt == VT_BSTR ? v.bstrVal : v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal ? *v.pbstrVal : nullptr;
    return text ? std::wstring_view(text, SysStringLen(text)) : std::wstring_view{};
}

void cancel(VARIANT& v)
{
    if (v.vt == (VT_BYREF | VT_BOOL) && v.pboolVal)
        *v.pboolVal = VARIANT_TRUE;
}

std::wstring_view withoutFragment(std::wstring_view address)
{
    return address.substr(0, address.find(L'#'));
}

// A report's arguments come last first.
VARIANT& argument(DISPPARAMS& params, UINT position)
{
    return params.rgvarg[params.cArgs - 1 - position];
}

} // namespace

WebPanelEvents::WebPanelEvents(IUnknown* topFrame, OpenElsewhere openElsewhere)
    : topFrame_(topFrame), openElsewhere_(std::move(openElsewhere))
{
}

void WebPanelEvents::StayOn(std::wstring address)
{
    own_ = std::move(address);
    ownAsReached_.clear();
    loaded_ = false;
}

HRESULT WebPanelEvents::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WebPanelEvents::AddRef()
{
    return ++references_;
}

ULONG WebPanelEvents::Release()
{
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT WebPanelEvents::GetTypeInfoCount(UINT* count)
{
    if (count)
        *count = 0;
    return S_OK;
}

HRESULT WebPanelEvents::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT WebPanelEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT WebPanelEvents::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    if (!params || !params->rgvarg)
        return S_OK;
    switch (member) {
    case DISPID_BEFORENAVIGATE2:
        if (params->cArgs == 7)
            beforeNavigate(*params);
        break;
    case DISPID_NAVIGATECOMPLETE2:
        if (params->cArgs == 2)
            navigated(*params);
        break;
    case DISPID_DOCUMENTCOMPLETE:
        if (params->cArgs == 2) {
            navigated(*params);
            loaded_ = loaded_ || isTopFrame(argument(*params, 0));
        }
        break;
    case DISPID_NEWWINDOW3:
        if (params->cArgs == 5)
            newWindow(*params);
        break;
    default:
        break;
    }
    return S_OK;
}

bool WebPanelEvents::isTopFrame(const VARIANT& frame) const
{
    if (frame.vt != VT_DISPATCH || !frame.pdispVal || !topFrame_)
        return false;
    IUnknown* identity = nullptr;
    if (FAILED(frame.pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
        return false;
    identity->Release();
    return identity == topFrame_;
}

bool WebPanelEvents::isOwnPage(std::wstring_view address) const
{
    const std::wstring_view page = withoutFragment(address);
    return page == withoutFragment(own_) || (!ownAsReached_.empty() && page == withoutFragment(ownAsReached_));
}

void WebPanelEvents::beforeNavigate(DISPPARAMS& params)
{
    const std::wstring_view address = addressIn(argument(params, 1));
    if (!loaded_ || isOwnPage(address))
        return;
    cancel(argument(params, 6));
    if (isTopFrame(argument(params, 0)) && openElsewhere_)
        openElsewhere_(std::wstring(address));
}

void WebPanelEvents::navigated(DISPPARAMS& params)
{
    // The control may name the page otherwise than it was written (a resource
    // by the program's full path): that name is the page's own too.
    if (!loaded_ && ownAsReached_.empty() && isTopFrame(argument(params, 0)))
        ownAsReached_ = addressIn(argument(params, 1));
}

void WebPanelEvents::newWindow(DISPPARAMS& params)
{
    cancel(argument(params, 1));
    const std::wstring_view address = addressIn(argument(params, 4));
    if (!address.empty() && openElsewhere_)
        openElsewhere_(std::wstring(address));
}

} // namespace yc
