#pragma once
#include <cstddef>
#include <thread>
#include <vector>

namespace yc {

// Faults a fresh buffer in from `helpers` threads of its own while the caller
// goes on filling it from the front. In a virtual machine the first touch of a
// page can cost the host a fault of its own, many times the guest's; helpers on
// other cores take those side by side, ahead of the caller. Only a speed-up:
// the buffer's content is untouched. Joined when destroyed.
class FaultInAhead {
public:
    FaultInAhead(void* data, std::size_t size, std::size_t helpers);
    FaultInAhead(const FaultInAhead&) = delete;
    FaultInAhead& operator=(const FaultInAhead&) = delete;

private:
    std::vector<std::jthread> helpers_;
};

} // namespace yc
