/*
 * Builds the program's handler objects from one set of services and merges their handlers into a
 * single table.
 */
#include "app/wiring.h"

namespace yc {

// Members are made in the order the class declares them, not the order written here. The path
// opener is given both pages, and the frame's callback uses the path opener, so keep them declared
// in that order.
Wiring::Wiring(const AppServices& services)
    : filePage_(services.gui, services.data, services.shell, services.crypto, services.places.outputFolders),
      usbKeyBox_(services.gui, services.devices, services.crypto),
      folderPage_(services.gui, services.data, services.shell, services.crypto,
                  FolderSettings{services.places.passwordFile, services.places.deliveredPasswordFile,
                                 services.settings.initialFolderPassword}),
      pathOpener_(services.gui, services.data, filePage_, folderPage_, services.settings.openPath),
      frame_(services.gui, services.shell, services.settings, [this] { pathOpener_.OpenAtStart(); })
{
}

HandlerTable Wiring::BuildHandlers()
{
    HandlerTable handlers;
    frame_.Install(handlers);
    filePage_.Install(handlers);
    usbKeyBox_.Install(handlers);
    folderPage_.Install(handlers);
    pathOpener_.Install(handlers);
    return handlers;
}

} // namespace yc
