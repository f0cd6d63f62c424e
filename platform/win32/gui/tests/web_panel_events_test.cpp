/*
 * Feeds WebPanelEvents hand-made browser events through IDispatch::Invoke and checks which
 * navigations it cancels and which addresses reach its callback. The helpers build an event's
 * argument array, send it through invoke() and, where the event can be cancelled, return the flag
 * the sink left. Two states matter: from StayOn() until the top frame's document is complete,
 * navigation goes ahead; after that the panel keeps to its page. The tests therefore depend on the
 * order of StayOn(), loaded() and the other reports.
 */
#include "platform/win32/gui/web_panel_events.h"

#include <exdispid.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yc {
namespace {

// A frame as the browser control names one in its reports: only its identity counts.
class Frame final : public IDispatch {
public:
    // Succeeds for IUnknown and IDispatch alone, and without an AddRef, since the counts below are
    // fixed and the fixture owns its frames.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IDispatch) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

const std::wstring Page = L"res://yanchuan.exe/w5a.html";

class WebPanelEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown ends the use of this object with Release, not delete. StayOn below then puts
        // the test into the first-load state.
        events = new WebPanelEvents(static_cast<IDispatch*>(&top), [this](const std::wstring& a) { opened.push_back(a); });
        events->StayOn(Page);
    }
    void TearDown() override { events->Release(); }

    // What the control reports before it goes to `address` in `frame`: whether it was cancelled.
    bool cancelledBefore(IDispatch& frame, const std::wstring& address)
    {
        // Starts as not cancelled, so a sink that writes nothing reads as letting the navigation
        // go ahead.
        VARIANT_BOOL cancel = VARIANT_FALSE;
        BSTR text = SysAllocString(address.c_str());
        VARIANT url;
        VariantInit(&url);
        url.vt = VT_BSTR;
        url.bstrVal = text;
        // Parameter n of the seven sits at index 7 - n: the URL, second, goes into args[5].
        // Entries not set below stay VT_EMPTY.
        std::vector<VARIANT> args(7);
        for (VARIANT& a : args)
            VariantInit(&a);
        // Last first: pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel.
        args[6].vt = VT_DISPATCH;
        args[6].pdispVal = &frame;
        args[5].vt = VT_BYREF | VT_VARIANT;
        args[5].pvarVal = &url;
        args[0].vt = VT_BYREF | VT_BOOL;
        args[0].pboolVal = &cancel;
        invoke(DISPID_BEFORENAVIGATE2, args);
        // url only borrows the string and is not cleared, so this is the one place that frees it.
        SysFreeString(text);
        return cancel == VARIANT_TRUE;
    }
    // Sends the events that take a frame and then a URL; in reversed order the frame lies in
    // args[1]. The member decides whether it reports a navigation reached or a document completed.
    void reportReached(DISPID member, IDispatch& frame, const std::wstring& address)
    {
        BSTR text = SysAllocString(address.c_str());
        VARIANT url;
        VariantInit(&url);
        url.vt = VT_BSTR;
        url.bstrVal = text;
        std::vector<VARIANT> args(2);
        args[1].vt = VT_DISPATCH;
        args[1].pdispVal = &frame;
        args[0].vt = VT_BYREF | VT_VARIANT;
        args[0].pvarVal = &url;
        invoke(member, args);
        SysFreeString(text);
    }
    void loaded(const std::wstring& address = Page) { reportReached(DISPID_DOCUMENTCOMPLETE, top, address); }
    bool cancelledNewWindow(const std::wstring& address)
    {
        VARIANT_BOOL cancel = VARIANT_FALSE;
        BSTR text = SysAllocString(address.c_str());
        // ppDisp, in args[4], stays empty. Unlike the navigation events, this one carries its
        // address as a plain BSTR and not as a VARIANT by reference.
        std::vector<VARIANT> args(5);
        for (VARIANT& a : args)
            VariantInit(&a);
        // Last first: ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl.
        args[3].vt = VT_BYREF | VT_BOOL;
        args[3].pboolVal = &cancel;
        args[0].vt = VT_BSTR;
        args[0].bstrVal = text;
        invoke(DISPID_NEWWINDOW3, args);
        SysFreeString(text);
        return cancel == VARIANT_TRUE;
    }
    void invoke(DISPID member, std::vector<VARIANT>& args)
    {
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        // A failed ASSERT leaves invoke() alone: the calling helper still runs on, frees its
        // string and returns the flag as it stands.
        ASSERT_EQ(events->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    }

    // SetUp names top as the panel's own frame; a report that carries inner comes from a frame
    // inside the page.
    Frame top;
    Frame inner;
    WebPanelEvents* events = nullptr;
    std::vector<std::wstring> opened;
};

TEST_F(WebPanelEventsTest, TheFirstLoadGoesAheadWhereverItLeads)
{
    EXPECT_FALSE(cancelledBefore(top, Page));
    EXPECT_FALSE(cancelledBefore(top, L"res://C:\\yc\\yanchuan.exe/w5a.html"));
    EXPECT_FALSE(cancelledBefore(inner, L"res://yanchuan.exe/ad.html"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(WebPanelEventsTest, AfterTheLoadALinkElsewhereIsCancelledAndOpenedInTheBrowser)
{
    loaded();
    EXPECT_TRUE(cancelledBefore(top, L"https://example.com/esw/w5a.html"));
    // Coming from the same module does not make another page the panel's own.
    EXPECT_TRUE(cancelledBefore(top, L"res://yanchuan.exe/other.html"));
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"https://example.com/esw/w5a.html", L"res://yanchuan.exe/other.html"}));
}

TEST_F(WebPanelEventsTest, ThePagesOwnAddressStaysInThePanelWithAnyFragment)
{
    loaded();
    for (const std::wstring& own : {Page, Page + L"#top", Page + L"#"})
        EXPECT_FALSE(cancelledBefore(top, own)) << std::string(own.begin(), own.end());
    EXPECT_TRUE(opened.empty());
}

TEST_F(WebPanelEventsTest, ThePageAsTheControlNamedItIsItsOwnToo)
{
    const std::wstring reached = L"res://C:\\yc\\yanchuan.exe/w5a.html";
    // This report is what tells the sink the longer form of the address, as loaded() then names
    // the short one.
    reportReached(DISPID_NAVIGATECOMPLETE2, top, reached);
    // A frame's address is not the page's.
    reportReached(DISPID_NAVIGATECOMPLETE2, inner, L"res://yanchuan.exe/frame.html");
    loaded();
    EXPECT_FALSE(cancelledBefore(top, reached + L"#a"));
    EXPECT_TRUE(cancelledBefore(top, L"res://yanchuan.exe/frame.html"));
}

TEST_F(WebPanelEventsTest, AFrameLeavingThePageIsStoppedWithoutOpeningAnything)
{
    loaded();
    EXPECT_TRUE(cancelledBefore(inner, L"https://example.com/"));
    // A frame's load completing is not the page's.
    events->StayOn(Page);
    // Were this taken for the end of the page's load, the redirect below would be cancelled and
    // opened.
    reportReached(DISPID_DOCUMENTCOMPLETE, inner, L"res://yanchuan.exe/frame.html");
    EXPECT_FALSE(cancelledBefore(top, L"https://example.com/redirect"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(WebPanelEventsTest, ANewWindowIsRefusedAndItsAddressOpenedInTheBrowser)
{
    // Sent before loaded(): the first load lets navigation through, but not a new window.
    EXPECT_TRUE(cancelledNewWindow(L"https://example.com/new"));
    loaded();
    EXPECT_TRUE(cancelledNewWindow(L"http://example.com/"));
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"https://example.com/new", L"http://example.com/"}));
}

TEST_F(WebPanelEventsTest, ANewPageStartsAFirstLoadOfItsOwn)
{
    loaded();
    const std::wstring next = L"https://example.com/esw/w5a.html";
    // A second StayOn replaces the page and begins another first load, so the redirect passes.
    // After loaded(next) the old Page counts as elsewhere.
    events->StayOn(next);
    EXPECT_FALSE(cancelledBefore(top, L"https://example.com/moved"));
    loaded(next);
    EXPECT_FALSE(cancelledBefore(top, next + L"#x"));
    EXPECT_TRUE(cancelledBefore(top, Page));
    EXPECT_EQ(opened, std::vector<std::wstring>{Page});
}

TEST_F(WebPanelEventsTest, ReportsWithoutTheirArgumentsAreLeftAlone)
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (DISPID member : {DISPID_BEFORENAVIGATE2, DISPID_NAVIGATECOMPLETE2, DISPID_DOCUMENTCOMPLETE, DISPID_NEWWINDOW3})
        EXPECT_EQ(events->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    // This is still the first load: a completion report without a frame must not end it, or this
    // navigation would be cancelled.
    EXPECT_FALSE(cancelledBefore(top, L"https://example.com/"));
}

} // namespace
} // namespace yc
