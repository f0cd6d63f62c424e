#include "platform/system_data_services.h"
#include "child_process.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace yc {
namespace {

using namespace yc::literals;
using testing_support::FileSizeLimit;
using testing_support::ScratchFolder;

// The literals in this source are UTF-8 while the settings file holds GB18030, so expected file
// bytes with Chinese text go through this conversion.
std::string gb(const char* utf8) { return utf8ToGb18030(utf8); }

struct ReadCase {
    const char* name;
    std::optional<std::string> file;  // bytes of the settings file; nothing = no file
    Text section;
    Text key;
    Text expected;
};

TEST(IniSettings, ReadsWhatIsStoredOrTheDefault)
{
    const Text fallback = "默认"_t;
    const std::vector<ReadCase> cases = {
        {"missing file", std::nullopt, "a"_t, "k"_t, fallback},
        {"missing section", "[a]\nk=1\n", "b"_t, "k"_t, fallback},
        {"missing key", "[a]\nk=1\n", "a"_t, "j"_t, fallback},
        {"key of a later section", "[a]\n[b]\nk=2\n", "a"_t, "k"_t, fallback},
        {"key before any section", "k=1\n[a]\n", "a"_t, "k"_t, fallback},
        {"comment line", "[a]\n;k=1\n", "a"_t, "k"_t, fallback},
        {"names in another case", "[Sec]\nKey=v\n", "sEC"_t, "kEY"_t, "v"_t},
        {"blanks around names and value", "  [ s ]  \r\n k = v w \r\n", "s"_t, "k"_t, "v w"_t},
        {"first of repeated keys", "[a]\nk=1\nk=2\n", "a"_t, "k"_t, "1"_t},
        {"value holding =", "[a]\nk=x=y", "a"_t, "k"_t, "x=y"_t},
        {"empty value", "[a]\nk=\n", "a"_t, "k"_t, ""_t},
        {"GB18030 section and key", gb("[密码]\r\n状态=$pbkdf2-sha256$1$ab$cd\r\n"), "密码"_t, "状态"_t,
         "$pbkdf2-sha256$1$ab$cd"_t},
        // The second byte of a double-byte character is no letter to fold.
        {"trail byte A is not a", "[\x81\x41]\nk=1\n", Text::fromBytesOf("\x81\x61"), "k"_t, fallback},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.file)
            folder.put("settings.ini", *c.file);
        SystemDataServices data;
        EXPECT_EQ(data.ReadSetting(folder.text("settings.ini"), c.section, c.key, fallback), c.expected);
    }
}

// The whole file is compared before and after, line breaks included, so a change to a neighbouring
// line is caught too.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;
    Text section;
    Text key;
    Text value;
    std::string after;
};

TEST(IniSettings, WritesTheValueAndKeepsEveryOtherLine)
{
    const std::vector<WriteCase> cases = {
        {"missing file", std::nullopt, "密码"_t, "状态"_t, "值"_t, gb("[密码]\n状态=值\n")},
        {"existing key in another case", "; note\r\n[A]\r\nx = 1\r\n  KEY = old  \r\n\r\n[b]\r\nkey=other\r\n",
         "a"_t, "key"_t, "new"_t, "; note\r\n[A]\r\nx = 1\r\nKEY=new\r\n\r\n[b]\r\nkey=other\r\n"},
        {"missing key goes to the end of its section", "[a]\nx=1\n\n[b]\ny=2\n", "a"_t, "k"_t, "v"_t,
         "[a]\nx=1\nk=v\n\n[b]\ny=2\n"},
        {"missing section after a last line without break", "[a]\nx=1", "b"_t, "k"_t, "v"_t,
         "[a]\nx=1\n[b]\nk=v\n"},
        {"new line ends as the file's lines do", "[a]\r\n", "a"_t, "k"_t, "v"_t, "[a]\r\nk=v\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.before)
            folder.put("settings.ini", *c.before);
        SystemDataServices data;
        ASSERT_TRUE(data.WriteSetting(folder.text("settings.ini"), c.section, c.key, c.value));
        EXPECT_EQ(folder.get("settings.ini"), c.after);
        EXPECT_EQ(data.ReadSetting(folder.text("settings.ini"), c.section, c.key, "默认"_t), c.value);
        EXPECT_EQ(folder.snapshot().size(), 1u) << "a temporary file was left";
    }
}

TEST(IniSettings, FailedWriteLeavesTheOldFileWhole)
{
    ScratchFolder folder;
    const std::string old = gb("[密码]\n状态=旧\n");
    folder.put("ovlas.DAT", old);
    const auto before = folder.snapshot();
    SystemDataServices data;
    {
        FileSizeLimit limit(old.size());
        EXPECT_FALSE(data.WriteSetting(folder.text("ovlas.DAT"), "密码"_t, "状态"_t, Text::fromBytesOf(std::string(64, 'x'))));
    }
    EXPECT_EQ(folder.snapshot(), before);
    EXPECT_EQ(data.ReadSetting(folder.text("ovlas.DAT"), "密码"_t, "状态"_t, ""_t), "旧"_t);
}

// The folder password's check value lets whoever reads it guess offline: a
// settings file made here is its owner's alone, while one that is there (shared
// beside a portable copy, say) keeps the permissions it was given.
TEST(IniSettings, ANewFileIsTheOwnersAloneAndAnOldOneKeepsItsMode)
{
    const mode_t saved = ::umask(022);
    ScratchFolder folder;
    folder.put("shared.DAT", "");
    ASSERT_EQ(::chmod((folder.root() / "shared.DAT").c_str(), 0644), 0);
    SystemDataServices data;
    for (const char* name : {"ovlas.DAT", "shared.DAT"})
        ASSERT_TRUE(data.WriteSetting(folder.text(name), "密码"_t, "状态"_t, "$v"_t)) << name;
    ::umask(saved);
    struct stat made {}, shared {};
    ASSERT_EQ(::stat((folder.root() / "ovlas.DAT").c_str(), &made), 0);
    ASSERT_EQ(::stat((folder.root() / "shared.DAT").c_str(), &shared), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u);
    EXPECT_EQ(shared.st_mode & 07777, 0644u);
}

TEST(IniSettings, FileWhereTheFolderShouldBeFailsAndChangesNothing)
{
    ScratchFolder folder;
    folder.put("plain", "not a folder");
    const auto before = folder.snapshot();
    SystemDataServices data;
    EXPECT_FALSE(data.WriteSetting(folder.text("plain/ovlas.DAT"), "密码"_t, "状态"_t, "v"_t));
    EXPECT_EQ(folder.snapshot(), before);
}

// Only a missing file reads as the default: a reader told the default for a file
// it could not read would take the file for empty.
TEST(IniSettings, AFileThatIsThereButCannotBeReadGivesNothing)
{
    ScratchFolder folder;
    folder.put("huge.ini", "");
    ASSERT_EQ(::truncate((folder.root() / "huge.ini").c_str(), 1LL << 40), 0);  // sparse, more than memory holds
    // Far larger than any settings file, and costly to take apart line by line.
    const std::string lines(2 << 20, '\n');
    folder.put("lines.ini", lines);
    folder.makeFolder("folder.ini");
    folder.put("locked.ini", "[a]\nk=1\n");
    ASSERT_EQ(::chmod(folder.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((folder.root() / "locked.ini").c_str(), 0), 0);
    SystemDataServices data;
    EXPECT_EQ(data.ReadSetting(folder.text("huge.ini"), "a"_t, "k"_t, "默认"_t), std::nullopt);
    EXPECT_EQ(data.ReadSetting(folder.text("lines.ini"), "a"_t, "k"_t, "默认"_t), std::nullopt);
    EXPECT_FALSE(data.WriteSetting(folder.text("lines.ini"), "a"_t, "k"_t, "v"_t));
    EXPECT_EQ(folder.get("lines.ini"), lines);
    EXPECT_TRUE(testing_support::HoldsForAnotherUser(
        [&] { return data.ReadSetting(folder.text("locked.ini"), "a"_t, "k"_t, "默认"_t) == std::nullopt; }));
    // Something there that is no file is there all the same.
    ASSERT_EQ(::mkfifo((folder.root() / "pipe.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.root() / "nothing", folder.root() / "dangling.ini");
    for (const char* there : {"folder.ini", "pipe.ini", "dangling.ini"}) {
        EXPECT_EQ(data.ReadSetting(folder.text(there), "a"_t, "k"_t, "默认"_t), std::nullopt) << there;
        EXPECT_FALSE(data.WriteSetting(folder.text(there), "a"_t, "k"_t, "v"_t)) << there;
    }
    EXPECT_EQ(std::filesystem::symlink_status(folder.root() / "pipe.ini").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(data.ReadSetting(folder.text("none.ini"), "a"_t, "k"_t, "默认"_t), "默认"_t);
    EXPECT_EQ(data.ReadSetting(folder.text("locked.ini/none.ini"), "a"_t, "k"_t, "默认"_t), "默认"_t);
}

} // namespace
} // namespace yc
