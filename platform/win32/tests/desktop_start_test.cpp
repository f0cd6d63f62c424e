/*
 * Checks what a start argument becomes: an absolute path with backslashes, an empty path if it is
 * no UTF-8, or no path if there was none. It also checks where the user's folders lie. StartedWith
 * changes the working folder around the call, since relative arguments are resolved against it.
 */
#include "platform/desktop_start.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace yc {
namespace {

using testing_support::ScratchFolder;

// The program started as `yanchuan.exe argument` from `workingFolder`.
DesktopStart StartedWith(const std::string& argument, const std::filesystem::path& workingFolder)
{
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(workingFolder);
    DesktopStart start = ReadDesktopStart(argument.empty() ? std::nullopt : std::optional(argument));
    std::filesystem::current_path(before);
    return start;
}

std::string Native(const ScratchFolder& scratch, const std::string& relative)
{
    // Changing single bytes is sound in UTF-8, where "/" is never part of a longer character.
    std::string path = scratch.text(relative).toUtf8();
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

TEST(DesktopStart, TheArgumentBecomesAnAbsolutePathFromTheWorkingFolder)
{
    const ScratchFolder scratch;
    scratch.makeFolder("资料");
    // 信.txt is never made, so a path need not exist to be resolved. A leading dash stays part of
    // the name, and a trailing backslash is dropped.
    const struct {
        std::string argument, opened;
    } cases[] = {
        {"资料\\信.txt", "资料/信.txt"},
        {"资料/../信.txt", "信.txt"},
        {"-信.txt", "-信.txt"},
        {"资料\\", "资料"},
    };
    for (const auto& c : cases) {
        const DesktopStart start = StartedWith(c.argument, scratch.root());
        ASSERT_TRUE(start.openPath) << c.argument;
        EXPECT_EQ(start.openPath->toUtf8(), Native(scratch, c.opened)) << c.argument;
    }
    EXPECT_FALSE(StartedWith("", scratch.root()).openPath);
}

TEST(DesktopStart, AnArgumentThatIsNoUtf8IsGivenButEmpty)
{
    const ScratchFolder scratch;
    const DesktopStart start = StartedWith("\xFF\xFE.txt", scratch.root());
    // Set but empty, which tells an unreadable argument from none.
    ASSERT_TRUE(start.openPath);
    EXPECT_TRUE(start.openPath->empty());
}

TEST(DesktopStart, TheUserPlacesAreTheRoamingDataAndTheDocumentsFolders)
{
    const DesktopStart start = ReadDesktopStart(std::nullopt);
    const std::string data = start.userDataDir.toUtf8(), documents = start.userDocumentsDir.toUtf8();
    EXPECT_TRUE(data.ends_with("\\AppData\\Roaming\\yanchuan")) << data;
    EXPECT_TRUE(std::filesystem::is_directory(ScratchFolder::path(documents))) << documents;
    // Skips the drive's letter, so any drive will do.
    EXPECT_EQ(data.substr(1, 2), ":\\");
    EXPECT_EQ(documents.substr(1, 2), ":\\");
}

} // namespace
} // namespace yc
