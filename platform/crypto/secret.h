#pragma once
#include <openssl/crypto.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace yc {

// A fixed-size key or secret intermediate, wiped when it goes out of scope.
template <std::size_t N>
struct Secret {
    std::array<std::uint8_t, N> bytes{};

    Secret() = default;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { OPENSSL_cleanse(bytes.data(), N); }

    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    static constexpr std::size_t size() { return N; }
};

} // namespace yc
