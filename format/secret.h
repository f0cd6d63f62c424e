#pragma once
#include "platform/process.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>

namespace yc {

// A fixed-size key or secret intermediate on a page of its own that core dumps
// leave out and that stays out of swap, wiped when it goes out of scope.
template <std::size_t N>
class Secret {
    static_assert(N <= SecretPageSize);

public:
    Secret() : page_(MapPage()), bytes(static_cast<std::uint8_t*>(page_), N) {}
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { UnmapSecretPage(page_); }

    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    static constexpr std::size_t size() { return N; }

private:
    static void* MapPage()
    {
        void* page = MapSecretPage();
        if (!page)
            throw std::bad_alloc();
        return page;
    }

    void* page_;

public:
    // Zero-filled at first, as a fresh page is.
    const std::span<std::uint8_t, N> bytes;
};

} // namespace yc
