#pragma once
#include "forms/form.h"
#include "platform/gui_runtime.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace yc {

// An in-memory runtime for tests: builds the same forms as the real one, dispatches
// the same events, and lets a test act as the user. Misuse by a test (an unknown
// control, a dialog with no answer queued, a modal window its user leaves open)
// throws std::logic_error, which fails the test.
class FakeRuntime : public GuiRuntime {
public:
    FakeRuntime();

    // --- GuiRuntime ---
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
    void LoadStartWindow(const std::string& window) override;
    void RunMessageLoop() override;
    void ShowModal(const std::string& window) override;
    void Destroy(const std::string& window) override;
    bool ShowDialog(const ControlRef& dialog) override;
    WindowHandle NativeHandle(const std::string& window) const override;
    void ShowMessage(const Text& text, MessageStyle style) override;
    void RunBusy(const std::function<void()>& work) override;
    void ReportProgress(double fraction) override { progress_.push_back(fraction); }

    // --- the test as the user ---
    // A disabled or hidden control (or one on a hidden page, or beneath a modal
    // window) takes no input: these return false and change nothing.
    bool Click(const ControlRef& c);  // a check box toggles, then raises Clicked
    bool Type(const ControlRef& c, const Text& typed);  // one ContentChanged per character
    bool EraseAll(const ControlRef& c);                  // select all, delete: one ContentChanged
    // What the user does while RunMessageLoop runs; must destroy the start window.
    void SetMainUser(std::function<void()> user);
    // What the user does while a modal window is shown; must destroy that window.
    void SetModalUser(const std::string& window, std::function<void()> user);
    // Answers for ShowDialog in order: a path confirms it, nothing cancels.
    void QueueDialogAnswer(std::optional<Text> answer);
    // Called right before each piece of busy work runs, to see what the window shows then.
    void SetBusyObserver(std::function<void()> observer);

    // --- what happened ---
    bool Exists(const std::string& window) const;
    int CreatedCount(const std::string& window) const;
    struct Message {
        Text text;
        MessageStyle style;
    };
    const std::vector<Message>& Messages() const { return messages_; }
    struct DialogShown {
        ControlRef dialog;
        Text proposed;  // FileName when it was shown
    };
    const std::vector<DialogShown>& DialogsShown() const { return dialogsShown_; }
    // Every caption written to the control, in order.
    std::vector<Text> CaptionHistory(const ControlRef& c) const;
    int BusyRuns() const { return busyRuns_; }
    // Every fraction reported, in order.
    const std::vector<double>& ProgressReports() const { return progress_; }

private:
    struct ControlState {
        const forms::Control* layout = nullptr;
        bool visible = true;
        bool disabled = false;
        Text content;
        Text caption;
        bool checked = false;
        Text fileName;
        Text url;
        std::vector<Text> captionHistory;
    };
    struct WindowData {
        const forms::Form* form = nullptr;
        std::map<std::string, ControlState> controls;
        WindowState state = WindowState::Normal;
        WindowHandle handle = 0;
    };

    void create(const std::string& window);
    void raise(const ControlRef& ref, Event event);
    const ControlState& control(const ControlRef& c) const;
    ControlState& control(const ControlRef& c);
    bool takesInput(const ControlRef& c) const;

    HandlerTable handlers_;
    std::map<std::string, WindowData> windows_;
    std::map<std::string, int> createdCount_;
    std::vector<std::string> modalStack_;
    std::string startWindow_;
    WindowHandle nextHandle_ = 0x1000;
    std::function<void()> mainUser_;
    std::map<std::string, std::function<void()>> modalUsers_;
    std::deque<std::optional<Text>> dialogAnswers_;
    std::function<void()> busyObserver_;
    std::vector<Message> messages_;
    std::vector<DialogShown> dialogsShown_;
    int busyRuns_ = 0;
    std::vector<double> progress_;
};

} // namespace yc
