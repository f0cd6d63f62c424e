/*
 * Keeps each existing window as a map entry of control states built from its form. The program's
 * calls read and write these states directly, while Click, Type and EraseAll act as the user: they
 * first ask takesInput, then change the state and raise the event. Handlers run inside the call
 * that raises them and may destroy windows, so a reference got from control() must not be used
 * after a raise. SetHandlers has to come before LoadStartWindow if Created is to reach a handler.
 * RunMessageLoop and ShowModal run the test's scripted user where a real runtime would wait for
 * input.
 */
#include "platform/fake/fake_runtime.h"

#include "forms/covering.h"

#include <stdexcept>
#include <utility>

namespace yc {
namespace {

std::string describe(const ControlRef& c)
{
    return c.window + "/" + c.control;
}

// One character of a GB18030 text: 1, 2 or 4 bytes.
std::size_t characterLength(const std::string& s, std::size_t at)
{
    // A second byte from 0x30 to 0x39 marks the four-byte form: D6 D0 gives 2, 81 30 84 36 gives
    // 4. A lead byte with nothing after it counts as 1, and the substr in Type cuts off a length
    // that runs past the end.
    unsigned char b = static_cast<unsigned char>(s[at]);
    if (b < 0x80 || at + 1 >= s.size())
        return 1;
    unsigned char b2 = static_cast<unsigned char>(s[at + 1]);
    return (b2 >= 0x30 && b2 <= 0x39) ? 4 : 2;
}

bool isEditBox(const forms::Control& c)
{
    return c.kind == forms::Kind::EditBox || c.kind == forms::Kind::PasswordBox;
}

} // namespace

FakeRuntime::FakeRuntime() = default;

void FakeRuntime::SetHandlers(HandlerTable handlers)
{
    handlers_ = std::move(handlers);
}

// Looks up without inserting, so a mistyped window or control name throws instead of creating an
// empty state.
const FakeRuntime::ControlState& FakeRuntime::control(const ControlRef& c) const
{
    auto w = windows_.find(c.window);
    if (w == windows_.end())
        throw std::logic_error("no such window: " + describe(c));
    auto it = w->second.controls.find(c.control);
    if (it == w->second.controls.end())
        throw std::logic_error("no such control: " + describe(c));
    return it->second;
}

FakeRuntime::ControlState& FakeRuntime::control(const ControlRef& c)
{
    // Casting the const away is allowed because this object is not const here; as_const only picks
    // the overload above, which keeps the lookup and its errors in one place.
    return const_cast<ControlState&>(std::as_const(*this).control(c));
}

void FakeRuntime::raise(const ControlRef& ref, Event event)
{
    if (const Handler* h = handlers_.Find(ref, event))
        (*h)();
}

void FakeRuntime::create(const std::string& window)
{
    const forms::Form* form = forms::formNamed(window);
    if (!form)
        throw std::logic_error("no such form: " + window);
    WindowData data;
    data.form = form;
    data.handle = nextHandle_++;
    for (const forms::Control& c : form->controls) {
        ControlState s;
        // Points into the form's own list of controls, so the form has to outlive the window.
        s.layout = &c;
        s.visible = c.visible;
        s.disabled = c.disabled;
        // The form's caption becomes the starting content of an edit box, whose own caption stays
        // empty.
        if (isEditBox(c))
            s.content = Text::fromUtf8(c.caption);
        else
            s.caption = Text::fromUtf8(c.caption);
        data.controls.emplace(c.name, std::move(s));
    }
    // Stored before Created is raised, so that the handler can already reach the controls. A
    // window of the same name that still exists is replaced, with fresh states and a new handle.
    windows_[window] = std::move(data);
    ++createdCount_[window];
    raise({window, {}}, Event::Created);
}

bool FakeRuntime::Visible(const ControlRef& c) const { return control(c).visible; }
void FakeRuntime::SetVisible(const ControlRef& c, bool value) { control(c).visible = value; }
bool FakeRuntime::Disabled(const ControlRef& c) const { return control(c).disabled; }
void FakeRuntime::SetDisabled(const ControlRef& c, bool value) { control(c).disabled = value; }
Text FakeRuntime::Content(const ControlRef& c) const { return control(c).content; }

void FakeRuntime::SetContent(const ControlRef& c, const Text& value)
{
    ControlState& s = control(c);
    if (!isEditBox(*s.layout))
        throw std::logic_error("Content of a control that is no edit box: " + describe(c));
    s.content = value;
    // Raised even when the value equals the old content, so a handler that sets its own box again
    // without a condition would never stop recursing.
    raise(c, Event::ContentChanged);
}

Text FakeRuntime::Caption(const ControlRef& c) const { return control(c).caption; }

void FakeRuntime::SetCaption(const ControlRef& c, const Text& value)
{
    ControlState& s = control(c);
    s.caption = value;
    // A repeated value is recorded again; the caption that came from the form is not in the
    // history.
    s.captionHistory.push_back(value);
}

bool FakeRuntime::Checked(const ControlRef& c) const { return control(c).checked; }
void FakeRuntime::SetChecked(const ControlRef& c, bool value) { control(c).checked = value; }
Text FakeRuntime::FileName(const ControlRef& dialog) const { return control(dialog).fileName; }
void FakeRuntime::SetFileName(const ControlRef& dialog, const Text& value) { control(dialog).fileName = value; }
Text FakeRuntime::Url(const ControlRef& webView) const { return control(webView).url; }
void FakeRuntime::SetUrl(const ControlRef& webView, const Text& value) { control(webView).url = value; }

WindowState FakeRuntime::GetWindowState(const std::string& window) const
{
    auto w = windows_.find(window);
    if (w == windows_.end())
        throw std::logic_error("no such window: " + window);
    return w->second.state;
}

void FakeRuntime::SetWindowState(const std::string& window, WindowState value)
{
    auto w = windows_.find(window);
    if (w == windows_.end())
        throw std::logic_error("no such window: " + window);
    w->second.state = value;
}

std::vector<Text> FakeRuntime::DroppedPaths(const std::string& window) const
{
    auto w = windows_.find(window);
    if (w == windows_.end())
        throw std::logic_error("no such window: " + window);
    return w->second.droppedPaths;
}

void FakeRuntime::LoadStartWindow(const std::string& window)
{
    startWindow_ = window;
    create(window);
}

void FakeRuntime::RunMessageLoop()
{
    // The user's script runs once from start to end. With none set, nothing here closes the start
    // window, and the check below throws if it exists.
    if (mainUser_)
        mainUser_();
    if (Exists(startWindow_))
        throw std::logic_error("the message loop would not end: the start window is still there");
}

void FakeRuntime::ShowModal(const std::string& window)
{
    create(window);
    // Pushed after Created was raised and popped when the user is done. Nested windows stack up:
    // with A shown over the start window and B over A, B alone takes input until its user returns.
    modalStack_.push_back(window);
    auto user = modalUsers_.find(window);
    if (user != modalUsers_.end() && user->second)
        user->second();
    modalStack_.pop_back();
    if (Exists(window))
        throw std::logic_error("modal window left open by its user: " + window);
}

void FakeRuntime::Destroy(const std::string& window)
{
    // Frees the window's control states, so references to them dangle from here on. An unknown
    // name is no error, and the created count is kept.
    windows_.erase(window);
}

bool FakeRuntime::ShowDialog(const ControlRef& dialog)
{
    ControlState& s = control(dialog);
    // Recorded before the queue is checked, and with the file name as it is now, since the answer
    // may overwrite it below.
    dialogsShown_.push_back({dialog, s.fileName});
    if (dialogAnswers_.empty())
        throw std::logic_error("dialog shown with no answer queued: " + describe(dialog));
    std::optional<Text> answer = std::move(dialogAnswers_.front());
    dialogAnswers_.pop_front();
    // A cancel uses up its place in the queue and leaves the file name as it was.
    if (!answer)
        return false;
    s.fileName = *answer;
    return true;
}

WindowHandle FakeRuntime::NativeHandle(const std::string& window) const
{
    auto w = windows_.find(window);
    if (w == windows_.end())
        throw std::logic_error("no such window: " + window);
    return w->second.handle;
}

void FakeRuntime::ShowMessage(const Text& text, MessageStyle style)
{
    messages_.push_back({text, style});
}

void FakeRuntime::RunBusy(const std::function<void()>& work)
{
    ++busyRuns_;
    busy_ = true;
    if (busyObserver_)
        busyObserver_();
    work();
    busy_ = false;
}

// Walks from the control up through its parents and refuses at the first one that is hidden or
// disabled. A visible button on a hidden page passes the first round and is stopped by its page in
// the second.
bool FakeRuntime::takesInput(const ControlRef& c) const
{
    if (!modalStack_.empty() && modalStack_.back() != c.window)
        return false;
    const ControlState* s = &control(c);
    // Reports a control's own flag alone, not whether the page it lies on is showing.
    const auto shown = [&](const std::string& name) { return control({c.window, name}).visible; };
    if (forms::LiesCovered(*windows_.at(c.window).form, c.control, shown))
        return false;
    // A control inherits hiding and disabling from the pages and boxes it lies on.
    while (true) {
        if (!s->visible || s->disabled)
            return false;
        // No parent means the control lies directly on the window, so the whole chain has passed.
        if (s->layout->parent.empty())
            return true;
        s = &control({c.window, s->layout->parent});
    }
}

bool FakeRuntime::Click(const ControlRef& c)
{
    if (!takesInput(c))
        return false;
    ControlState& s = control(c);
    // Toggled before the event, so that a Clicked handler reads the new value through Checked.
    // SetChecked, by contrast, raises nothing.
    if (s.layout->kind == forms::Kind::CheckBox)
        s.checked = !s.checked;
    raise(c, Event::Clicked);
    return true;
}

bool FakeRuntime::Type(const ControlRef& c, const Text& typed)
{
    if (!takesInput(c) || !isEditBox(*control(c).layout))
        return false;
    const std::string& bytes = typed.bytes();
    // Typing "密a" goes round twice, with n first 2 and then 1. The box is looked up afresh each
    // time, so a character is appended to whatever the last handler left there. Whether the box
    // takes input was asked once, before the first character: a handler that disables it does not
    // stop the rest.
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t n = characterLength(bytes, at);
        // A handler may have removed the window meanwhile.
        if (!Exists(c.window))
            break;
        ControlState& s = control(c);
        s.content = Text::fromBytesOf(s.content.bytes() + bytes.substr(at, n));
        raise(c, Event::ContentChanged);
        at += n;
    }
    return true;
}

bool FakeRuntime::EraseAll(const ControlRef& c)
{
    if (!takesInput(c) || !isEditBox(*control(c).layout))
        return false;
    control(c).content = Text{};
    // Raised for a box that was already empty, too.
    raise(c, Event::ContentChanged);
    return true;
}

bool FakeRuntime::Drop(const std::string& window, std::vector<Text> paths)
{
    auto w = windows_.find(window);
    if (w == windows_.end())
        throw std::logic_error("no such window: " + window);
    if (busy_ || (!modalStack_.empty() && modalStack_.back() != window))
        return false;
    w->second.droppedPaths = std::move(paths);
    raise({window, {}}, Event::Dropped);
    return true;
}

void FakeRuntime::SetMainUser(std::function<void()> user) { mainUser_ = std::move(user); }

void FakeRuntime::SetModalUser(const std::string& window, std::function<void()> user)
{
    modalUsers_[window] = std::move(user);
}

void FakeRuntime::QueueDialogAnswer(std::optional<Text> answer) { dialogAnswers_.push_back(std::move(answer)); }
void FakeRuntime::SetBusyObserver(std::function<void()> observer) { busyObserver_ = std::move(observer); }

bool FakeRuntime::Exists(const std::string& window) const { return windows_.count(window) != 0; }

int FakeRuntime::CreatedCount(const std::string& window) const
{
    // Uses find so that asking adds no entry; a name never created gives 0.
    auto it = createdCount_.find(window);
    return it == createdCount_.end() ? 0 : it->second;
}

std::vector<Text> FakeRuntime::CaptionHistory(const ControlRef& c) const
{
    return control(c).captionHistory;
}

} // namespace yc
