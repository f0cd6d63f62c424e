#pragma once
#include <string>

namespace yc {

// Named temporary files being written, which a signal that ends the process
// removes first: where the file system has no unnamed files (FAT sticks, network
// shares), a partial file, of decrypted content perhaps, would otherwise stay.

// A slot holding `name` within the open folder `folder` until
// ForgetTemporaryName, which comes before the folder is closed; -1 when no slot
// is free (the name is then left to the next write's clean-up of stale files, as
// after a crash). The folder found by its handle may have been renamed meanwhile.
int RememberTemporaryName(int folder, const std::string& name);
void ForgetTemporaryName(int slot);

// From now on the EndingSignals remove the remembered names and then end the
// process as they would have. A signal the process ignores stays
// ignored, and one with a handler of its own keeps it.
void RemoveTemporaryNamesOnEndingSignals();

} // namespace yc
