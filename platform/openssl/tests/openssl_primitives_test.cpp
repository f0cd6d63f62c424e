/*
 * Runs the shared PrimitiveVectors suite against OpenSslPrimitives, which the factory hands over
 * as a CryptoPrimitives.
 */
#include "platform/contract/primitive_vectors.h"
#include "platform/openssl/openssl_primitives.h"

namespace yc::contract {
namespace {

struct OpenSslFactory {
    static std::unique_ptr<CryptoPrimitives> Make() { return std::make_unique<OpenSslPrimitives>(); }
};

using OpenSslBindings = ::testing::Types<OpenSslFactory>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenSsl, PrimitiveVectors, OpenSslBindings);

} // namespace
} // namespace yc::contract
