#include "app/desktop_program.h"

#include "app/data_places.h"
#include "app/program.h"
#include "app/system_crypto_services.h"
#include "app/wiring.h"
#include "platform/path.h"
#include "platform/system_data_services.h"

namespace yc {

void RunDesktopProgram(GuiRuntime& gui, Shell& shell, DeviceInfoApi& devices, Settings settings,
                       const DesktopStart& start)
{
    settings.openPath = start.openPath;
    settings.userDataDir = start.userDataDir;
    settings.userDocumentsDir = start.userDocumentsDir;
    const ScryptParams cost{settings.scryptLogN, settings.scryptR, settings.scryptP};
    SystemDataServices data(std::nullopt, KeyTableBytes(cost));
    SystemCryptoServices crypto(cost, settings.folderHashIterations);
    Wiring wiring({gui, shell, data, crypto, devices, settings, ChooseDataPlaces(data, runDir(), settings)});
    RunProgram(gui, wiring.BuildHandlers());
}

} // namespace yc
