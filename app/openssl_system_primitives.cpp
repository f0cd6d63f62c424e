#include "app/system_primitives.h"

#include "platform/openssl/openssl_primitives.h"

namespace yc {

std::unique_ptr<CryptoPrimitives> MakeSystemPrimitives() { return std::make_unique<OpenSslPrimitives>(); }

} // namespace yc
