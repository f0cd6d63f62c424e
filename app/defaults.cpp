#include "app/settings.h"
#include "platform/path.h"

namespace yc {

Settings defaultSettings()
{
    using namespace yc::literals;
    Settings s;
    s.vendorHomeUrl = "https://www.yanchuan-soft.cn/"_t;
    // The panel's page ships inside the program, so it shows offline.
    s.webPanelUrl = Text::fromUtf8(YC_WEB_PANEL_URL);
    // One value with the delivered password file, which the build writes from it.
    s.initialFolderPassword = Text::fromUtf8(YC_INITIAL_FOLDER_PASSWORD);
    // Found from the program's own folder, so an installed tree works wherever it
    // was unpacked: /usr/bin/../share/yanchuan, or the program's folder on Windows.
    if (const std::optional<Text> dir = runDir())
        s.deliveredDataDir = joinPath(*dir, Text::fromUtf8(YC_DELIVERED_DATA_FROM_PROGRAM));
    return s;
}

} // namespace yc
