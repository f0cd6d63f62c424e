/*
 * Runs the RuntimeContract suite against the in-memory runtime, through an adapter that forwards
 * each step to it.
 */
#include "platform/contract/runtime_contract.h"
#include "platform/fake/fake_runtime.h"

namespace yc {
namespace {

struct FakeDriver {
    FakeRuntime runtime;
    GuiRuntime& Runtime() { return runtime; }
    void Start(HandlerTable handlers)
    {
        // Handlers go in first because loading the start window raises Created at once; set
        // afterwards, they would miss it.
        runtime.SetHandlers(std::move(handlers));
        runtime.LoadStartWindow(forms::MainWindowName);
    }
    // Whether the input was taken is not passed on to the caller.
    void Click(const ControlRef& c) { runtime.Click(c); }
    void Type(const ControlRef& c, const Text& text) { runtime.Type(c, text); }
    void WhenShown(const std::string& window, std::function<void()> user) { runtime.SetModalUser(window, std::move(user)); }
    void Drop(const std::string& window, std::vector<Text> paths) { runtime.Drop(window, std::move(paths)); }
    void WhileBusy(std::function<void()> user) { runtime.SetBusyObserver(std::move(user)); }
};

} // namespace

namespace contract {
using FakeDrivers = ::testing::Types<FakeDriver>;
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, RuntimeContract, FakeDrivers);
} // namespace contract
} // namespace yc
