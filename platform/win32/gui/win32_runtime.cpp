#include "platform/win32/gui/win32_runtime.h"

#include "forms/covering.h"
#include "platform/win32/gui/focus_chain.h"
#include "platform/win32/gui/progress_strip.h"
#include "platform/win32/gui/shown_text.h"
#include "platform/win32/gui/web_panel.h"
#include "platform/win32/wide_text.h"

#include <cwctype>
#include <utility>

namespace yc {

void Win32Runtime::SetHandlers(HandlerTable handlers)
{
    handlers_ = std::move(handlers);
}

Win32Runtime::Window* Win32Runtime::find(const std::string& name)
{
    auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : &it->second;
}

const Win32Runtime::Window* Win32Runtime::find(const std::string& name) const
{
    auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : &it->second;
}

HWND Win32Runtime::hwndOf(const ControlRef& c) const
{
    const Window* window = find(c.window);
    if (!window)
        return nullptr;
    if (c.control.empty())
        return window->top;
    auto it = window->controls.find(c.control);
    return it == window->controls.end() ? nullptr : it->second;
}

const Win32Runtime::ControlState* Win32Runtime::state(const ControlRef& c) const
{
    const Window* window = find(c.window);
    if (!window)
        return nullptr;
    auto it = window->state.find(c.control);
    return it == window->state.end() ? nullptr : &it->second;
}

Win32Runtime::ControlState* Win32Runtime::state(const ControlRef& c)
{
    return const_cast<ControlState*>(std::as_const(*this).state(c));
}

const forms::Control* Win32Runtime::layout(const ControlRef& c) const
{
    const Window* window = find(c.window);
    return window ? window->form->find(c.control) : nullptr;
}

std::optional<ControlRef> Win32Runtime::controlOf(HWND hwnd) const
{
    auto it = handles_.find(hwnd);
    if (it == handles_.end())
        return std::nullopt;
    return it->second;
}

HWND Win32Runtime::WindowHwnd(const std::string& window) const
{
    const Window* w = find(window);
    return w ? w->top : nullptr;
}

HWND Win32Runtime::ControlHwnd(const ControlRef& c) const
{
    return hwndOf(c);
}

void Win32Runtime::raise(const ControlRef& ref, Event event)
{
    if (const Handler* found = handlers_.Find(ref, event)) {
        // A copy: the handler may replace the table or destroy the window it belongs to.
        Handler handler = *found;
        handler();
    }
}

bool Win32Runtime::shown(const Window& window, const std::string& control) const
{
    auto it = window.controls.find(control);
    return it != window.controls.end() && (GetWindowLongPtrW(it->second, GWL_STYLE) & WS_VISIBLE);
}

bool Win32Runtime::Visible(const ControlRef& c) const
{
    HWND hwnd = hwndOf(c);
    if (!hwnd)
        return false;
    return c.control.empty() ? IsWindowVisible(hwnd) : shown(*find(c.window), c.control);
}

void Win32Runtime::SetVisible(const ControlRef& c, bool value)
{
    HWND hwnd = hwndOf(c);
    Window* window = find(c.window);
    if (!hwnd || !window)
        return;
    const HWND before = focusIn(*window);
    const bool focusGoes = !value && before && (before == hwnd || IsChild(hwnd, before));
    ShowWindow(hwnd, value ? (c.control.empty() ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
    applyCover(*window);
    // As on Linux, where the focus would otherwise vanish into the help panel.
    if (focusGoes)
        focusFirst(*window);
    keepFocusTaken(*window, before);
}

void Win32Runtime::applyCover(Window& window)
{
    const auto isShown = [&](const std::string& name) { return shown(window, name); };
    for (auto& [name, hwnd] : window.controls) {
        ControlState& s = window.state[name];
        s.covered = forms::LiesCovered(*window.form, name, isShown);
        EnableWindow(hwnd, !s.disabled && !s.covered);
    }
}

bool Win32Runtime::Disabled(const ControlRef& c) const
{
    const ControlState* s = state(c);
    return s && hwndOf(c) && s->disabled;
}

void Win32Runtime::SetDisabled(const ControlRef& c, bool value)
{
    HWND hwnd = hwndOf(c);
    ControlState* s = state(c);
    Window* window = find(c.window);
    if (!hwnd || !s || !window)
        return;
    const HWND before = focusIn(*window);
    s->disabled = value;
    // The window itself also stays disabled while a modal one lies over it.
    const bool beneathModal = c.control.empty() && !modalStack_.empty() && modalStack_.back() != c.window;
    if (!beneathModal)
        EnableWindow(hwnd, !s->disabled && !s->covered);
    keepFocusTaken(*window, before);
}

Text Win32Runtime::Content(const ControlRef& c) const
{
    const forms::Control* control = layout(c);
    HWND hwnd = hwndOf(c);
    if (!control || !hwnd || (control->kind != forms::Kind::EditBox && control->kind != forms::Kind::PasswordBox))
        return {};
    const ControlState* s = state(c);
    if (s && s->writtenContent)
        return *s->writtenContent;
    std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, shown.data(), static_cast<int>(shown.size()))));
    Text content = TextOfShown(shown);
    WipeWide(shown);
    return content;
}

void Win32Runtime::SetContent(const ControlRef& c, const Text& value)
{
    const forms::Control* control = layout(c);
    HWND hwnd = hwndOf(c);
    ControlState* s = state(c);
    if (!control || !hwnd || !s || (control->kind != forms::Kind::EditBox && control->kind != forms::Kind::PasswordBox))
        return;
    s->writtenContent = value;
    std::wstring shown = ShownWide(value);
    // The box's own change notice comes inside SetWindowTextW, for every text;
    // the runtime raises the event once the text is in, the same on any system.
    writing_ = hwnd;
    SetWindowTextW(hwnd, shown.c_str());
    writing_ = nullptr;
    WipeWide(shown);
    raise(c, Event::ContentChanged);
}

Text Win32Runtime::Caption(const ControlRef& c) const
{
    const ControlState* s = state(c);
    return s ? s->caption : Text{};
}

void Win32Runtime::SetCaption(const ControlRef& c, const Text& value)
{
    ControlState* s = state(c);
    HWND hwnd = hwndOf(c);
    const forms::Control* control = layout(c);
    if (!s || !hwnd)
        return;
    s->caption = value;
    if (control && (control->kind == forms::Kind::EditBox || control->kind == forms::Kind::PasswordBox))
        return;
    SetWindowTextW(hwnd, ShownWide(value).c_str());
    // Seen at once, even when a long piece of work follows in the same handler.
    if (control && control->kind == forms::Kind::Label)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

bool Win32Runtime::Checked(const ControlRef& c) const
{
    const forms::Control* control = layout(c);
    HWND hwnd = hwndOf(c);
    return control && hwnd && control->kind == forms::Kind::CheckBox &&
           SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Runtime::SetChecked(const ControlRef& c, bool value)
{
    const forms::Control* control = layout(c);
    HWND hwnd = hwndOf(c);
    if (control && hwnd && control->kind == forms::Kind::CheckBox)
        SendMessageW(hwnd, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

Text Win32Runtime::FileName(const ControlRef& dialog) const
{
    const ControlState* s = state(dialog);
    return s ? s->fileName : Text{};
}

void Win32Runtime::SetFileName(const ControlRef& dialog, const Text& value)
{
    if (ControlState* s = state(dialog))
        s->fileName = value;
}

Text Win32Runtime::Url(const ControlRef& webView) const
{
    const ControlState* s = state(webView);
    return s ? s->url : Text{};
}

void Win32Runtime::SetUrl(const ControlRef& webView, const Text& value)
{
    const forms::Control* control = layout(webView);
    ControlState* s = state(webView);
    if (!control || !s || control->kind != forms::Kind::WebView)
        return;
    s->url = value;
    const auto panel = webPanels_.find(hwndOf(webView));
    const std::optional<std::wstring> address = WideFromText(value);
    if (panel != webPanels_.end() && address)
        panel->second->Navigate(*address);
}

WindowState Win32Runtime::GetWindowState(const std::string& window) const
{
    const Window* w = find(window);
    return w && IsIconic(w->top) ? WindowState::Minimized : WindowState::Normal;
}

void Win32Runtime::SetWindowState(const std::string& window, WindowState value)
{
    if (Window* w = find(window))
        ShowWindow(w->top, value == WindowState::Minimized ? SW_MINIMIZE : SW_RESTORE);
}

std::vector<Text> Win32Runtime::DroppedPaths(const std::string& window) const
{
    const Window* w = find(window);
    return w ? w->droppedPaths : std::vector<Text>{};
}

bool Win32Runtime::shownInWindow(const Window& window, HWND hwnd) const
{
    for (HWND at = hwnd; at && at != window.top; at = GetParent(at))
        if (!(GetWindowLongPtrW(at, GWL_STYLE) & WS_VISIBLE))
            return false;
    return true;
}

bool Win32Runtime::reachable(const Window& window, const std::string& control) const
{
    auto it = window.controls.find(control);
    if (it == window.controls.end() || !shownInWindow(window, it->second))
        return false;
    for (HWND at = it->second; at && at != window.top; at = GetParent(at))
        if (!IsWindowEnabled(at))
            return false;
    return true;
}

bool Win32Runtime::takesFocus(const Window& window, const std::string& control) const
{
    return reachable(window, control) && (GetWindowLongPtrW(window.controls.at(control), GWL_STYLE) & WS_TABSTOP);
}

HWND Win32Runtime::focusIn(const Window& window) const
{
    if (GetActiveWindow() != window.top)
        return window.focus;
    HWND focused = GetFocus();
    return focused && IsChild(window.top, focused) ? focused : nullptr;
}

void Win32Runtime::giveFocus(Window& window, HWND hwnd)
{
    window.focus = hwnd;
    if (GetActiveWindow() == window.top)
        SetFocus(hwnd);
}

void Win32Runtime::focusFirst(Window& window)
{
    if (takesFocus(window, window.form->firstFocus))
        giveFocus(window, window.controls.at(window.form->firstFocus));
}

void Win32Runtime::keepFocusTaken(Window& window, HWND before)
{
    const HWND now = focusIn(window);
    const std::optional<ControlRef> at = controlOf(now ? now : before);
    if (!at || at->window != window.form->name || at->control.empty() || takesFocus(window, at->control))
        return;
    const std::string next = NextInChain(window.focusChain, at->control, false,
                                         [&](const std::string& name) { return takesFocus(window, name); });
    giveFocus(window, next.empty() ? nullptr : window.controls.at(next));
}

void Win32Runtime::moveFocusAlongChain(Window& window, bool backwards)
{
    const std::optional<ControlRef> at = controlOf(focusIn(window));
    const std::string next = NextInChain(window.focusChain, at ? at->control : std::string{}, backwards,
                                         [&](const std::string& name) { return takesFocus(window, name); });
    if (!next.empty())
        giveFocus(window, window.controls.at(next));
}

void Win32Runtime::clickFromKeyboard(const ControlRef& button)
{
    if (const Window* window = find(button.window); window && reachable(*window, button.control))
        raise(button, Event::Clicked);
}

bool Win32Runtime::clickMnemonic(Window& window, wchar_t key)
{
    const std::wstring wanted{L'&', static_cast<wchar_t>(std::towupper(key))};
    for (const std::string& name : window.focusChain) {
        const forms::Control* c = window.form->find(name);
        if (!c || c->kind != forms::Kind::PushButton || !takesFocus(window, name))
            continue;
        std::wstring caption = ShownWide(window.state[name].caption);
        for (wchar_t& ch : caption)
            ch = static_cast<wchar_t>(std::towupper(ch));
        if (caption.find(wanted) != std::wstring::npos) {
            raise({window.form->name, name}, Event::Clicked);
            return true;
        }
    }
    return false;
}

WindowHandle Win32Runtime::NativeHandle(const std::string& window) const
{
    return reinterpret_cast<WindowHandle>(WindowHwnd(window));
}

void Win32Runtime::ReportProgress(double fraction)
{
    if (progress_)
        progress_->report(fraction);
}

} // namespace yc
