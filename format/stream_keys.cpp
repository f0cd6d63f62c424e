/*
 * Turns a password and a stream header into two keys, at once or on a pool thread. Scrypt gives a
 * 32-byte master, which HKDF expands to 64 bytes: the first half keys the header's HMAC, the
 * second the items' chunks. In the background case, Keys joins the task before it looks at the
 * result.
 */
#include "format/stream_keys.h"

#include "format/scrypt.h"
#include "platform/secure_wipe.h"

#include <new>
#include <string_view>

namespace yc::format {
namespace {

constexpr std::string_view KeyLabel = "yanchuan stream keys v1";

} // namespace

bool DeriveStreamKeys(Engine& engine, std::span<const std::uint8_t> password, const StreamHeader& header,
                      StreamKeys& keys)
{
    // A table too large for the memory left fails the stream, never the process.
    try {
        Secret<32> master;
        return Scrypt(engine, password, header.salt, header.params, master.bytes) &&
               engine.primitives.Hkdf(master.bytes, {}, BytesOf(KeyLabel), keys.material.bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::array<std::uint8_t, HeaderMacSize> HeaderMac(CryptoPrimitives& primitives, const StreamHeader& header,
                                                  const StreamKeys& keys)
{
    // The stored MAC comes after the body, so only the body is covered.
    return primitives.HmacSha256(ByteView(keys.HeaderKey(), 32), ByteView(header.bytes.data(), HeaderBodySize));
}

// The task is the last member declared, so all that Derive uses is initialised before it can run
// on another thread.
KeyDerivation::KeyDerivation(Engine& engine, std::span<const std::uint8_t> password, const StreamHeader& header)
    : engine_(engine), password_(password.begin(), password.end()), header_(header),
      task_(engine.pool.Start([this] { Derive(); }))
{
}

KeyDerivation::~KeyDerivation() = default;

void KeyDerivation::Derive()
{
    derived_ = DeriveStreamKeys(engine_, password_, header_, keys_);
    secureWipe(password_.data(), password_.size());
    // Stays true after Forget, so Keys never derives again from the wiped password.
    done_ = true;
}

void KeyDerivation::Forget()
{
    // Lets a running task finish first, or it could write the keys after the wipe.
    Keys();
    secureWipe(keys_.material.data(), keys_.material.size());
    derived_ = false;
}

const StreamKeys* KeyDerivation::Keys()
{
    if (task_) {
        task_->Wait();
        task_.reset();
    } else if (!done_) {
        Derive();
    }
    return derived_ ? &keys_ : nullptr;
}

} // namespace yc::format
