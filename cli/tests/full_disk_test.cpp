#include "cli/tests/tool_run.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace yc {
namespace {

using clitest::RunTool;
using testing_support::ScratchFolder;

// A small file system of its own, gone with the test.
class SmallDisk {
public:
    SmallDisk() { mounted_ = ::geteuid() == 0 && ::mount("tmpfs", Path().c_str(), "tmpfs", 0, "size=8m") == 0; }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    std::string Path() const { return folder_.root().string(); }
    bool Empty() const { return std::filesystem::is_empty(folder_.root()); }

private:
    ScratchFolder folder_;
    bool mounted_ = false;
};

// A source far larger than the output's disk fails at once with the output
// failure, leaving the disk as it was; so does a payload too large to decrypt
// onto it.
TEST(YanchuanFileOnAFullDisk, AnOutputThatCannotFitFailsBeforeTheWork)
{
    SmallDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << "a file system can be mounted only by root";
    ScratchFolder folder;
    folder.put("huge", "");
    std::filesystem::resize_file(folder.root() / "huge", std::uintmax_t{47} << 30);
    const auto started = std::chrono::steady_clock::now();
    const clitest::ToolRun encrypted = RunTool(
        {"encrypt", "--password-stdin", "--scrypt-cost", "10,8,1", (folder.root() / "huge").string(), disk.Path() + "/out"},
        "pw\n");
    EXPECT_EQ(encrypted.code, 7);
    EXPECT_EQ(encrypted.err, "加密：创建加密文件失败！\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "the source was read";
    EXPECT_TRUE(disk.Empty());

    folder.put("plain", std::string(9 << 20, 'p'));
    const std::string sealed = (folder.root() / "sealed").string();
    ASSERT_EQ(RunTool({"encrypt", "--password-stdin", "--scrypt-cost", "10,8,1", "--memory-limit", "4M",
                       (folder.root() / "plain").string(), sealed},
                      "pw\n")
                  .code,
              0);
    const clitest::ToolRun decrypted =
        RunTool({"decrypt", "--password-stdin", "--memory-limit", "4M", sealed, disk.Path() + "/back"}, "pw\n");
    EXPECT_EQ(decrypted.code, 12);
    EXPECT_EQ(decrypted.err, "解密：创建解密文件失败！\n");
    EXPECT_TRUE(disk.Empty());
}

} // namespace
} // namespace yc
