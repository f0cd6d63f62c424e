/*
 * Builds a file under a temporary name beside its target and puts it in place with one rename. The
 * constructor opens the temporary file, Write fills it in sequence or Reserve and WriteAt fill it
 * by position, and Commit finishes it. A failed write sets a flag that stops later writes and
 * makes Commit refuse. Whatever is not committed is removed by the destructor.
 */
#include "platform/crypto/atomic_file.h"

#include "platform/crypto/data_digest.h"

#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yc::crypto {
namespace {

// A bare name gives "." and "/a" gives "/". Staying in the target's folder matters because rename
// cannot cross file systems.
std::string folderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target))
{
    std::array<std::uint8_t, 8> random{};
    if (target_.empty() || target_.back() == '/' || RAND_bytes(random.data(), random.size()) != 1)
        return;
    // A short name of our own, so a target name near the length limit still works.
    temp_ = folderOf(target_) + "/.yc-" + ToHex(random) + ".tmp";
    // O_EXCL fails if the name exists, so no other file is ever opened and overwritten here.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Without a name, Discard has nothing to unlink and cannot remove a file this object did not
    // create.
    if (fd_ < 0)
        temp_.clear();
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Write(ByteView data)
{
    return WriteAt(Reserve(data.size()), data);
}

// Hands out ranges end to end: sizes 10 and 5 get offsets 0 and 10.
std::uint64_t AtomicFile::Reserve(std::uint64_t size)
{
    std::uint64_t offset = size_;
    size_ += size;
    return offset;
}

bool AtomicFile::WriteAt(std::uint64_t offset, ByteView data)
{
    if (fd_ < 0 || failed_)
        return false;
    const std::uint8_t* at = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t written = ::pwrite(fd_, at, left, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            return false;
        }
        at += written;
        offset += static_cast<std::uint64_t>(written);
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on an incomplete file.
    bool ok = ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        // The rename itself is made durable with the folder's entry.
        int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return true;
    }
    Discard();
    return false;
}

void AtomicFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteFileAtomically(const std::string& target, ByteView data)
{
    AtomicFile file(target);
    return file.Write(data) && file.Commit();
}

} // namespace yc::crypto
