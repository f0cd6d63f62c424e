#pragma once
// A person in front of the Qt runtime's windows: real mouse and key events on the
// real widgets, so a disabled or hidden control takes no input, as on screen.
#include "platform/qt/qt_runtime.h"
#include "platform/qt/qt_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace yc::qttest {

class QtUser {
public:
    explicit QtUser(QtRuntime& gui) : gui_(gui) {}

    QWidget* widget(const ControlRef& c) const { return gui_.ControlWidget(c); }

    // A left click in the middle of the control, through the window system: a
    // window beneath a modal one, a disabled or a hidden control does not get it.
    // False when the control is not there.
    bool click(const ControlRef& c)
    {
        QWidget* w = widget(c);
        if (!w)
            return false;
        // As a window manager does on a click, the window becomes the active one.
        if (!w->window()->isActiveWindow()) {
            w->window()->activateWindow();
            if (!QTest::qWaitForWindowActive(w->window()))
                return false;
        }
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
        return true;
    }

    // Clicks into the box, goes to the end of its text and types there character by
    // character (any character, not only Latin-1). False when the box did not take
    // the focus (not there, disabled, hidden, beneath a modal window).
    bool type(const ControlRef& c, const QString& typed)
    {
        QWidget* w = widget(c);
        if (!click(c) || QApplication::focusWidget() != w)
            return false;
        QWindow* window = w->window()->windowHandle();
        QTest::keyClick(window, Qt::Key_End);
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const qsizetype length = typed.at(i).isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, typed.mid(i, length), Qt::NoModifier);
            i += length - 1;
        }
        return true;
    }
    bool type(const ControlRef& c, const Text& typed) { return type(c, toQString(typed)); }

    // What the control shows on screen: a label's or button's text, an edit box's text.
    QString shownText(const ControlRef& c) const
    {
        QWidget* w = widget(c);
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return button->text();
        return {};
    }

    // Runs `act` once the window is on screen (inside ShowModal's loop, for a modal
    // window). The act must end by closing or leaving the window as the test wants.
    // A window not shown within ten seconds is a failure. The watch ends there, or
    // with this user, rather than running on into later tests.
    void whenShown(const std::string& window, std::function<void()> act, int triesLeft = 2000)
    {
        QTimer::singleShot(5, &watches_, [this, window, act = std::move(act), triesLeft]() mutable {
            QWidget* top = gui_.WindowWidget(window);
            if (top && top->isVisible()) {
                act();
                return;
            }
            if (triesLeft == 0) {
                ADD_FAILURE() << window << " was never shown";
                return;
            }
            whenShown(window, std::move(act), triesLeft - 1);
        });
    }

    // Drags the paths from a file manager and drops them onto `onto`, or else onto
    // the widget in the middle of the window, as the window system hands a drop to
    // the widget under the pointer that takes drops. True when the drop was taken.
    bool drop(const std::string& window, const std::vector<Text>& paths, QWidget* onto = nullptr)
    {
        QWidget* top = gui_.WindowWidget(window);
        if (!top)
            return false;
        if (!onto) {
            onto = top->childAt(top->rect().center());
            while (onto && !onto->acceptDrops())
                onto = onto->parentWidget();
            if (!onto)
                onto = top;
        }
        return dropOnto(onto, paths);
    }

    // The same drop onto any widget, one the runtime made or not.
    static bool dropOnto(QWidget* onto, const std::vector<Text>& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const Text& path : paths)
            urls.push_back(QUrl::fromLocalFile(toQString(path)));
        mime.setUrls(urls);
        const QPoint at = onto->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &drop);
        return drop.isAccepted();
    }

    // Lets pending events (painting, deferred deletes) run.
    static void settle() { QApplication::processEvents(); }

private:
    QtRuntime& gui_;
    QObject watches_;  // pending watches end with it
};

} // namespace yc::qttest
