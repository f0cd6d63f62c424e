#pragma once
#include <cstddef>

namespace yc {

// Called first in main: the process writes no core file and cannot be read by
// another process of the same user, so keys, passwords and content held in
// memory never reach the disk through a crash.
void KeepSecretsOutOfCoreDumps();

// Leaves the whole pages inside a buffer out of any core dump, as a second line
// behind the process-wide setting.
void ExcludeFromCoreDumps(void* data, std::size_t size) noexcept;

} // namespace yc
