#pragma once
#include "format/engine.h"
#include "platform/openssl/openssl_primitives.h"
#include "platform/process.h"

namespace yc::testing_support {

// The format's constructions on the OpenSSL primitives and a pool of every core.
inline format::Engine& TestEngine()
{
    static OpenSslPrimitives primitives;
    static WorkerPool pool(UsableCores());
    static format::Engine engine{primitives, pool};
    return engine;
}

// One-call forms of the primitives, for checking the format's own results.
inline Digest32 Sha256Of(ByteView data)
{
    const std::unique_ptr<Sha256Hash> hash = TestEngine().primitives.Sha256();
    hash->Add(data);
    return hash->Finish();
}

inline Block16 GmacOf(const std::uint8_t* key, ByteView data)
{
    const std::unique_ptr<GmacHash> gmac = TestEngine().primitives.Gmac(key);
    gmac->Add(data);
    return gmac->Finish();
}

inline Block16 EncryptBlock(const std::uint8_t* key, const Block16& in)
{
    Block16 out{};
    TestEngine().primitives.Aes256Block(key, in, out);
    return out;
}

} // namespace yc::testing_support
