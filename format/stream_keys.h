#pragma once
#include "format/engine.h"
#include "format/protected_format.h"
#include "format/secret.h"
#include "platform/bytes.h"
#include "platform/worker_pool.h"

#include <atomic>
#include <optional>
#include <span>

namespace yc::format {

// What scrypt over the password and the header's salt gives: a key for the
// header's HMAC and one for the items' chunks.
struct StreamKeys {
    Secret<64> material;
    const std::uint8_t* HeaderKey() const { return material.data(); }
    const std::uint8_t* ItemKey() const { return material.data() + 32; }
};

// False when the key cannot be made (the header's cost is refused, or its
// table does not fit in memory): that says nothing of the password.
bool DeriveStreamKeys(Engine& engine, std::span<const std::uint8_t> password, const StreamHeader& header,
                      StreamKeys& keys);

// The header's HMAC under the header key.
std::array<std::uint8_t, HeaderMacSize> HeaderMac(CryptoPrimitives& primitives, const StreamHeader& header,
                                                  const StreamKeys& keys);

// DeriveStreamKeys started on the pool, beside the caller's work: it takes most
// of a second and one core, while reading and the cipher passes go on. With no
// thread to spare, the keys are derived when first asked for.
class KeyDerivation {
public:
    KeyDerivation(Engine& engine, std::span<const std::uint8_t> password, const StreamHeader& header);
    ~KeyDerivation();
    KeyDerivation(const KeyDerivation&) = delete;
    KeyDerivation& operator=(const KeyDerivation&) = delete;

    // Whether the keys are there, without waiting for them.
    bool Done() const { return done_; }
    // Waits for the keys; null when they could not be made, or once forgotten.
    const StreamKeys* Keys();
    // Wipes the keys: the writer or reader made from them keeps what it needs.
    void Forget();

private:
    void Derive();

    Engine& engine_;
    Bytes password_;
    StreamHeader header_;
    StreamKeys keys_;
    bool derived_ = false;
    std::atomic<bool> done_ = false;
    std::optional<WorkerPool::Task> task_;
};

} // namespace yc::format
