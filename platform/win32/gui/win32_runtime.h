#pragma once
#include "forms/form.h"
#include "platform/gui_runtime.h"
#include "platform/win32/gui/win32_dialog_seam.h"
#include "platform/win32/gui/window_look.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace yc {

class ProgressStrip;
class WebPanel;

// The GUI runtime over plain Win32 controls, on the thread that makes it, which
// then runs every window and handler. It makes that thread an OLE apartment of
// its own (the folder dialog needs one), so the thread must not have joined the
// multithreaded one. Dialogs and message boxes go through `dialogs`. A web
// view holds the system's browser control, kept on the page of its Url: where
// the page leads elsewhere goes to `openUrl` (the default browser). Where the
// system has no such control, the view stays empty and keeps its Url.
class Win32Runtime : public GuiRuntime {
public:
    explicit Win32Runtime(Win32DialogSeam& dialogs, std::function<void(const Text& address)> openUrl = {});
    ~Win32Runtime() override;
    Win32Runtime(const Win32Runtime&) = delete;
    Win32Runtime& operator=(const Win32Runtime&) = delete;

    void SetHandlers(HandlerTable handlers) override;
    bool Visible(const ControlRef& c) const override;
    void SetVisible(const ControlRef& c, bool value) override;
    bool Disabled(const ControlRef& c) const override;
    void SetDisabled(const ControlRef& c, bool value) override;
    Text Content(const ControlRef& c) const override;
    void SetContent(const ControlRef& c, const Text& value) override;
    Text Caption(const ControlRef& c) const override;
    void SetCaption(const ControlRef& c, const Text& value) override;
    bool Checked(const ControlRef& c) const override;
    void SetChecked(const ControlRef& c, bool value) override;
    Text FileName(const ControlRef& dialog) const override;
    void SetFileName(const ControlRef& dialog, const Text& value) override;
    Text Url(const ControlRef& webView) const override;
    void SetUrl(const ControlRef& webView, const Text& value) override;
    WindowState GetWindowState(const std::string& window) const override;
    void SetWindowState(const std::string& window, WindowState value) override;
    std::vector<Text> DroppedPaths(const std::string& window) const override;
    void LoadStartWindow(const std::string& window) override;
    void RunMessageLoop() override;
    void ShowModal(const std::string& window) override;
    void Destroy(const std::string& window) override;
    bool ShowDialog(const ControlRef& dialog) override;
    WindowHandle NativeHandle(const std::string& window) const override;
    void ShowMessage(const Text& text, MessageStyle style) override;
    void RunBusy(const std::function<void()>& work) override;
    void ReportProgress(double fraction) override;

    // For tests that act on the real windows: the window's handle and a control's,
    // or null when the window does not exist; the running work's progress strip.
    HWND WindowHwnd(const std::string& window) const;
    HWND ControlHwnd(const ControlRef& c) const;
    const ProgressStrip* RunningProgress() const { return progress_; }

private:
    struct ControlState {
        Text caption;
        // The exact Text last written into an edit box, until the user edits it:
        // a written password may hold bytes that form no character.
        std::optional<Text> writtenContent;
        Text fileName;
        Text url;
        // What handlers set; the control is also disabled while it lies covered.
        bool disabled = false;
        bool covered = false;
    };
    struct Window {
        const forms::Form* form = nullptr;
        HWND top = nullptr;
        std::unique_ptr<WindowLook> look;
        std::map<std::string, HWND> controls;
        std::map<std::string, ControlState> state;
        std::vector<std::string> focusChain;
        // Where the keys go when the window is active again.
        HWND focus = nullptr;
        // The windows this one, shown modally, took the input from.
        std::vector<HWND> disabledBeneath;
        std::vector<Text> droppedPaths;
    };

    // --- windows (win32_runtime_windows.cpp) ---
    Window* create(const std::string& name, HWND owner);
    // Makes the window, raises Created and gives the form's first box the focus.
    // Null when it could not be made or a handler destroyed it.
    Window* createAndRaise(const std::string& name, HWND owner);
    // Runs the messages until `done` holds.
    void runMessagesUntil(const std::function<bool()>& done);
    // Runs painting, timers and what is sent until `done` is signalled; clicks
    // and keys wait in the queue.
    static void runAllButInputUntil(HANDLE done);
    // Destroys the windows that Destroy took off screen, once none of their
    // messages is being handled.
    void destroyLeftWindows();
    HWND dialogOwner() const;
    HWND windowBeneath(const std::string& modal) const;

    // --- properties and input (win32_runtime.cpp) ---
    void raise(const ControlRef& ref, Event event);
    Window* find(const std::string& name);
    const Window* find(const std::string& name) const;
    HWND hwndOf(const ControlRef& c) const;
    const ControlState* state(const ControlRef& c) const;
    ControlState* state(const ControlRef& c);
    const forms::Control* layout(const ControlRef& c) const;
    // The control a handle belongs to; the window's own for its top-level handle.
    std::optional<ControlRef> controlOf(HWND hwnd) const;
    // Disables the controls that nothing shown lets anyone see, and enables again
    // those uncovered that handlers left enabled.
    void applyCover(Window& window);
    bool shownInWindow(const Window& window, HWND hwnd) const;
    // Shown, and enabled with every box it lies in.
    bool reachable(const Window& window, const std::string& control) const;
    bool takesFocus(const Window& window, const std::string& control) const;
    HWND focusIn(const Window& window) const;
    void giveFocus(Window& window, HWND hwnd);
    void focusFirst(Window& window);
    // After a change of what is shown or enabled: a focus that can no longer stay
    // where it was goes on along the chain, as Qt moves it.
    void keepFocusTaken(Window& window, HWND before);
    void moveFocusAlongChain(Window& window, bool backwards);
    // A click as the keyboard makes it: only on a shown, enabled button.
    void clickFromKeyboard(const ControlRef& button);
    bool clickMnemonic(Window& window, wchar_t key);

    // --- messages (win32_runtime_messages.cpp) ---
    // Counts the messages being handled; when the last ends, the windows left
    // by Destroy go.
    class HandlingMessage;
    static LRESULT CALLBACK hostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK controlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR id, DWORD_PTR self);
    LRESULT hostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // What a top-level window itself is told.
    LRESULT windowMessage(Window& window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT controlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // A key the runtime handles itself, wherever the focus is; true when it did.
    bool handledKey(const ControlRef& at, UINT message, WPARAM wParam, LPARAM lParam);
    void commanded(HWND control, WORD notification);
    void drawItem(const DRAWITEMSTRUCT& item);
    void paintHost(HWND hwnd);
    LRESULT colourOf(HWND control, HDC dc, UINT message);
    void dropped(const std::string& window, HDROP drop);
    void resolutionChanged(Window& window, UINT dpi, const RECT& suggested);
    // What is known of a window the system destroyed with its owner goes too.
    void forget(const std::string& window);
    bool shown(const Window& window, const std::string& control) const;

    // --- web views ---
    void embedWebPanel(HWND view);

    Win32DialogSeam& dialogs_;
    std::function<void(const Text& address)> openUrl_;
    HandlerTable handlers_;
    std::map<std::string, Window> windows_;
    std::map<HWND, ControlRef> handles_;
    std::vector<std::string> modalStack_;
    std::string startWindow_;
    // The edit box being written by SetContent, whose own change notice the
    // runtime answers itself.
    HWND writing_ = nullptr;
    HWND focusBeforePress_ = nullptr;
    std::vector<HWND> leftWindows_;
    int messagesBeingHandled_ = 0;
    bool busy_ = false;
    ProgressStrip* progress_ = nullptr;
    bool oleStarted_ = false;
    // By their views' handles; each goes with its view's window.
    std::map<HWND, std::unique_ptr<WebPanel>> webPanels_;
};

} // namespace yc
