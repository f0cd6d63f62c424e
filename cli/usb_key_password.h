#pragma once
#include "platform/crypto_services.h"
#include "platform/text.h"

#include <optional>

namespace yc::cli {

struct StickKeyReply {
    std::optional<Text> key;  // nothing when no stick gives one
    bool devicesListed = true;  // false when the device list could not be opened
};

// The key of the plugged-in USB stick, found as the program's check box finds it
// (of several sticks, the one listed last).
StickKeyReply PluggedInStickKey(CryptoServices& crypto);

} // namespace yc::cli
