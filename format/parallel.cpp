#include "format/parallel.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <thread>

namespace yc::crypto {

std::size_t WorkerCount()
{
    // The cores this process may run on, which a CPU mask (taskset, a
    // container's cpuset) makes fewer than the machine's: more threads than
    // those only take turns.
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<std::size_t> SplitBounds(std::size_t size, std::size_t shares, std::size_t align)
{
    std::vector<std::size_t> bounds{0};
    shares = std::max<std::size_t>(shares, 1);
    std::size_t units = (size + align - 1) / align;
    for (std::size_t i = 1; i < shares; ++i) {
        std::size_t bound = std::min(size, units * i / shares * align);
        if (bound > bounds.back() && bound < size)
            bounds.push_back(bound);
    }
    bounds.push_back(size);
    return bounds;
}

void RunShares(std::size_t shares, const std::function<void(std::size_t)>& work)
{
    // What a share throws reaches the caller, as from work on its own thread;
    // thrown on a helper, it would end the process.
    std::vector<std::exception_ptr> thrown(shares);
    auto share = [&work, &thrown](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            thrown[i] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(shares > 0 ? shares - 1 : 0);
        for (std::size_t i = 1; i < shares; ++i)
            helpers.emplace_back(share, i);
        if (shares > 0)
            share(0);
    }
    for (const std::exception_ptr& error : thrown)
        if (error)
            std::rethrow_exception(error);
}

} // namespace yc::crypto
