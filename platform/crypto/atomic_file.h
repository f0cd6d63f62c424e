#pragma once
#include "platform/crypto/primitives.h"

#include <string>

namespace yc::crypto {

// A file that appears at its target only when complete: written to a temporary
// file in the target's folder, synced, then renamed over the target. On any
// failure, or when dropped uncommitted, the target is as it was and the
// temporary file is gone.
class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // False once any write has failed; later writes do nothing.
    bool Write(ByteView data);
    // True only when the complete file is in place at the target.
    bool Commit();

private:
    void Discard();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

// The whole of `data` at `target` through an AtomicFile.
bool WriteFileAtomically(const std::string& target, ByteView data);

} // namespace yc::crypto
