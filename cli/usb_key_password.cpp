#include "cli/usb_key_password.h"

#include "platform/udev/udev_device_info.h"
#include "usbkey/stick_keys.h"

namespace yc::cli {

StickKeyReply PluggedInStickKey(CryptoServices& crypto)
{
    UdevDeviceInfo devices;
    StickKeyReply reply;
    reply.devicesListed = ForEachStickKey(devices, crypto, [&](const Text& key) { reply.key = key; });
    return reply;
}

} // namespace yc::cli
