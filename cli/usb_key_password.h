#pragma once
#include "cli/outcome.h"
#include "platform/crypto_services.h"
#include "platform/device_info.h"
#include "platform/text.h"

#include <optional>

namespace yc::cli {

struct StickKeyReply {
    std::optional<Text> key;
    // Without a key, why: NoStick or DevicesUnreadable.
    Outcome failure = Outcome::Done;
};

// The key of the plugged-in USB stick, found as the program's check box finds it
// (of several sticks, the one listed last).
StickKeyReply PluggedInStickKey(DeviceInfoApi& devices, CryptoServices& crypto);

} // namespace yc::cli
