#pragma once
#include "platform/crypto_services.h"
#include "platform/text.h"

#include <optional>

namespace yc {

// The fixed ends of every key: the same in every run, so one stick always gives
// one key.
Text UsbKeyPrefix();  // one ASCII letter
Text UsbKeySuffix();  // a full-width punctuation mark, an ASCII letter, an ASCII digit

// The password a stick stands for: the prefix, the serial enciphered under itself
// (up to its first zero byte), the suffix. Anyone holding the stick can compute it.
// Nothing when the cipher fails.
std::optional<Text> DeriveUsbKey(CryptoServices& crypto, const Text& instanceSerial);

} // namespace yc
