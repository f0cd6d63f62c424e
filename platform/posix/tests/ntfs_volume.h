#pragma once
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace yc::testing_support {

// A small NTFS volume mounted as Debian mounts a Windows disk: through ntfs-3g
// and FUSE, which take no flags on a rename. Mounting needs root and /dev/fuse;
// where they are missing, Unavailable() says so.
class NtfsVolume {
public:
    // Names that ignore case, as on FAT and exFAT sticks, come from ntfs-3g's
    // other driver, which offers that.
    enum class Names { Exact, CaseIgnored };

    explicit NtfsVolume(Names names = Names::Exact)
    {
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
            unavailable_ = "mounting through FUSE needs root and /dev/fuse";
            return;
        }
        std::string pattern = ::testing::TempDir() + "yc-ntfs-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            unavailable_ = "no folder for the volume";
            return;
        }
        folder_ = pattern;
        const std::string image = (folder_ / "volume.img").string();
        const std::filesystem::path mountPoint = folder_ / "mounted";
        std::error_code error;
        std::filesystem::create_directory(mountPoint, error);
        if (!runs({"truncate", "-s", "16M", image}) || !runs({"mkntfs", "-F", "-q", "-f", image}) ||
            !runs(names == Names::Exact ? std::vector<std::string>{"ntfs-3g", image, mountPoint.string()}
                                        : std::vector<std::string>{"lowntfs-3g", "-o", "ignore_case", image,
                                                                   mountPoint.string()})) {
            unavailable_ = "mkntfs or ntfs-3g failed";
            return;
        }
        mountPoint_ = mountPoint;
    }
    ~NtfsVolume()
    {
        if (!mountPoint_.empty() && ::umount2(mountPoint_.c_str(), 0) != 0)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    NtfsVolume(const NtfsVolume&) = delete;
    NtfsVolume& operator=(const NtfsVolume&) = delete;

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
