/*
 * Gives the runtime tests a QtRuntime whose dialogs are scripted and whose web addresses are
 * recorded, together with a simulated user who acts on its widgets. A test builds a handler table,
 * passes it to Start, then acts through the user or the runtime and looks at the result. A
 * separate check walks a form's description and compares it with the widgets built from it.
 */
#pragma once
#include "forms/covering.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/tests/qt_test_environment.h"
#include "platform/qt/tests/qt_user.h"
#include "platform/qt/tests/scripted_dialogs.h"
#include "platform/qt/web_view_host.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace yc {
namespace {

using namespace yc::literals;
using qttest::ScriptedDialogs;

// Comes before the references below because they copy it while being initialised, and objects of
// one translation unit are initialised in the order they are written.
const std::string Main = forms::MainWindowName;
const ControlRef OpenDialog{Main, "通用对话框1"};
const ControlRef SaveDialog{Main, "通用对话框2"};
const ControlRef PathBox{Main, "文件名编辑框"};
const ControlRef PasswordBox{Main, "密码编辑框"};
const ControlRef StatusLine{Main, "状态栏"};
const ControlRef EncryptButton{Main, "加密"};
const ControlRef TitleStrip{Main, "标题条"};
const ControlRef SetPasswordButton{Main, "选择文件夹1"};
const ControlRef WebPanel{Main, "首页超文本浏览框"};
const ControlRef FolderPage{Main, "主选项2窗口"};
const ControlRef DecryptButton{Main, "解密"};

class QtRuntimeTest : public ::testing::Test {
protected:
    // As in the program, every picture button of the main window answers a click,
    // so Tab stops at each.
    static HandlerTable withPictureButtonsAnswering(HandlerTable handlers)
    {
        // A picture button that already has a click handler keeps it; the others get an empty one,
        // which is enough to count as answering.
        for (const forms::Control& c : forms::mainWindow().controls)
            if (c.kind == forms::Kind::ImageButton && !handlers.Find({Main, c.name}, Event::Clicked))
                handlers.On({Main, c.name}, Event::Clicked, [] {});
        return handlers;
    }

    // The handlers go in before the window is loaded, so those for its creation are already there.
    // Waiting for exposure matters to tests that grab the screen or send keys. A failed ASSERT
    // here leaves Start but not the test that called it.
    void Start(HandlerTable handlers = {})
    {
        gui.SetHandlers(std::move(handlers));
        gui.LoadStartWindow(Main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.WindowWidget(Main)));
    }

    // The order of these members matters: the runtime uses the dialogs and the user uses the
    // runtime, so each is built after what it needs and destroyed before it. Answers queued in the
    // dialogs after construction still reach the runtime.
    ScriptedDialogs dialogs;
    std::vector<Text> openedUrls;  // what went to the default browser
    QtRuntime gui{dialogs, [this](const Text& address) { openedUrls.push_back(address); }};
    qttest::QtUser user{gui};
};

// Every control of a window, as its form lays it out.
void expectBuiltAsLaidOut(const QtRuntime& gui, const forms::Form& form)
{
    QWidget* top = gui.WindowWidget(form.name);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->size(), QSize(form.width, form.height));
    EXPECT_EQ(top->windowTitle(), QString::fromStdString(form.caption));
    EXPECT_EQ(bool(top->windowFlags() & Qt::FramelessWindowHint), form.frameless);
    EXPECT_FALSE(top->windowIcon().isNull());
    // For each parent, the position of the last control seen among that parent's children. Qt
    // paints later children over earlier ones, so rising positions mean the form's order is the
    // stacking order.
    std::map<QWidget*, int> lastStackIndex;
    for (const forms::Control& c : form.controls) {
        SCOPED_TRACE(c.name);
        QWidget* w = gui.ControlWidget({form.name, c.name});
        // File dialogs are controls in the form but have no widget; asking for one must give null.
        if (c.kind == forms::Kind::OpenDialog || c.kind == forms::Kind::SaveDialog) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
        QWidget* parent = c.parent.empty() ? top : gui.ControlWidget({form.name, c.parent});
        EXPECT_EQ(w->parentWidget(), parent);
        // isHidden tells whether the widget itself was hidden. isVisible would also be false for a
        // control on a page that is hidden.
        EXPECT_EQ(w->isHidden(), !c.visible);
        // Asked relative to the parent, so a disabled container does not make its children look
        // disabled.
        EXPECT_EQ(w->isEnabledTo(parent), !c.disabled);
        // What covers others must paint all it covers.
        EXPECT_EQ(w->autoFillBackground(), forms::IsOpaque(c));
        // Later controls lie above earlier ones.
        const int index = static_cast<int>(parent->children().indexOf(w));
        // A first control is compared with -1, so position 0 passes. Gaps are allowed, as a parent
        // may have children that are not controls of the form: 0, 2, 5 is fine, 2 then 1 is not.
        EXPECT_GT(index, lastStackIndex.contains(parent) ? lastStackIndex[parent] : -1);
        lastStackIndex[parent] = index;
        if (auto* label = qobject_cast<QLabel*>(w); label && c.kind == forms::Kind::Label) {
            EXPECT_EQ(label->text(), displayedCaption(Text::fromUtf8(c.caption)));
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Works both ways: a password box must hide its text and any other line edit must not.
            EXPECT_EQ(edit->echoMode() == QLineEdit::Password, c.kind == forms::Kind::PasswordBox);
        }
        // A button with a picture is left out, as its caption need not be its text.
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && c.picture.empty()) {
            EXPECT_EQ(button->text(), QString::fromStdString(c.caption));
        }
        // A box that a label names is called by that label's text.
        if (!c.names.empty()) {
            // The label carries the name of the box it describes, so the lookup goes from the
            // label to that box and reads the name a screen reader would get.
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(gui.ControlWidget({form.name, c.names}));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(QAccessible::Name), QString::fromStdString(c.caption));
        }
        // A control no text names is called by its spoken name.
        if (!c.spokenName.empty()) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(spoken, nullptr);
            EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromStdString(c.spokenName));
        }
    }
}

} // namespace
} // namespace yc
