#include "app/program.h"

#include "forms/form.h"

namespace yc {

void RunProgram(GuiRuntime& gui, HandlerTable handlers)
{
    gui.SetHandlers(std::move(handlers));
    gui.LoadStartWindow(forms::MainWindowName);
    gui.RunMessageLoop();
    // The handlers refer to objects the caller may end before the runtime.
    gui.SetHandlers({});
}

} // namespace yc
