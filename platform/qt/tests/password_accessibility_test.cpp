/*
 * Checks that what a screen reader can get from a password box, by events or by asking, tells the
 * length of the text but not the text itself. The fixture turns accessibility on, installs Record
 * as the update handler and opens the main window. One test then writes and types into the box and
 * inspects what Record gathered; the other queries the box's accessible interface directly. The
 * gathered texts sit in one global list, which SetUp clears so that no test sees another's events.
 */
#include "platform/qt/qt_runtime.h"
#include "platform/qt/tests/qt_test_environment.h"
#include "platform/qt/tests/qt_user.h"
#include "platform/qt/tests/scripted_dialogs.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace yc {
namespace {

using namespace yc::literals;

const ControlRef PasswordBox{forms::MainWindowName, "密码编辑框"};

// Every text the accessibility events of password boxes carried, as a client
// on the bus would get it.
std::vector<QString> announced;

// Qt takes the handler as a bare function pointer, which can carry no fixture with it, so the
// texts go to a global. Events from anything but a line edit in password mode are dropped.
void Record(QAccessibleEvent* event)
{
    const auto* box = qobject_cast<QLineEdit*>(event->object());
    if (!box || box->echoMode() != QLineEdit::Password)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted:
        announced.push_back(static_cast<QAccessibleTextInsertEvent*>(event)->textInserted());
        break;
    case QAccessible::TextRemoved:
        announced.push_back(static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved());
        break;
    case QAccessible::TextUpdated:
        // An update carries both the old and the new text, and either could give the password
        // away.
        announced.push_back(static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved());
        announced.push_back(static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted());
        break;
    case QAccessible::ValueChanged:
        announced.push_back(static_cast<QAccessibleValueChangeEvent*>(event)->value().toString());
        break;
    default:
        break;
    }
}

// As when a screen reader listens: accessibility on, events to a recorder.
class PasswordAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        announced.clear();
        // Only the platform's bridge turns accessibility on, when a client asks on the bus.
        QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(bridge, nullptr);
        bridge->setActive(true);
        // Installed before the window is made, so that events sent while it is built are recorded
        // too.
        previous_ = QAccessible::installUpdateHandler(&Record);
        gui.LoadStartWindow(forms::MainWindowName);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.WindowWidget(forms::MainWindowName)));
    }
    void TearDown() override
    {
        QAccessible::installUpdateHandler(previous_);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    }

    qttest::ScriptedDialogs dialogs;
    QtRuntime gui{dialogs};
    qttest::QtUser user{gui};

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

// True for an empty text as well, so the length needs a check of its own.
bool OnlyMasked(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('*'); });
}

// A written key (the USB stick's password) and typed characters reach
// accessibility only as stars of the same length.
TEST_F(PasswordAccessibilityTest, EventsCarryOnlyMaskedTextOfTheRightLength)
{
    gui.SetContent(PasswordBox, "Key4USB"_t);
    ASSERT_TRUE(user.type(PasswordBox, QStringLiteral("ab新")));
    ASSERT_FALSE(announced.empty()) << "no text event was sent at all";
    qsizetype total = 0;
    for (const QString& text : announced) {
        EXPECT_TRUE(OnlyMasked(text)) << text.toStdString();
        total += text.size();
    }
    // Seven characters written and three typed make at least 10; removed texts and repeated values
    // may add more. Without this, events that carried only empty texts would pass.
    EXPECT_GE(total, QStringLiteral("Key4USBab新").size());
}

TEST_F(PasswordAccessibilityTest, TheBoxKeepsItsRoleAndLengthButNotItsText)
{
    gui.SetContent(PasswordBox, "Key4USB"_t);
    auto* box = qobject_cast<QLineEdit*>(user.widget(PasswordBox));
    ASSERT_NE(box, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_TRUE(face->state().passwordEdit);
    EXPECT_FALSE(face->text(QAccessible::Value).contains(QStringLiteral("Key")));
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    // The 7 characters of "Key4USB": the length stays readable.
    EXPECT_EQ(text->characterCount(), 7);
    EXPECT_FALSE(text->text(0, 7).contains(QStringLiteral("Key")));
}

} // namespace
} // namespace yc
