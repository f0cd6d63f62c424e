#include "platform/qt/qt_runtime.h"

#include "forms/covering.h"
#include "platform/qt/close_request.h"
#include "platform/qt/drop_filter.h"
#include "platform/qt/escape_closes.h"
#include "platform/qt/progress_strip.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/web_engine_loader.h"
#include "platform/qt/web_view_host.h"
#include "platform/qt/window_builder.h"
#include "platform/qt/window_placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

#include <exception>
#include <system_error>
#include <thread>

namespace yc {

QtRuntime::QtRuntime(DialogSeam& dialogs, std::function<void(const Text& address)> openUrl)
    : dialogs_(dialogs), openUrl_(std::move(openUrl)),
      dropFilter_(std::make_unique<DropFilter>([this](QWidget* top) { return answerToDrop(top); },
                                               [this](QWidget* top, std::vector<Text> paths) {
                                                   dropped(top, std::move(paths));
                                               }))
{
    // On the application: a drop may land on any child, the web view's own included.
    QCoreApplication::instance()->installEventFilter(dropFilter_.get());
}

QtRuntime::~QtRuntime()
{
    for (auto& [name, window] : windows_)
        delete window.top.data();
    for (QPointer<QWidget>& top : destroyed_)
        delete top.data();
}

void QtRuntime::SetHandlers(HandlerTable handlers)
{
    handlers_ = std::move(handlers);
}

QtRuntime::Window* QtRuntime::find(const std::string& name)
{
    auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : &it->second;
}

const QtRuntime::Window* QtRuntime::find(const std::string& name) const
{
    auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : &it->second;
}

QWidget* QtRuntime::widget(const ControlRef& c) const
{
    const Window* window = find(c.window);
    if (!window)
        return nullptr;
    if (c.control.empty())
        return window->top;
    auto it = window->widgets.find(c.control);
    return it == window->widgets.end() ? nullptr : it->second;
}

const QtRuntime::ControlState* QtRuntime::state(const ControlRef& c) const
{
    const Window* window = find(c.window);
    if (!window)
        return nullptr;
    auto it = window->state.find(c.control);
    return it == window->state.end() ? nullptr : &it->second;
}

QtRuntime::ControlState* QtRuntime::state(const ControlRef& c)
{
    return const_cast<ControlState*>(std::as_const(*this).state(c));
}

const forms::Control* QtRuntime::layout(const ControlRef& c) const
{
    const Window* window = find(c.window);
    return window ? window->form->find(c.control) : nullptr;
}

QWidget* QtRuntime::WindowWidget(const std::string& window) const
{
    const Window* w = find(window);
    return w ? w->top.data() : nullptr;
}

QWidget* QtRuntime::ControlWidget(const ControlRef& c) const
{
    return widget(c);
}

void QtRuntime::raise(const ControlRef& ref, Event event)
{
    if (const Handler* found = handlers_.Find(ref, event)) {
        // A copy: the handler may replace the table or destroy the window it belongs to.
        Handler handler = *found;
        handler();
    }
}

QtRuntime::Window* QtRuntime::create(const std::string& name)
{
    const forms::Form* form = forms::formNamed(name);
    if (!form)
        return nullptr;
    if (find(name))
        Destroy(name);
    BuiltWindow built = buildWindow(*form, [this] {
        // Loaded when the first web view is made, once.
        if (!webEngineTried_) {
            webEngineTried_ = true;
            webEngine_ = loadWebEngine();
        }
        return webEngine_.get();
    }, [this](const QUrl& address) {
        if (openUrl_)
            openUrl_(fromQString(address.toString(QUrl::FullyEncoded)));
    });
    Window& window = windows_[name];
    window.form = form;
    window.top = built.top;
    window.widgets = std::move(built.controls);
    for (const forms::Control& c : form->controls) {
        ControlState& s = window.state[c.name];
        s.caption = Text::fromUtf8(c.caption);
        s.disabled = c.disabled;
    }
    window.state[{}].caption = Text::fromUtf8(form->caption);
    connectEvents(name, window);
    applyCover(window);
    return &window;
}

void QtRuntime::connectEvents(const std::string& windowName, Window& window)
{
    new CloseRequest(window.top, [this, windowName] { Destroy(windowName); });
    // Drops that no child takes come to the window itself.
    window.top->setAcceptDrops(true);
    for (const forms::Control& c : window.form->controls) {
        auto it = window.widgets.find(c.name);
        if (it == window.widgets.end())
            continue;
        const ControlRef ref{windowName, c.name};
        // A picture that answers no click is no stop for Tab.
        if (c.kind == forms::Kind::ImageButton && !handlers_.Find(ref, Event::Clicked))
            it->second->setFocusPolicy(Qt::NoFocus);
        if (auto* button = qobject_cast<QAbstractButton*>(it->second)) {
            // For a check box, clicked comes after the state has changed.
            QObject::connect(button, &QAbstractButton::clicked, button, [this, ref] { raise(ref, Event::Clicked); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(it->second)) {
            // textEdited comes for the user's edits only; writes raise the event themselves.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, ref] {
                if (ControlState* s = state(ref))
                    s->writtenContent.reset();
                raise(ref, Event::ContentChanged);
            });
        }
    }
}

bool QtRuntime::Visible(const ControlRef& c) const
{
    const QWidget* w = widget(c);
    if (!w)
        return false;
    return c.control.empty() ? w->isVisible() : !w->isHidden();
}

void QtRuntime::SetVisible(const ControlRef& c, bool value)
{
    QWidget* w = widget(c);
    Window* window = find(c.window);
    if (!w || !window)
        return;
    // The window's own focus, kept while another window is active.
    const bool focusGoes = !value && w->isAncestorOf(window->top->focusWidget());
    w->setVisible(value);
    applyCover(*window);
    // Qt would pass the focus on along its chain, where the web view, made late,
    // comes last: the focus would vanish into the help panel.
    if (focusGoes)
        focusFirst(*window);
}

void QtRuntime::applyCover(Window& window)
{
    const auto shown = [&](const std::string& name) {
        auto it = window.widgets.find(name);
        return it != window.widgets.end() && !it->second->isHidden();
    };
    for (auto& [name, w] : window.widgets) {
        ControlState& s = window.state[name];
        s.covered = forms::LiesCovered(*window.form, name, shown);
        w->setEnabled(!s.disabled && !s.covered);
    }
}

void QtRuntime::focusFirst(Window& window)
{
    auto it = window.widgets.find(window.form->firstFocus);
    if (it != window.widgets.end() && it->second->isVisibleTo(window.top) && it->second->isEnabled())
        it->second->setFocus(Qt::OtherFocusReason);
}

bool QtRuntime::Disabled(const ControlRef& c) const
{
    const ControlState* s = state(c);
    return s && widget(c) && s->disabled;
}

void QtRuntime::SetDisabled(const ControlRef& c, bool value)
{
    QWidget* w = widget(c);
    ControlState* s = state(c);
    if (!w || !s)
        return;
    s->disabled = value;
    w->setEnabled(!s->disabled && !s->covered);
}

Text QtRuntime::Content(const ControlRef& c) const
{
    auto* edit = qobject_cast<const QLineEdit*>(widget(c));
    if (!edit)
        return {};
    const ControlState* s = state(c);
    if (s && s->writtenContent)
        return *s->writtenContent;
    return fromQString(edit->text());
}

void QtRuntime::SetContent(const ControlRef& c, const Text& value)
{
    auto* edit = qobject_cast<QLineEdit*>(widget(c));
    ControlState* s = state(c);
    if (!edit || !s)
        return;
    s->writtenContent = value;
    edit->setText(displayedCaption(value));
    raise(c, Event::ContentChanged);
}

Text QtRuntime::Caption(const ControlRef& c) const
{
    const ControlState* s = state(c);
    return s ? s->caption : Text{};
}

void QtRuntime::SetCaption(const ControlRef& c, const Text& value)
{
    ControlState* s = state(c);
    QWidget* w = widget(c);
    if (!s || !w)
        return;
    s->caption = value;
    if (c.control.empty()) {
        w->setWindowTitle(toQString(value));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(displayedCaption(value));
        // Seen at once, even when a long piece of work follows in the same handler.
        label->repaint();
        QCoreApplication::sendPostedEvents(label->window(), QEvent::UpdateRequest);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(displayedCaption(value));
    }
}

bool QtRuntime::Checked(const ControlRef& c) const
{
    auto* box = qobject_cast<const QCheckBox*>(widget(c));
    return box && box->isChecked();
}

void QtRuntime::SetChecked(const ControlRef& c, bool value)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget(c)))
        box->setChecked(value);
}

Text QtRuntime::FileName(const ControlRef& dialog) const
{
    const ControlState* s = state(dialog);
    return s ? s->fileName : Text{};
}

void QtRuntime::SetFileName(const ControlRef& dialog, const Text& value)
{
    if (ControlState* s = state(dialog))
        s->fileName = value;
}

Text QtRuntime::Url(const ControlRef& webView) const
{
    const ControlState* s = state(webView);
    return s ? s->url : Text{};
}

void QtRuntime::SetUrl(const ControlRef& webView, const Text& value)
{
    auto* host = qobject_cast<WebViewHost*>(widget(webView));
    ControlState* s = state(webView);
    if (!host || !s)
        return;
    s->url = value;
    host->setUrl(QUrl(toQString(value)));
}

WindowState QtRuntime::GetWindowState(const std::string& window) const
{
    const Window* w = find(window);
    return w && w->top->isMinimized() ? WindowState::Minimized : WindowState::Normal;
}

void QtRuntime::SetWindowState(const std::string& window, WindowState value)
{
    Window* w = find(window);
    if (!w)
        return;
    if (value == WindowState::Minimized)
        w->top->showMinimized();
    else
        w->top->showNormal();
}

std::vector<Text> QtRuntime::DroppedPaths(const std::string& window) const
{
    const Window* w = find(window);
    return w ? w->droppedPaths : std::vector<Text>{};
}

std::pair<const std::string, QtRuntime::Window>* QtRuntime::windowOf(const QWidget* top)
{
    for (auto& entry : windows_)
        if (entry.second.top == top)
            return &entry;
    return nullptr;
}

DropAnswer QtRuntime::answerToDrop(const QWidget* top)
{
    auto* entry = windowOf(top);
    if (!entry)
        return DropAnswer::PassOn;
    if (busy_ || !handlers_.Find({entry->first, {}}, Event::Dropped))
        return DropAnswer::Refuse;
    // Beneath a password window, a file dialog or a message box, a window takes no input.
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == top ? DropAnswer::Take : DropAnswer::Refuse;
}

void QtRuntime::dropped(const QWidget* top, std::vector<Text> paths)
{
    auto* entry = windowOf(top);
    if (!entry)
        return;
    entry->second.droppedPaths = std::move(paths);
    raise({entry->first, {}}, Event::Dropped);
}

QtRuntime::Window* QtRuntime::createAndRaise(const std::string& name)
{
    Window* w = create(name);
    if (!w)
        return nullptr;
    QWidget* top = w->top;
    raise({name, {}}, Event::Created);
    w = find(name);
    if (!w || w->top != top)
        return nullptr;
    // Else Qt gives it to the first control in its chain: a picture button.
    focusFirst(*w);
    return w;
}

void QtRuntime::LoadStartWindow(const std::string& window)
{
    startWindow_ = window;
    if (Window* w = createAndRaise(window))
        w->top->show();
}

void QtRuntime::RunMessageLoop()
{
    if (!find(startWindow_))
        return;
    QEventLoop loop;
    messageLoop_ = &loop;
    loop.exec();
    messageLoop_ = nullptr;
}

void QtRuntime::ShowModal(const std::string& window)
{
    Window* w = createAndRaise(window);
    if (!w)
        return;
    QWidget* top = w->top;
    top->setWindowModality(Qt::ApplicationModal);
    CloseOnEscape(top);
    placeOver(top, dialogOwner());
    QEventLoop loop;
    w->modalLoop = &loop;
    modalStack_.push_back(window);
    top->show();
    top->activateWindow();
    loop.exec();
    std::erase(modalStack_, window);
}

void QtRuntime::Destroy(const std::string& window)
{
    auto it = windows_.find(window);
    if (it == windows_.end())
        return;
    Window& w = it->second;
    if (w.modalLoop)
        w.modalLoop->quit();
    if (window == startWindow_ && messageLoop_)
        messageLoop_->quit();
    w.top->hide();
    // The widgets may be the ones whose event is being handled right now.
    w.top->deleteLater();
    destroyed_.push_back(w.top);
    windows_.erase(it);
    std::erase_if(destroyed_, [](const QPointer<QWidget>& p) { return p.isNull(); });
    // The keys go back where the user was. Left to themselves, Qt and the window
    // manager hand them to the window the closed one was opened over, and when
    // that one closes in the same moment (the set window over the prompt), to nobody.
    if (std::ranges::find(modalStack_, window) != modalStack_.end())
        if (QWidget* beneath = windowBeneath(window))
            beneath->activateWindow();
}

bool QtRuntime::ShowDialog(const ControlRef& dialog)
{
    const forms::Control* c = layout(dialog);
    ControlState* s = state(dialog);
    if (!c || !s)
        return false;
    const QString title = QString::fromStdString(c->caption);
    const QString proposed = toQString(s->fileName);
    const std::optional<QString> chosen = c->kind == forms::Kind::SaveDialog
                                              ? dialogs_.SaveFileName(dialogOwner(), title, proposed)
                                              : dialogs_.OpenFileName(dialogOwner(), title, proposed);
    // A name no Text can hold counts as no choice: it would name another file.
    const std::optional<Text> path = chosen ? pathFromQString(*chosen) : std::nullopt;
    if (!path)
        return false;
    // The dialog may have run handlers that destroyed the window.
    if (ControlState* after = state(dialog))
        after->fileName = *path;
    return true;
}

WindowHandle QtRuntime::NativeHandle(const std::string& window) const
{
    const Window* w = find(window);
    return w ? static_cast<WindowHandle>(w->top->winId()) : 0;
}

void QtRuntime::ShowMessage(const Text& text, MessageStyle)
{
    // The only style the system uses is the error box.
    dialogs_.ErrorMessage(dialogOwner(), toQString(text));
}

QWidget* QtRuntime::dialogOwner() const
{
    if (!modalStack_.empty())
        return WindowWidget(modalStack_.back());
    return WindowWidget(startWindow_);
}

QWidget* QtRuntime::windowBeneath(const std::string& modal) const
{
    for (auto below = std::ranges::find(modalStack_, modal); below != modalStack_.begin();)
        if (QWidget* top = WindowWidget(*--below))
            return top;
    return WindowWidget(startWindow_);
}

void QtRuntime::RunBusy(const std::function<void()>& work)
{
    QEventLoop loop;
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<ProgressStrip> strip;
    if (QWidget* window = dialogOwner())
        strip.emplace(*window);
    // Set before the work starts and cleared after it has ended: the work reads it.
    progress_ = strip ? &*strip : nullptr;
    // What the work throws reaches the caller on this thread, as though the
    // work had run here; thrown on the worker, it would end the process.
    std::exception_ptr thrown;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                thrown = std::current_exception();
            }
            // Queued: the loop may not have started yet, and it lives on this thread.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the work runs here, and the window is painted after it.
    }
    if (worker.joinable()) {
        // Painting goes on; clicks and keys wait until the work is done.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    } else {
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
    }
    busy_ = false;
    progress_ = nullptr;
    QApplication::restoreOverrideCursor();
    if (thrown)
        std::rethrow_exception(thrown);
}

void QtRuntime::ReportProgress(double fraction)
{
    if (progress_)
        progress_->report(fraction);
}

} // namespace yc
