/*
 * Instantiates the typed suite PrimitiveVectors for one factory, whose Make hands over a new
 * GcryptPrimitives through the CryptoPrimitives interface.
 */
#include "platform/contract/primitive_vectors.h"
#include "platform/gcrypt/gcrypt_primitives.h"

namespace yc::contract {
namespace {

struct GcryptFactory {
    static std::unique_ptr<CryptoPrimitives> Make() { return std::make_unique<GcryptPrimitives>(); }
};

using GcryptBindings = ::testing::Types<GcryptFactory>;
INSTANTIATE_TYPED_TEST_SUITE_P(Gcrypt, PrimitiveVectors, GcryptBindings);

} // namespace
} // namespace yc::contract
