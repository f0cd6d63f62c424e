/*
 * Runs the shared RuntimeContract suite against the Win32 runtime. Win32Driver turns the suite's
 * actions into Win32User input on real windows, while dialogs are answered from queues, and the
 * typed instantiation at the end binds the driver to the suite.
 */
#include "platform/contract/runtime_contract.h"
#include "platform/win32/gui/tests/scripted_dialogs.h"
#include "platform/win32/gui/tests/win32_user.h"
#include "platform/win32/gui/win32_runtime.h"

namespace yc {
namespace {

struct Win32Driver {
    // The order of these members matters: runtime is built on dialogs and user on runtime, and
    // they are destroyed the other way round.
    win32test::ScriptedDialogs dialogs;
    Win32Runtime runtime{dialogs};
    win32test::Win32User user{runtime};

    GuiRuntime& Runtime() { return runtime; }
    void Start(HandlerTable handlers)
    {
        runtime.SetHandlers(std::move(handlers));
        runtime.LoadStartWindow(forms::MainWindowName);
        win32test::Win32User::settle();
        EXPECT_TRUE(IsWindowVisible(runtime.WindowHwnd(forms::MainWindowName)));
    }
    void Click(const ControlRef& c) { user.click(c); }
    void Type(const ControlRef& c, const Text& text) { user.type(c, text); }
    void WhenShown(const std::string& window, std::function<void()> act) { user.whenShown(window, std::move(act)); }
    void Drop(const std::string& window, const std::vector<Text>& paths)
    {
        std::vector<std::wstring> wide;
        for (const Text& path : paths)
            wide.push_back(ShownWide(path));
        win32test::Win32User::drop(runtime.WindowHwnd(window), wide);
    }
    void WhileBusy(std::function<void()> act) { win32test::Win32User::soon(std::move(act)); }
};

} // namespace

namespace contract {
using Win32Drivers = ::testing::Types<Win32Driver>;
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RuntimeContract, Win32Drivers);
} // namespace contract
} // namespace yc
