// The windows as assistive technology is told of them.
#include "forms/form.h"
#include "platform/qt/tests/qt_test_environment.h"
#include "platform/qt/window_builder.h"

#include <QAccessible>
#include <QApplication>
#include <QQuickWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace yc {
namespace {

QAccessible::Role RoleOf(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->role() : QAccessible::NoRole;
}

// A screen reader's bridge calls Window a frame, Dialog a dialog, and Client,
// what Qt gives a plain widget window, a filler.
TEST(WindowAccessibility, TheMainWindowIsAFrameAndThePasswordWindowsAreDialogs)
{
    const struct {
        const forms::Form& form;
        QAccessible::Role role;
    } windows[] = {
        {forms::mainWindow(), QAccessible::Window},
        {forms::passwordPromptWindow(), QAccessible::Dialog},
        {forms::passwordSetWindow(), QAccessible::Dialog},
    };
    for (const auto& [form, role] : windows) {
        const BuiltWindow built = buildWindow(form, [] { return nullptr; }, [](const QUrl&) {});
        const std::unique_ptr<QWidget> top(built.top);
        EXPECT_EQ(RoleOf(top.get()), role) << form.name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(top.get())->text(QAccessible::Name),
                  QString::fromStdString(form.caption))
            << form.name;
    }
}

TEST(WindowAccessibility, TheLogoSaysItOpensTheWebSite)
{
    const BuiltWindow built = buildWindow(forms::mainWindow(), [] { return nullptr; }, [](const QUrl&) {});
    const std::unique_ptr<QWidget> top(built.top);
    QAccessibleInterface* logo = QAccessible::queryAccessibleInterface(built.controls.at("图形按钮3"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->role(), QAccessible::Button);
    EXPECT_EQ(logo->text(QAccessible::Name), QStringLiteral("砚川加密"));
    EXPECT_EQ(logo->text(QAccessible::Description), QStringLiteral("在浏览器中打开砚川软件的网站"));
}

// A Qt Quick widget (the web view is one) draws through a window of its own
// that never comes on screen: the program's list of windows leaves it out.
TEST(WindowAccessibility, AWindowThatIsNeverOnScreenIsNotListed)
{
    const BuiltWindow built = buildWindow(forms::mainWindow(), [] { return nullptr; }, [](const QUrl&) {});
    const std::unique_ptr<QWidget> top(built.top);
    auto* quick = new QQuickWidget(top.get());
    quick->setGeometry(0, 0, 40, 40);
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
    const auto offscreen = [](QObject* object) { return object && object->inherits("QQuickWidgetOffscreenWindow"); };
    const QWindowList all = QGuiApplication::topLevelWindows();
    ASSERT_TRUE(std::any_of(all.begin(), all.end(), offscreen)) << "the Quick widget made no window of its own";

    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    bool mainListed = false;
    for (int i = 0; i < application->childCount(); ++i) {
        QAccessibleInterface* window = application->child(i);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(offscreen(window->object())) << window->text(QAccessible::Name).toStdString();
        EXPECT_EQ(application->indexOfChild(window), i);
        mainListed = mainListed || window->object() == top.get();
    }
    EXPECT_TRUE(mainListed);
}

} // namespace
} // namespace yc
