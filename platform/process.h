#pragma once
#include <cstddef>
#include <cstdint>

// What each operating system's binding offers the process itself: the cores it
// may run on, how much memory it may hope for, and how memory holding secrets
// or large buffers is kept. Every binding implements all of it; where a system
// has no such thing, the function is only advice and does nothing.
namespace yc {

// Every core this process may run on (a CPU mask or a container's cpuset makes
// them fewer than the machine's); at least one.
std::size_t UsableCores();

// Whether a buffer of `size` bytes can be had at all: no more than the
// machine's memory and swap together. Asked before a size read from a file is
// allocated, so such a size is refused instead of ending the process.
bool FitsInMemory(std::uint64_t size);

// Called first in main: the process writes no core file and cannot be read by
// another process of the same user, so keys, passwords and content held in
// memory never reach the disk through a crash.
void KeepSecretsOutOfCoreDumps();
// Leaves the whole pages inside a buffer out of any core dump, as a second line
// behind the process-wide setting.
void ExcludeFromCoreDumps(void* data, std::size_t size) noexcept;

// One zero-filled page of SecretPageSize bytes for a key: out of core dumps and,
// where the user's limit allows, locked out of swap. Null when none can be had.
inline constexpr std::size_t SecretPageSize = 4096;
void* MapSecretPage() noexcept;
// Wipes the page and gives it back.
void UnmapSecretPage(void* page) noexcept;

// Asks for a large, not yet touched buffer to be backed by huge pages: filling
// it then costs a few hundred page faults, not a quarter million.
void AdviseHugePages(void* data, std::size_t size) noexcept;
// Faults the whole pages of [data, data + size) in without changing their
// content; false where the system cannot, and the first touch then does it.
bool FaultPagesIn(void* data, std::size_t size) noexcept;

} // namespace yc
