#include "cli/usb_key_password.h"

#include "platform/udev/udev_device_info.h"
#include "usbkey/stick_keys.h"

namespace yc::cli {

std::optional<Text> PluggedInStickKey(CryptoServices& crypto)
{
    UdevDeviceInfo devices;
    std::optional<Text> last;
    ForEachStickKey(devices, crypto, [&](const Text& key) { last = key; });
    return last;
}

} // namespace yc::cli
