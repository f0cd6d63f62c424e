#pragma once
#include "platform/crypto_primitives.h"
#include "platform/worker_pool.h"

namespace yc::format {

// What the format's constructions run on: this system's binding of the
// primitives, and the worker pool their large passes share out over.
struct Engine {
    CryptoPrimitives& primitives;
    WorkerPool& pool;
};

} // namespace yc::format
