#include "platform/win32/gui/win32_runtime.h"

#include "platform/win32/gui/control_painting.h"
#include "platform/win32/gui/shown_text.h"
#include "platform/win32/gui/web_panel.h"
#include "platform/win32/gui/window_builder.h"
#include "platform/win32/wide_text.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cwctype>
#include <utility>

namespace yc {

class Win32Runtime::HandlingMessage {
public:
    explicit HandlingMessage(Win32Runtime& runtime) : runtime_(runtime) { ++runtime_.messagesBeingHandled_; }
    ~HandlingMessage()
    {
        if (--runtime_.messagesBeingHandled_ == 0)
            runtime_.destroyLeftWindows();
    }
    HandlingMessage(const HandlingMessage&) = delete;
    HandlingMessage& operator=(const HandlingMessage&) = delete;

private:
    Win32Runtime& runtime_;
};

namespace {

bool isBox(forms::Kind kind)
{
    return kind == forms::Kind::EditBox || kind == forms::Kind::PasswordBox;
}

bool isButton(forms::Kind kind)
{
    return kind == forms::Kind::PushButton || kind == forms::Kind::ImageButton || kind == forms::Kind::CheckBox;
}

} // namespace

LRESULT CALLBACK Win32Runtime::hostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Win32Runtime*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    HandlingMessage handling(*self);
    return self->hostMessage(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Runtime::controlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR self)
{
    auto* runtime = reinterpret_cast<Win32Runtime*>(self);
    HandlingMessage handling(*runtime);
    return runtime->controlMessage(hwnd, message, wParam, lParam);
}

LRESULT Win32Runtime::hostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (lParam)
            commanded(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        return colourOf(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message);
    case WM_ERASEBKGND:
        // WM_PAINT paints it all.
        return 1;
    case WM_PAINT:
        paintHost(hwnd);
        return 0;
    case WM_SIZE:
        if (const auto panel = webPanels_.find(hwnd); panel != webPanels_.end())
            panel->second->Fit();
        break;
    case WM_DESTROY:
        // The browser control leaves its place while the place is still there.
        webPanels_.erase(hwnd);
        break;
    case WM_SETCURSOR:
        if (busy_) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    default:
        break;
    }
    const std::optional<ControlRef> ref = controlOf(hwnd);
    Window* window = ref && ref->control.empty() ? find(ref->window) : nullptr;
    return window ? windowMessage(*window, hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32Runtime::windowMessage(Window& window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::string& name = window.form->name;
    switch (message) {
    case WM_CLOSE:
        // Any close of a window, by its own button, the taskbar or Alt+F4.
        Destroy(name);
        return 0;
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProcW(hwnd, message, wParam, lParam);
        auto strip = window.controls.find(window.form->dragStrip);
        RECT r{};
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The title strip moves a window that has no title bar, as a title bar does.
        if (hit == HTCLIENT && strip != window.controls.end() && IsWindowVisible(strip->second) &&
            GetWindowRect(strip->second, &r) && PtInRect(&r, at))
            return HTCAPTION;
        return hit;
    }
    case WM_ACTIVATE:
        // Windows gives the keys of a window made active to the window itself:
        // they go back to the control that had them.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focused = GetFocus(); focused && IsChild(hwnd, focused))
                window.focus = focused;
            return 0;
        }
        if (!HIWORD(wParam) && window.focus && IsChild(hwnd, window.focus)) {
            SetFocus(window.focus);
            return 0;
        }
        break;
    case WM_DROPFILES:
        dropped(name, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_DPICHANGED:
        resolutionChanged(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
        if (handledKey({name, {}}, message, wParam, lParam))
            return 0;
        break;
    case WM_NCDESTROY:
        // Destroyed with the window that owns it, not by Destroy.
        forget(name);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32Runtime::controlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &Win32Runtime::controlProcedure, 0);
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    const std::optional<ControlRef> ref = controlOf(hwnd);
    const forms::Control* c = ref ? layout(*ref) : nullptr;
    if (!c)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
        if (handledKey(*ref, message, wParam, lParam))
            return 0;
        break;
    case WM_SETCURSOR:
        if (busy_ || c->kind == forms::Kind::ImageButton) {
            SetCursor(LoadCursorW(nullptr, busy_ ? IDC_WAIT : IDC_HAND));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        if (c->kind == forms::Kind::ImageButton)
            focusBeforePress_ = GetFocus();
        break;
    case WM_LBUTTONUP:
        if (c->kind == forms::Kind::ImageButton) {
            const HWND before = std::exchange(focusBeforePress_, nullptr);
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            // A click on a picture leaves the keys where the user was typing;
            // Tab reaches it all the same.
            if (before && before != hwnd && IsWindow(hwnd) && GetFocus() == hwnd && IsWindow(before) &&
                IsWindowVisible(before) && IsWindowEnabled(before))
                SetFocus(before);
            return result;
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

bool Win32Runtime::handledKey(const ControlRef& at, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = find(at.window);
    if (!window)
        return false;
    const forms::Control* c = at.control.empty() ? nullptr : window->form->find(at.control);
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            moveFocusAlongChain(*window, GetKeyState(VK_SHIFT) < 0);
            return true;
        }
        if (wParam == VK_RETURN) {
            // A held key's repeats click no more.
            const bool repeated = lParam & (1 << 30);
            if (!repeated && c && (c->kind == forms::Kind::PushButton || c->kind == forms::Kind::ImageButton))
                clickFromKeyboard(at);
            else if (!repeated && c && !c->enterClicks.empty())
                clickFromKeyboard({at.window, c->enterClicks});
            return true;
        }
        if (wParam == VK_ESCAPE) {
            // Escape closes a password window, as its close button does.
            if (std::ranges::find(modalStack_, at.window) != modalStack_.end())
                PostMessageW(window->top, WM_CLOSE, 0, 0);
            return true;
        }
        return false;
    case WM_SYSKEYDOWN:
        // Alt+Backspace undoes the last typing in a box, as Windows' own boxes
        // mean to; Wine's look for the Alt key in the wrong bit.
        if (wParam == VK_BACK && c && isBox(c->kind)) {
            SendMessageW(hwndOf(at), EM_UNDO, 0, 0);
            return true;
        }
        return false;
    case WM_CHAR:
        // Tab, Enter and Escape type nothing into a box.
        return wParam == L'\t' || wParam == L'\r' || wParam == L'\n' || wParam == 0x1b;
    case WM_SYSCHAR:
        // Alt with a letter clicks the button whose caption marks that letter, and
        // types nothing; Alt with the space bar opens the window's menu.
        if (std::iswalnum(static_cast<wint_t>(wParam))) {
            clickMnemonic(*window, static_cast<wchar_t>(wParam));
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Win32Runtime::commanded(HWND control, WORD notification)
{
    const std::optional<ControlRef> ref = controlOf(control);
    const forms::Control* c = ref ? layout(*ref) : nullptr;
    if (!c)
        return;
    // A picture button tells of a second click in a row as a double click.
    const bool clicked = notification == BN_CLICKED ||
                         (notification == BN_DOUBLECLICKED && c->kind == forms::Kind::ImageButton);
    if (clicked && isButton(c->kind)) {
        raise(*ref, Event::Clicked);
    } else if (notification == EN_CHANGE && isBox(c->kind) && control != writing_) {
        // The user edited the box: what it shows is its content now.
        if (ControlState* s = state(*ref))
            s->writtenContent.reset();
        raise(*ref, Event::ContentChanged);
    }
}


void Win32Runtime::drawItem(const DRAWITEMSTRUCT& item)
{
    const std::optional<ControlRef> ref = controlOf(item.hwndItem);
    const Window* window = ref ? find(ref->window) : nullptr;
    const forms::Control* c = ref ? layout(*ref) : nullptr;
    if (!window || !c)
        return;
    const auto isShown = [&](const std::string& name) { return shown(*window, name); };
    BufferedPaint buffer(item.hDC, item.rcItem);
    if (c->kind == forms::Kind::Label)
        PaintLabel(buffer.dc(), *window->look, *c, ShownWide(window->state.at(ref->control).caption),
                   IsWindowEnabled(item.hwndItem), isShown);
    else if (c->kind == forms::Kind::ImageButton)
        PaintImageButton(buffer.dc(), *window->look, *c, item.itemState, isShown);
}

void Win32Runtime::paintHost(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const std::optional<ControlRef> ref = controlOf(hwnd);
    const Window* window = ref ? find(ref->window) : nullptr;
    if (window && ref->control.empty()) {
        PaintWindowFill(dc, paint.rcPaint, *window->look);
    } else if (const forms::Control* c = window ? layout(*ref) : nullptr) {
        RECT client{};
        GetClientRect(hwnd, &client);
        BufferedPaint buffer(dc, client);
        PaintPanel(buffer.dc(), *window->look, *c, [&](const std::string& name) { return shown(*window, name); });
    }
    EndPaint(hwnd, &paint);
}

LRESULT Win32Runtime::colourOf(HWND control, HDC dc, UINT message)
{
    const LRESULT standard = DefWindowProcW(GetParent(control), message, reinterpret_cast<WPARAM>(dc),
                                            reinterpret_cast<LPARAM>(control));
    const std::optional<ControlRef> ref = controlOf(control);
    const Window* window = ref ? find(ref->window) : nullptr;
    const forms::Control* c = ref ? layout(*ref) : nullptr;
    if (!window || !c)
        return standard;
    if (c->textColour && IsWindowEnabled(control))
        SetTextColor(dc, ColourOf(*c->textColour));
    // A box keeps the system's white, or its grey while it is disabled.
    if (isBox(c->kind))
        return standard;
    const COLORREF beneath = FillColourBeneath(*window->look, *c);
    SetBkColor(dc, beneath);
    return reinterpret_cast<LRESULT>(window->look->brushOf(beneath));
}

void Win32Runtime::dropped(const std::string& window, HDROP drop)
{
    std::vector<Text> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        // A name no Text can hold would name another file: it is left out.
        if (std::optional<Text> path = TextFromWide(name))
            paths.push_back(std::move(*path));
    }
    DragFinish(drop);
    Window* w = find(window);
    // Beneath a password window, a file dialog or a message box a window takes
    // no input, nor while busy work runs.
    if (!w || paths.empty() || busy_ || !IsWindowEnabled(w->top) || !handlers_.Find({window, {}}, Event::Dropped))
        return;
    w->droppedPaths = std::move(paths);
    raise({window, {}}, Event::Dropped);
}

void Win32Runtime::resolutionChanged(Window& window, UINT dpi, const RECT& suggested)
{
    auto look = std::make_unique<WindowLook>(*window.form, dpi);
    PlaceWindow(window.top, window.controls, *look);
    // The controls take the new fonts before the old ones go.
    std::swap(window.look, look);
    SetWindowPos(window.top, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(window.top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

} // namespace yc
