#pragma once
#include "platform/crypto_services.h"
#include "platform/device_info.h"
#include "platform/text.h"

#include <functional>

namespace yc {

// Hands `found` the key of every present USB storage device whose serial can be
// read and enciphered, in the order the device list gives them: a user of the keys who keeps
// the last one takes the stick listed last. False when the device list could not
// be opened.
bool ForEachStickKey(DeviceInfoApi& devices, CryptoServices& crypto, const std::function<void(const Text& key)>& found);

} // namespace yc
