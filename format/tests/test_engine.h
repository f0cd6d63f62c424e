#pragma once
#include "format/engine.h"
#include "app/system_primitives.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <memory>

namespace yc::testing_support {

// This system's primitives and a pool of every core, for all the tests of a run. The
// pool's threads end with the run, before the leak check at exit looks at
// what each thread of them holds.
class EngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { pool.reset(); }

    std::unique_ptr<CryptoPrimitives> primitives = MakeSystemPrimitives();
    std::unique_ptr<WorkerPool> pool = std::make_unique<WorkerPool>(UsableCores());
};

// The format's constructions on them.
inline format::Engine& TestEngine()
{
    static EngineEnvironment* const environment =
        static_cast<EngineEnvironment*>(::testing::AddGlobalTestEnvironment(new EngineEnvironment));
    static format::Engine engine{*environment->primitives, *environment->pool};
    return engine;
}

// One-call forms of the primitives, for checking the format's own results:
// the binding is held to the published vectors by a suite of its own.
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

inline Bytes CtrOf(const std::uint8_t* key, const Block16& start, const Bytes& in)
{
    Bytes out(in.size());
    EXPECT_TRUE(TestEngine().primitives.Aes256Ctr(key)->Apply(start, 0, in.data(), out.data(), in.size()));
    return out;
}

inline Block16 EncryptBlock(const std::uint8_t* key, const Block16& in)
{
    Block16 out{};
    TestEngine().primitives.Aes256Block(key, in, out);
    return out;
}

} // namespace yc::testing_support
