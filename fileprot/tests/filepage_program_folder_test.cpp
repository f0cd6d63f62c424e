#include <gtest/gtest.h>

#include <filesystem>

namespace yc {
namespace {

// The default output paths point into these on a fresh install.
TEST(FilePageProgramFolder, HoldsBothOutputFolders)
{
    const std::filesystem::path programDir = YC_PROGRAM_DIR;
    EXPECT_TRUE(std::filesystem::is_directory(programDir / "已加密文件"));
    EXPECT_TRUE(std::filesystem::is_directory(programDir / "已解密文件"));
}

} // namespace
} // namespace yc
