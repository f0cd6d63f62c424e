#pragma once
#include "platform/text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace yc {

// A control as handlers reach it: the window's name and the control's name
// (names repeat across windows). Names are source identifiers in UTF-8.
struct ControlRef {
    std::string window;
    std::string control;
    friend auto operator<=>(const ControlRef&, const ControlRef&) = default;
};

enum class Event { Created, Clicked, ContentChanged };
enum class WindowState { Normal, Minimized };
enum class MessageStyle : int { Error = 16 };

// The window's own handle, as owner of shell dialogs.
using WindowHandle = std::uintptr_t;

using Handler = std::function<void()>;

// {window, control, event} -> handler. For a window's own events the control
// name is empty.
class HandlerTable {
public:
    void On(const ControlRef& ref, Event event, Handler handler);
    void OnWindow(const std::string& window, Event event, Handler handler) { On({window, {}}, event, std::move(handler)); }
    // The handler, or null when the control has none for that event.
    const Handler* Find(const ControlRef& ref, Event event) const;

private:
    std::map<std::tuple<std::string, std::string, Event>, Handler> handlers_;
};

// The forms-and-controls runtime: windows built from the layouts in forms/,
// typed properties, events dispatched to the handler table on one thread.
class GuiRuntime {
public:
    virtual ~GuiRuntime() = default;

    virtual void SetHandlers(HandlerTable handlers) = 0;

    virtual bool Visible(const ControlRef& c) const = 0;
    virtual void SetVisible(const ControlRef& c, bool value) = 0;
    virtual bool Disabled(const ControlRef& c) const = 0;
    virtual void SetDisabled(const ControlRef& c, bool value) = 0;
    virtual Text Content(const ControlRef& c) const = 0;
    // Raises ContentChanged inside the write, on every write: also for an
    // unchanged text and while the box is disabled.
    virtual void SetContent(const ControlRef& c, const Text& value) = 0;
    virtual Text Caption(const ControlRef& c) const = 0;
    // On a label the new caption is painted before the call returns.
    virtual void SetCaption(const ControlRef& c, const Text& value) = 0;
    virtual bool Checked(const ControlRef& c) const = 0;
    virtual void SetChecked(const ControlRef& c, bool value) = 0;
    virtual Text FileName(const ControlRef& dialog) const = 0;
    virtual void SetFileName(const ControlRef& dialog, const Text& value) = 0;
    virtual Text Url(const ControlRef& webView) const = 0;
    virtual void SetUrl(const ControlRef& webView, const Text& value) = 0;
    virtual WindowState GetWindowState(const std::string& window) const = 0;
    virtual void SetWindowState(const std::string& window, WindowState value) = 0;

    // Creates and shows the window; raises Created before any user input.
    virtual void LoadStartWindow(const std::string& window) = 0;
    // Returns once the start window has been destroyed.
    virtual void RunMessageLoop() = 0;
    // Creates the window afresh from its layout and shows it; windows beneath take
    // no input; returns after it has been destroyed.
    virtual void ShowModal(const std::string& window) = 0;
    virtual void Destroy(const std::string& window) = 0;
    // true: the user confirmed a file, now in FileName; false: cancelled.
    virtual bool ShowDialog(const ControlRef& dialog) = 0;
    virtual WindowHandle NativeHandle(const std::string& window) const = 0;
    // Modal; error icon and OK; returns when dismissed.
    virtual void ShowMessage(const Text& text, MessageStyle style) = 0;
    // Runs long work to its end before the next user input is handled, while the
    // windows keep painting and show a busy cursor. The work touches no control.
    virtual void RunBusy(const std::function<void()>& work) = 0;
    // How far the running RunBusy work is, from 0 to 1, never going back. Safe
    // from the work's thread. Shown without touching any control's text.
    virtual void ReportProgress(double fraction) = 0;
};

} // namespace yc
