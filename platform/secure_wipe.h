#pragma once
#include "platform/process.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace yc {

// Overwrites memory in a way the optimiser may not drop; for secrets being released.
void secureWipe(void* data, std::size_t size) noexcept;

// Appends `more` to `s`. A string that outgrows its buffer frees the old one as
// it is; here the bytes move to a new buffer first and the old one is wiped.
void appendWiping(std::string& s, std::string_view more);

// Allocator for buffers that may hold secrets or plaintext: wiped before release.
// Elements are default-initialised, so growing a large buffer costs no zeroing pass.
// Large buffers (file contents, the scrypt table) stay out of core dumps; small
// ones share their pages with other data and are covered by the process setting.
template <class T>
struct WipingAllocator {
    static constexpr std::size_t KeptOutOfDumpsFrom = 1024 * 1024;
    using value_type = T;
    WipingAllocator() noexcept = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        T* p = static_cast<T*>(::operator new(n * sizeof(T)));
        if (n * sizeof(T) >= KeptOutOfDumpsFrom)
            ExcludeFromCoreDumps(p, n * sizeof(T));
        return p;
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        secureWipe(p, n * sizeof(T));
        ::operator delete(p);
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const noexcept { return true; }
};

} // namespace yc
