// yanchuan-file in a memory control group of its own, as a service or a
// container runs it: within the group's limit the work finishes, and where not
// even the key derivation fits it fails as a read does, never ended by the
// kernel. Needs root and a memory controller that this process may make a group
// in; skipped elsewhere.
#include "cli/tests/tool_run.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace yc {
namespace {

using clitest::RunTool;
using clitest::ToolRun;
using testing_support::ScratchFolder;

constexpr std::uint64_t MiB = 1024 * 1024;

// A group below this process's own, limited to `limit` bytes, removed again at
// the end; Unavailable() says why there is none.
class MemoryGroup {
public:
    explicit MemoryGroup(std::uint64_t limit)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        unavailable_ = "a sanitizer's shadow memory outgrows these limits";
        return;
#endif
        const std::optional<std::filesystem::path> own = OwnGroup();
        if (::geteuid() != 0 || !own) {
            unavailable_ = "making a memory control group needs root and a memory controller";
            return;
        }
        folder_ = *own / ("yc-test-" + std::to_string(::getpid()));
        std::error_code error;
        if (!std::filesystem::create_directory(folder_, error)) {
            folder_.clear();
            unavailable_ = "no group can be made below this process's own";
            return;
        }
        const char* limitFile = std::filesystem::exists(folder_ / "memory.max") ? "memory.max" : "memory.limit_in_bytes";
        if (!(std::ofstream(folder_ / limitFile) << limit << std::flush))
            unavailable_ = "the group takes no memory limit";
        procs_ = (folder_ / "cgroup.procs").string();
    }
    ~MemoryGroup()
    {
        if (!folder_.empty())
            ::rmdir(folder_.c_str());
    }
    MemoryGroup(const MemoryGroup&) = delete;
    MemoryGroup& operator=(const MemoryGroup&) = delete;

    const std::string& Unavailable() const { return unavailable_; }
    // For the child about to start the tool: moves it into the group.
    std::function<void()> Enter() const
    {
        return [procs = procs_] {
            const std::string pid = std::to_string(::getpid());
            const int fd = ::open(procs.c_str(), O_WRONLY);
            if (fd < 0 || ::write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()))
                ::_exit(125);
            ::close(fd);
        };
    }

private:
    // The memory controller's folder of the group this process is in: the
    // legacy controller's, or the unified hierarchy's where it offers memory.
    static std::optional<std::filesystem::path> OwnGroup()
    {
        std::ifstream groups("/proc/self/cgroup");
        for (std::string line; std::getline(groups, line);) {
            const std::size_t first = line.find(':'), second = line.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                continue;
            const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
            const std::filesystem::path group = std::filesystem::path(line.substr(second + 1)).relative_path();
            if (controllers.find(",memory,") != std::string::npos)
                return "/sys/fs/cgroup/memory" / group;
            std::ifstream offered("/sys/fs/cgroup" / group / "cgroup.subtree_control");
            std::string offeredLine;
            if (controllers == ",," && std::getline(offered, offeredLine) &&
                (" " + offeredLine + " ").find(" memory ") != std::string::npos)
                return "/sys/fs/cgroup" / group;
        }
        return std::nullopt;
    }

    std::filesystem::path folder_;
    std::string procs_;
    std::string unavailable_;
};

class MemoryGroupRun : public ::testing::Test {
protected:
    // A source of 100 MiB.
    void PutPlain() const
    {
        std::string content(100 * MiB, '\0');
        for (std::size_t i = 0; i < content.size(); i += 4096)
            content[i] = static_cast<char>(i / 4096);
        folder.put("plain", content);
    }
    std::string path(const std::string& name) const { return (folder.root() / name).string(); }
    ToolRun InGroup(const MemoryGroup& group, const std::vector<std::string>& args)
    {
        return RunTool(args, "pw\n", group.Enter());
    }

    ScratchFolder folder;
};

// The delivered key derivation (a 256 MiB table) beside a 100 MiB file under a
// 350 MiB limit: the file is worked in pieces within what the table leaves.
TEST_F(MemoryGroupRun, WithinTheGroupsLimitTheWorkFinishes)
{
    const MemoryGroup group(350 * MiB);
    if (!group.Unavailable().empty())
        GTEST_SKIP() << group.Unavailable();
    PutPlain();
    for (const char* limit : {"", "64M"}) {
        SCOPED_TRACE(*limit ? limit : "the default budget");
        std::vector<std::string> options = {"--password-stdin"};
        if (*limit)
            options.insert(options.end(), {"--memory-limit", limit});
        std::vector<std::string> encrypt = {"encrypt"}, decrypt = {"decrypt"};
        encrypt.insert(encrypt.end(), options.begin(), options.end());
        decrypt.insert(decrypt.end(), options.begin(), options.end());
        encrypt.insert(encrypt.end(), {path("plain"), path("plain.ycf")});
        decrypt.insert(decrypt.end(), {path("plain.ycf"), path("back")});
        EXPECT_EQ(InGroup(group, encrypt).code, 0);
        EXPECT_EQ(InGroup(group, decrypt).code, 0);
        EXPECT_TRUE(folder.get("back") == folder.get("plain"));
    }
}

// Under a 200 MiB limit not even the table fits: each command fails as its
// read does, and leaves nothing.
TEST_F(MemoryGroupRun, WhereNotEvenTheKeyDerivationFitsTheWorkFailsAsAReadDoes)
{
    const MemoryGroup group(200 * MiB);
    if (!group.Unavailable().empty())
        GTEST_SKIP() << group.Unavailable();
    PutPlain();
    ASSERT_EQ(RunTool({"encrypt", "--password-stdin", path("plain"), path("plain.ycf")}, "pw\n").code, 0);
    const auto before = folder.snapshot();
    ToolRun encrypt = InGroup(group, {"encrypt", "--password-stdin", path("plain"), path("again.ycf")});
    EXPECT_EQ(encrypt.code, 6);
    EXPECT_EQ(encrypt.err, "加密：读取源文件失败！\n");
    EXPECT_EQ(InGroup(group, {"decrypt", "--password-stdin", path("plain.ycf"), path("back")}).code, 8);
    EXPECT_EQ(InGroup(group, {"verify", "--password-stdin", "--memory-limit", "1M", path("plain.ycf")}).code, 8);
    EXPECT_TRUE(folder.snapshot() == before);
}

} // namespace
} // namespace yc
