/*
 * Gathers the stick keys through a callback in which each key overwrites the last; a failed walk
 * is reported ahead of finding none.
 */
#include "cli/usb_key_password.h"

#include "usbkey/stick_keys.h"

namespace yc::cli {

StickKeyReply PluggedInStickKey(DeviceInfoApi& devices, CryptoServices& crypto)
{
    StickKeyReply reply;
    if (!ForEachStickKey(devices, crypto, [&](const Text& key) { reply.key = key; }))
        reply.failure = Outcome::DevicesUnreadable;
    else if (!reply.key)
        reply.failure = Outcome::NoStick;
    return reply;
}

} // namespace yc::cli
