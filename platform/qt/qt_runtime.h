#pragma once
#include "forms/form.h"
#include "platform/gui_runtime.h"
#include "platform/qt/dialog_seam.h"
#include "platform/qt/drop_filter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;

namespace yc {

class ProgressStrip;
class WebEngine;

// The GUI runtime over Qt Widgets. Needs a QtApplication; runs on its thread.
// Dialogs and message boxes go through `dialogs`; an address a web view's link
// leads to, away from its own page, goes to `openUrl` (the default browser).
class QtRuntime : public GuiRuntime {
public:
    explicit QtRuntime(DialogSeam& dialogs, std::function<void(const Text& address)> openUrl = {});
    ~QtRuntime() override;
    QtRuntime(const QtRuntime&) = delete;
    QtRuntime& operator=(const QtRuntime&) = delete;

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

    // For tests that act on the real widgets: the window's top-level widget and a
    // control's widget, or null when the window does not exist.
    QWidget* WindowWidget(const std::string& window) const;
    QWidget* ControlWidget(const ControlRef& c) const;

private:
    struct ControlState {
        Text caption;
        // The exact Text last written into an edit box, until the user edits it:
        // a written password may hold bytes that form no character.
        std::optional<Text> writtenContent;
        Text fileName;
        Text url;
        // What handlers set; the widget is also disabled while it lies covered.
        bool disabled = false;
        bool covered = false;
    };
    struct Window {
        const forms::Form* form = nullptr;
        QPointer<QWidget> top;
        std::map<std::string, QWidget*> widgets;
        std::map<std::string, ControlState> state;
        QEventLoop* modalLoop = nullptr;
        std::vector<Text> droppedPaths;
    };

    Window* create(const std::string& name);
    // Makes the window, raises Created and gives the form's first control the focus.
    // Null when it could not be made or a handler destroyed it.
    Window* createAndRaise(const std::string& name);
    void connectEvents(const std::string& windowName, Window& window);
    // Disables the controls that nothing shown lets anyone see, and enables again
    // those uncovered that handlers left enabled.
    void applyCover(Window& window);
    // The control the form starts the focus in gets it, when it can take it.
    void focusFirst(Window& window);
    void raise(const ControlRef& ref, Event event);
    Window* find(const std::string& name);
    const Window* find(const std::string& name) const;
    QWidget* widget(const ControlRef& c) const;
    const ControlState* state(const ControlRef& c) const;
    ControlState* state(const ControlRef& c);
    const forms::Control* layout(const ControlRef& c) const;
    QWidget* dialogOwner() const;
    // The window a modal one was opened over that is still there, or the start window.
    QWidget* windowBeneath(const std::string& modal) const;
    // The window whose top-level widget this is, or null.
    std::pair<const std::string, Window>* windowOf(const QWidget* top);
    DropAnswer answerToDrop(const QWidget* top);
    void dropped(const QWidget* top, std::vector<Text> paths);

    DialogSeam& dialogs_;
    std::function<void(const Text& address)> openUrl_;
    HandlerTable handlers_;
    // The windows' web views need it until they are gone: the destructor deletes them first.
    std::unique_ptr<WebEngine> webEngine_;
    bool webEngineTried_ = false;
    std::map<std::string, Window> windows_;
    // Destroyed windows whose widgets are deleted once the events that led there unwind.
    std::vector<QPointer<QWidget>> destroyed_;
    std::vector<std::string> modalStack_;
    std::string startWindow_;
    QEventLoop* messageLoop_ = nullptr;
    bool busy_ = false;
    std::unique_ptr<QObject> dropFilter_;
    // The running work's progress bar, if a window shows it.
    ProgressStrip* progress_ = nullptr;
};

} // namespace yc
