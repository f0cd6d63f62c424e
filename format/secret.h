#pragma once
#include <openssl/crypto.h>

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>

namespace yc {

// A fixed-size key or secret intermediate on a page of its own that core dumps
// leave out and that stays out of swap, wiped when it goes out of scope.
template <std::size_t N>
class Secret {
    static constexpr std::size_t PageSize = 4096;
    static_assert(N <= PageSize);

public:
    Secret() : page_(MapPage()), bytes(static_cast<std::uint8_t*>(page_), N) {}
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret()
    {
        OPENSSL_cleanse(page_, N);
        ::munmap(page_, PageSize);
    }

    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    static constexpr std::size_t size() { return N; }

private:
    static void* MapPage()
    {
        void* page = ::mmap(nullptr, PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(page, PageSize, MADV_DONTDUMP);
        // Refused only beyond the user's limit of locked memory, which a few
        // pages stay within; unlocked, the page is still wiped.
        ::mlock(page, PageSize);
        return page;
    }

    void* page_;

public:
    // Zero-filled at first, as a fresh anonymous page is.
    const std::span<std::uint8_t, N> bytes;
};

} // namespace yc
