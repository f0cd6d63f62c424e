#include "app/program.h"

#include "forms/form.h"

namespace yc {

void RunProgram(GuiRuntime& gui, HandlerTable handlers)
{
    gui.SetHandlers(std::move(handlers));
    gui.LoadStartWindow(forms::MainWindowName);
    gui.RunMessageLoop();
}

} // namespace yc
