#include "platform/ini_profile.h"
#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace yc {
namespace {

using namespace literals;
using testing_support::ScratchFolder;

std::string gb(const char* utf8) { return utf8ToGb18030(utf8); }

struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nothing = no file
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
        {"new line ends as the file's lines do", gb("[密码]\r\n状态=旧\r\n"), "密码"_t, "其他"_t, "留"_t,
         gb("[密码]\r\n状态=旧\r\n其他=留\r\n")},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.before)
            folder.put("ovlas.DAT", *c.before);
        SystemDataServices data;
        ASSERT_TRUE(data.WriteSetting(folder.text("ovlas.DAT"), c.section, c.key, c.value));
        EXPECT_EQ(folder.get("ovlas.DAT"), c.after);
        EXPECT_EQ(data.ReadSetting(folder.text("ovlas.DAT"), c.section, c.key, "默认"_t), c.value);
        EXPECT_EQ(folder.snapshot().size(), 1u) << "a temporary file was left";
    }
}

// Only a missing file reads as the default: a reader told the default for a file
// it could not read would take the file for empty.
TEST(IniSettings, OnlyAMissingFileGivesTheDefault)
{
    ScratchFolder folder;
    folder.put("plain", "[a]\nk=1\n");
    folder.makeFolder("folder.ini");
    const std::string lines(LargestProfileFile + 1, '\n');
    folder.put("lines.ini", lines);
    SystemDataServices data;
    EXPECT_EQ(data.ReadSetting(folder.text("none.ini"), "a"_t, "k"_t, "默认"_t), "默认"_t);
    EXPECT_EQ(data.ReadSetting(folder.text("plain/none.ini"), "a"_t, "k"_t, "默认"_t), "默认"_t);
    EXPECT_EQ(data.ReadSetting(folder.text("plain"), "a"_t, "j"_t, "默认"_t), "默认"_t);
    EXPECT_EQ(data.ReadSetting(folder.text("plain"), "A"_t, "K"_t, "默认"_t), "1"_t);
    for (const char* there : {"folder.ini", "lines.ini"}) {
        EXPECT_EQ(data.ReadSetting(folder.text(there), "a"_t, "k"_t, "默认"_t), std::nullopt) << there;
        EXPECT_FALSE(data.WriteSetting(folder.text(there), "a"_t, "k"_t, "v"_t)) << there;
    }
    EXPECT_EQ(folder.get("lines.ini"), lines);
    EXPECT_EQ(folder.snapshot().size(), 3u);
}

} // namespace
} // namespace yc
