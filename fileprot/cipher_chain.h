#pragma once
#include "platform/bytes.h"
#include "platform/crypto_services.h"
#include "platform/text.h"

#include <optional>

namespace yc {

// The two fixed pass phrases of the chain, the same on every machine: a payload
// made with other phrases does not decrypt.
Text FirstPhrase();   // " h8d2W4p7s9K；、*", 17 bytes
Text SecondPhrase();  // " m4kzt-~*!+%pwa", 15 bytes

// Three passes of the data cipher: FirstPhrase, SecondPhrase, then the password.
// Works in place on the moved-in content. Empty when a pass fails.
Bytes EncryptContent(CryptoServices& crypto, Bytes content, const Text& password);
// The passes undone in reverse order; nothing when a pass does not authenticate.
std::optional<Bytes> DecryptPayload(CryptoServices& crypto, Bytes payload, const Text& password);

} // namespace yc
