#pragma once
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace yc::testing_support {

// A small volume of a Windows file system mounted as Debian mounts a Windows
// disk or stick: through FUSE, whose drivers take no flags on a rename, keep no
// Unix permissions, and lack calls the kernel's own file systems have. Mounting
// needs root and /dev/fuse; where they are missing, Unavailable() says so.
class FuseVolume {
public:
    enum class Kind {
        Ntfs,
        // Names that ignore case, as on FAT and exFAT sticks, from ntfs-3g's
        // other driver, which offers that.
        NtfsIgnoringCase,
        // FAT through fusefat: no fallocate, and a truncate to a file's own
        // size is refused.
        Fat,
    };

    explicit FuseVolume(Kind kind)
    {
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
            unavailable_ = "mounting through FUSE needs root and /dev/fuse";
            return;
        }
        std::string pattern = ::testing::TempDir() + "yc-fuse-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            unavailable_ = "no folder for the volume";
            return;
        }
        folder_ = pattern;
        const std::string image = (folder_ / "volume.img").string();
        const std::filesystem::path mountPoint = folder_ / "mounted";
        std::error_code error;
        std::filesystem::create_directory(mountPoint, error);
        const std::string at = mountPoint.string();
        const bool made =
            runs({"truncate", "-s", kind == Kind::Fat ? "32M" : "16M", image}) &&
            (kind == Kind::Fat ? runs({"mkfs.vfat", image}) && runs({"fusefat", "-o", "rw+", image, at})
             : kind == Kind::Ntfs
                 ? runs({"mkntfs", "-F", "-q", "-f", image}) && runs({"ntfs-3g", image, at})
                 : runs({"mkntfs", "-F", "-q", "-f", image}) && runs({"lowntfs-3g", "-o", "ignore_case", image, at}));
        if (!made) {
            unavailable_ = "the volume could not be made or mounted";
            return;
        }
        mountPoint_ = mountPoint;
    }
    ~FuseVolume()
    {
        if (!mountPoint_.empty() && ::umount2(mountPoint_.c_str(), 0) != 0)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    FuseVolume(const FuseVolume&) = delete;
    FuseVolume& operator=(const FuseVolume&) = delete;

    const std::string& Unavailable() const { return unavailable_; }
    // Ends with a separator.
    std::string Root() const { return mountPoint_.string() + "/"; }

private:
    static bool runs(const std::vector<std::string>& command)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (const std::string& part : command)
                argv.push_back(const_cast<char*>(part.c_str()));
            argv.push_back(nullptr);
            ::freopen("/dev/null", "w", stdout);
            ::freopen("/dev/null", "w", stderr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::filesystem::path folder_;
    std::filesystem::path mountPoint_;
    std::string unavailable_;
};

} // namespace yc::testing_support
