#pragma once
#include "app/settings.h"
#include "platform/desktop_start.h"
#include "platform/device_info.h"
#include "platform/gui_runtime.h"
#include "platform/shell.h"

namespace yc {

// The program on a desktop: this system's data and crypto services beside the
// window's runtime, shell and device list, with what the desktop handed over at
// start. Returns once the main window has been destroyed.
void RunDesktopProgram(GuiRuntime& gui, Shell& shell, DeviceInfoApi& devices, Settings settings,
                       const DesktopStart& start);

} // namespace yc
