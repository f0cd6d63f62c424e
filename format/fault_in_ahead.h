#pragma once
#include "platform/worker_pool.h"

#include <cstddef>
#include <vector>

namespace yc::format {

// Faults a fresh buffer in from `helpers` tasks on the pool while the caller
// goes on filling it from the front. In a virtual machine the first touch of a
// page can cost the host a fault of its own, many times the guest's; helpers on
// other cores take those side by side, ahead of the caller. Only a speed-up:
// the buffer's content is untouched, and a helper the pool cannot start is
// done without. Waits for the helpers when destroyed.
class FaultInAhead {
public:
    FaultInAhead(WorkerPool& pool, void* data, std::size_t size, std::size_t helpers);
    FaultInAhead(const FaultInAhead&) = delete;
    FaultInAhead& operator=(const FaultInAhead&) = delete;

private:
    std::vector<WorkerPool::Task> helpers_;
};

} // namespace yc::format
