#include "platform/win32/gui/win32_runtime.h"

#include "platform/win32/gui/focus_chain.h"
#include "platform/win32/gui/progress_strip.h"
#include "platform/win32/gui/shown_text.h"
#include "platform/win32/gui/web_panel.h"
#include "platform/win32/gui/window_builder.h"
#include "platform/win32/wide_text.h"

#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace yc {
namespace {

// The progress strip's thickness in layout pixels.
constexpr int ProgressThickness = 3;

// `window` centred over `owner`, within the room its screen leaves free.
void placeOver(HWND window, HWND owner)
{
    if (!owner || !IsWindowVisible(owner))
        return;
    RECT over{}, own{};
    GetWindowRect(owner, &over);
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    int x = (over.left + over.right) / 2 - width / 2;
    int y = (over.top + over.bottom) / 2 - height / 2;
    MONITORINFO screen{sizeof(screen)};
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &screen)) {
        const RECT& room = screen.rcWork;
        x = std::clamp<int>(x, room.left, std::max<int>(room.left, room.right - width));
        y = std::clamp<int>(y, room.top, std::max<int>(room.top, room.bottom - height));
    }
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

Win32Runtime::Win32Runtime(Win32DialogSeam& dialogs, std::function<void(const Text& address)> openUrl)
    : dialogs_(dialogs), openUrl_(std::move(openUrl))
{
    // Each window is laid out for the resolution of the screen it is on, and
    // again when it moves to another. A process told so by its manifest keeps that.
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    // The folder dialog and the pictures' decoder need COM on this thread.
    oleStarted_ = SUCCEEDED(OleInitialize(nullptr));
    RegisterHostClasses(&Win32Runtime::hostProcedure);
}

Win32Runtime::~Win32Runtime()
{
    std::vector<HWND> tops = std::exchange(leftWindows_, {});
    for (const auto& [name, window] : windows_)
        tops.push_back(window.top);
    windows_.clear();
    handles_.clear();
    for (HWND top : tops)
        if (IsWindow(top))
            DestroyWindow(top);
    // The browser controls go while COM still runs.
    webPanels_.clear();
    if (oleStarted_)
        OleUninitialize();
}

Win32Runtime::Window* Win32Runtime::create(const std::string& name, HWND owner)
{
    const forms::Form* form = forms::formNamed(name);
    if (!form)
        return nullptr;
    if (find(name))
        Destroy(name);
    HWND top = CreateTopWindow(*form, owner, this);
    if (!top)
        return nullptr;
    Window& window = windows_[name];
    window.form = form;
    window.top = top;
    window.look = std::make_unique<WindowLook>(*form, GetDpiForWindow(top));
    window.focusChain = FocusChain(*form);
    handles_[top] = {name, {}};
    window.controls = CreateControls(*form, top, *window.look, this);
    for (const forms::Control& c : form->controls) {
        ControlState& s = window.state[c.name];
        s.caption = Text::fromUtf8(c.caption);
        s.disabled = c.disabled;
    }
    window.state[{}].caption = Text::fromUtf8(form->caption);
    for (const auto& [controlName, hwnd] : window.controls) {
        const ControlRef ref{name, controlName};
        handles_[hwnd] = ref;
        const forms::Kind kind = form->find(controlName)->kind;
        if (!IsHostBox(kind))
            SetWindowSubclass(hwnd, &Win32Runtime::controlProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
        // A picture that answers a click is a stop for Tab; one that answers none is not.
        if (kind == forms::Kind::ImageButton && handlers_.Find(ref, Event::Clicked))
            SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_TABSTOP);
    }
    PlaceWindow(top, window.controls, *window.look);
    for (const forms::Control& c : form->controls)
        if (c.kind == forms::Kind::WebView)
            embedWebPanel(window.controls.at(c.name));
    DragAcceptFiles(top, TRUE);
    applyCover(window);
    return &window;
}

Win32Runtime::Window* Win32Runtime::createAndRaise(const std::string& name, HWND owner)
{
    Window* w = create(name, owner);
    if (!w)
        return nullptr;
    const HWND top = w->top;
    raise({name, {}}, Event::Created);
    w = find(name);
    if (!w || w->top != top)
        return nullptr;
    focusFirst(*w);
    return w;
}

void Win32Runtime::LoadStartWindow(const std::string& window)
{
    startWindow_ = window;
    if (Window* w = createAndRaise(window, nullptr)) {
        ShowWindow(w->top, SW_SHOW);
        UpdateWindow(w->top);
        SetForegroundWindow(w->top);
    }
}

void Win32Runtime::runMessagesUntil(const std::function<bool()>& done)
{
    MSG message;
    while (!done()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The request to end is for the loops outside this one too.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Runtime::RunMessageLoop()
{
    runMessagesUntil([this] { return !find(startWindow_); });
}

void Win32Runtime::ShowModal(const std::string& window)
{
    const HWND owner = dialogOwner();
    Window* w = createAndRaise(window, owner);
    if (!w)
        return;
    const HWND top = w->top;
    for (const auto& [name, other] : windows_)
        if (name != window && IsWindowEnabled(other.top)) {
            EnableWindow(other.top, FALSE);
            w->disabledBeneath.push_back(other.top);
        }
    placeOver(top, owner);
    modalStack_.push_back(window);
    ShowWindow(top, SW_SHOW);
    SetForegroundWindow(top);
    runMessagesUntil([&] {
        const Window* now = find(window);
        return !now || now->top != top;
    });
    if (auto at = std::ranges::find(modalStack_, window); at != modalStack_.end())
        modalStack_.erase(at);
}

void Win32Runtime::Destroy(const std::string& window)
{
    auto it = windows_.find(window);
    if (it == windows_.end())
        return;
    const HWND top = it->second.top;
    // The windows beneath take input again before this one leaves the screen:
    // else Windows would hand the keys to another program.
    for (HWND beneath : it->second.disabledBeneath) {
        const std::optional<ControlRef> owner = controlOf(beneath);
        const ControlState* s = owner ? state(*owner) : nullptr;
        if (IsWindow(beneath))
            EnableWindow(beneath, !(s && s->disabled));
    }
    const bool modal = std::ranges::find(modalStack_, window) != modalStack_.end();
    forget(window);
    const HWND back = modal ? windowBeneath(window) : nullptr;
    ShowWindow(top, SW_HIDE);
    // The keys go back where the user was, also when the window beneath closes
    // in the same moment (the set window over the prompt).
    if (back)
        SetForegroundWindow(back);
    // Its controls may be the ones whose message is being handled right now.
    leftWindows_.push_back(top);
    destroyLeftWindows();
}

void Win32Runtime::forget(const std::string& window)
{
    auto it = windows_.find(window);
    if (it == windows_.end())
        return;
    handles_.erase(it->second.top);
    for (const auto& [name, hwnd] : it->second.controls)
        handles_.erase(hwnd);
    windows_.erase(it);
}

void Win32Runtime::embedWebPanel(HWND view)
{
    std::unique_ptr<WebPanel> panel = WebPanel::Embed(view, [this](const std::wstring& address) {
        const std::optional<Text> text = TextFromWide(address);
        if (text && openUrl_)
            openUrl_(*text);
    });
    if (panel)
        webPanels_[view] = std::move(panel);
}

void Win32Runtime::destroyLeftWindows()
{
    if (messagesBeingHandled_ > 0)
        return;
    for (HWND top : std::exchange(leftWindows_, {}))
        if (IsWindow(top))
            DestroyWindow(top);
}

bool Win32Runtime::ShowDialog(const ControlRef& dialog)
{
    const forms::Control* c = layout(dialog);
    const ControlState* s = state(dialog);
    if (!c || !s || (c->kind != forms::Kind::OpenDialog && c->kind != forms::Kind::SaveDialog))
        return false;
    const std::wstring title = ShownUtf8(c->caption);
    // A name no file can have proposes nothing.
    const std::wstring proposed = WideFromText(s->fileName).value_or(std::wstring());
    const std::optional<std::wstring> chosen = c->kind == forms::Kind::SaveDialog
                                                   ? dialogs_.SaveFileName(dialogOwner(), title, proposed)
                                                   : dialogs_.OpenFileName(dialogOwner(), title, proposed);
    // A name no Text can hold counts as no choice: it would name another file.
    const std::optional<Text> path = chosen ? TextFromWide(*chosen) : std::nullopt;
    if (!path)
        return false;
    // The dialog may have run handlers that destroyed the window.
    if (ControlState* after = state(dialog))
        after->fileName = *path;
    return true;
}

void Win32Runtime::ShowMessage(const Text& text, MessageStyle)
{
    // The only style the system uses is the error box.
    dialogs_.ErrorMessage(dialogOwner(), ShownWide(text));
}

HWND Win32Runtime::dialogOwner() const
{
    for (auto modal = modalStack_.rbegin(); modal != modalStack_.rend(); ++modal)
        if (HWND top = WindowHwnd(*modal))
            return top;
    return WindowHwnd(startWindow_);
}

HWND Win32Runtime::windowBeneath(const std::string& modal) const
{
    for (auto below = std::ranges::find(modalStack_, modal); below != modalStack_.begin();)
        if (HWND top = WindowHwnd(*--below))
            return top;
    return WindowHwnd(startWindow_);
}

void Win32Runtime::runAllButInputUntil(HANDLE done)
{
    constexpr DWORD NoInput = QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_TIMER;
    std::optional<int> quit;
    while (MsgWaitForMultipleObjectsEx(1, &done, INFINITE, NoInput, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
            if (message.message == WM_QUIT) {
                quit = static_cast<int>(message.wParam);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The request to end is for the loops outside.
    if (quit)
        PostQuitMessage(*quit);
}

void Win32Runtime::RunBusy(const std::function<void()>& work)
{
    busy_ = true;
    const HCURSOR previousCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    std::optional<ProgressStrip> strip;
    if (const HWND window = dialogOwner())
        if (const std::optional<ControlRef> ref = controlOf(window))
            strip.emplace(window, find(ref->window)->look->scaled(ProgressThickness));
    // Set before the work starts and cleared after it has ended: the work reads it.
    progress_ = strip ? &*strip : nullptr;
    // What the work throws reaches the caller on this thread, as though the
    // work had run here; thrown on the worker, it would end the process.
    std::exception_ptr thrown;
    const auto runWork = [&] {
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
    };
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker;
    try {
        worker = std::thread([&] {
            runWork();
            SetEvent(done);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the work runs here, and the window is painted after it.
    }
    if (worker.joinable()) {
        runAllButInputUntil(done);
        worker.join();
    } else {
        runWork();
    }
    CloseHandle(done);
    busy_ = false;
    progress_ = nullptr;
    strip.reset();
    SetCursor(previousCursor);
    if (thrown)
        std::rethrow_exception(thrown);
}

} // namespace yc
