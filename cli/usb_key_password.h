#pragma once
#include "platform/crypto_services.h"
#include "platform/text.h"

#include <optional>

namespace yc::cli {

// The key of the plugged-in USB stick, found as the program's check box finds it
// (of several sticks, the one listed last); nothing when no stick gives one.
std::optional<Text> PluggedInStickKey(CryptoServices& crypto);

} // namespace yc::cli
