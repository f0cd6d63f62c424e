/*
 * Runs the shared RuntimeContract suite against the Qt runtime, through a driver that turns the
 * suite's generic user actions into simulated Qt input.
 */
#include "platform/contract/runtime_contract.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/tests/qt_test_environment.h"
#include "platform/qt/tests/qt_user.h"
#include "platform/qt/tests/scripted_dialogs.h"

#include <QTest>
#include <QTimer>

namespace yc {
namespace {

struct QtDriver {
    // Declared first: members initialise in this order, and runtime is built from dialogs, user
    // from runtime.
    qttest::ScriptedDialogs dialogs;
    QtRuntime runtime{dialogs};
    qttest::QtUser user{runtime};

    GuiRuntime& Runtime() { return runtime; }
    void Start(HandlerTable handlers)
    {
        runtime.SetHandlers(std::move(handlers));
        runtime.LoadStartWindow(forms::MainWindowName);
        // A failed wait is recorded but does not stop Start, so the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(runtime.WindowWidget(forms::MainWindowName)));
    }
    void Click(const ControlRef& c) { user.click(c); }
    void Type(const ControlRef& c, const Text& text) { user.type(c, text); }
    void WhenShown(const std::string& window, std::function<void()> act) { user.whenShown(window, std::move(act)); }
    void Drop(const std::string& window, const std::vector<Text>& paths) { user.drop(window, paths); }
    // The zero timer only queues act; it runs once this thread's event loop next turns, so call
    // this before the busy work starts.
    void WhileBusy(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }
};

} // namespace

namespace contract {
using QtDrivers = ::testing::Types<QtDriver>;
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, RuntimeContract, QtDrivers);
} // namespace contract
} // namespace yc
