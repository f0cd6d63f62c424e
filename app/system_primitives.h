#pragma once
#include "platform/crypto_primitives.h"

#include <memory>

namespace yc {

// This system's crypto primitives: OpenSSL's on Linux, libgcrypt's on Windows.
std::unique_ptr<CryptoPrimitives> MakeSystemPrimitives();

} // namespace yc
