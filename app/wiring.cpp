#include "app/wiring.h"

namespace yc {

Wiring::Wiring(const AppServices& services)
    : frame_(services.gui, services.shell, services.settings),
      filePage_(services.gui, services.data, services.shell, services.crypto, services.runDir),
      usbKeyBox_(services.gui, services.devices, services.crypto),
      folderPage_(services.gui, services.data, services.shell, services.crypto,
                  FolderSettings{services.runDir, services.settings.initialFolderPassword})
{
}

HandlerTable Wiring::BuildHandlers()
{
    HandlerTable handlers;
    frame_.Install(handlers);
    filePage_.Install(handlers);
    usbKeyBox_.Install(handlers);
    folderPage_.Install(handlers);
    return handlers;
}

} // namespace yc
