#pragma once
#include "platform/gui_runtime.h"

namespace yc {

// Start-up: the main window is loaded with its handlers, and the call returns once
// that window has been destroyed; then the program ends.
void RunProgram(GuiRuntime& gui, HandlerTable handlers);

} // namespace yc
