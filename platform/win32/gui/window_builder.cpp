#include "platform/win32/gui/window_builder.h"

#include "platform/win32/gui/shown_text.h"

namespace yc {
namespace {

constexpr wchar_t TopClass[] = L"YcWindow";
constexpr wchar_t PanelClass[] = L"YcPanel";

struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

// Null for the kinds that have no place on screen. Labels draw themselves so
// that they wrap and fit as on Linux, yet stay static text to assistive
// technology; picture buttons stay buttons to it, named by their spoken name.
std::optional<ControlClass> classOf(forms::Kind kind)
{
    using forms::Kind;
    switch (kind) {
    case Kind::Label: return ControlClass{L"STATIC", SS_OWNERDRAW, 0};
    case Kind::EditBox: return ControlClass{L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Kind::PasswordBox: return ControlClass{L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, WS_EX_CLIENTEDGE};
    case Kind::CheckBox: return ControlClass{L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case Kind::PushButton: return ControlClass{L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
    case Kind::ImageButton: return ControlClass{L"BUTTON", BS_OWNERDRAW, 0};
    case Kind::Page:
    case Kind::GroupBox:
    case Kind::PictureBox:
    case Kind::Separator:
    case Kind::WebView: return ControlClass{PanelClass, WS_CLIPCHILDREN, 0};
    case Kind::OpenDialog:
    case Kind::SaveDialog: return std::nullopt;
    }
    return std::nullopt;
}

// The text a control holds: its caption, or for one that shows none, what
// assistive technology calls it.
std::wstring windowTextOf(const forms::Control& c)
{
    if (c.kind == forms::Kind::ImageButton || c.kind == forms::Kind::PictureBox || c.kind == forms::Kind::WebView)
        return ShownUtf8(c.spokenName);
    return ShownUtf8(c.caption);
}

DWORD topStyleOf(const forms::Form& form)
{
    // No border and no title bar; minimizing and the system menu still come
    // from the taskbar.
    if (form.frameless)
        return WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU | WS_CLIPCHILDREN;
    return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
}

} // namespace

bool IsHostBox(forms::Kind kind)
{
    const std::optional<ControlClass> kindClass = classOf(kind);
    return kindClass && kindClass->name == PanelClass;
}

void RegisterHostClasses(WNDPROC procedure)
{
    for (const wchar_t* name : {TopClass, PanelClass}) {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = name;
        RegisterClassExW(&wc);
    }
}

HWND CreateTopWindow(const forms::Form& form, HWND owner, void* host)
{
    const int dpi = static_cast<int>(GetDpiForSystem());
    return CreateWindowExW(0, TopClass, ShownUtf8(form.caption).c_str(), topStyleOf(form),
                           MulDiv(form.left, dpi, LayoutDpi), MulDiv(form.top, dpi, LayoutDpi), 0, 0, owner,
                           nullptr, GetModuleHandleW(nullptr), host);
}

std::map<std::string, HWND> CreateControls(const forms::Form& form, HWND top, const WindowLook& look, void* host)
{
    std::map<std::string, HWND> controls;
    // Controls come bottom first and parents before their children.
    for (const forms::Control& c : form.controls) {
        const std::optional<ControlClass> kind = classOf(c.kind);
        HWND parent = top;
        if (!c.parent.empty()) {
            auto it = controls.find(c.parent);
            if (it == controls.end())
                continue;
            parent = it->second;
        }
        if (!kind)
            continue;
        const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind->style | (c.visible ? WS_VISIBLE : 0) |
                            (c.disabled ? WS_DISABLED : 0);
        const RECT r = look.rectOf(c);
        HWND w = CreateWindowExW(kind->extendedStyle, kind->name, windowTextOf(c).c_str(), style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr),
                                 kind->name == PanelClass ? host : nullptr);
        if (!w)
            continue;
        // A window made later lies beneath the ones before it; the layout wants it above.
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (c.kind == forms::Kind::PasswordBox)
            SendMessageW(w, EM_SETPASSWORDCHAR, L'*', 0);
        SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(look.fontOf(c)), FALSE);
        controls[c.name] = w;
    }
    // Assistive technology calls a box by the static text right above it in the
    // stacking order: a label that names a box goes there, beside which it
    // lies, overlapping nothing between.
    for (const forms::Control& c : form.controls) {
        auto label = controls.find(c.name);
        auto box = controls.find(c.names);
        if (c.names.empty() || label == controls.end() || box == controls.end())
            continue;
        HWND above = GetWindow(box->second, GW_HWNDPREV);
        if (above != label->second)
            SetWindowPos(label->second, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return controls;
}

RECT OuterRect(HWND top, const WindowLook& look, POINT clientOrigin)
{
    const SIZE client = look.clientSize();
    RECT outer{clientOrigin.x, clientOrigin.y, clientOrigin.x + client.cx, clientOrigin.y + client.cy};
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(top, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(top, GWL_EXSTYLE)), look.dpi());
    return outer;
}

void PlaceWindow(HWND top, const std::map<std::string, HWND>& controls, const WindowLook& look)
{
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    const RECT outer = OuterRect(top, look, origin);
    SetWindowPos(top, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    for (const forms::Control& c : look.form().controls) {
        auto it = controls.find(c.name);
        if (it == controls.end())
            continue;
        const RECT r = look.rectOf(c);
        SetWindowPos(it->second, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(it->second, WM_SETFONT, reinterpret_cast<WPARAM>(look.fontOf(c)), TRUE);
    }
    SendMessageW(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(look.icon(true)));
    SendMessageW(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(look.icon(false)));
}

} // namespace yc
