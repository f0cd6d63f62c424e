#include "folder_page_fixture.h"
#include "platform/posix/tests/child_process.h"

#include <sys/stat.h>

#include <iterator>
#include <sstream>
#include <vector>

namespace yc {
namespace {
using namespace literals;

enum class Source { NoFile, Delivered, Clear, AlteredHash };

struct EntryCase {
    const char* name;
    Source source;
    const char* value;  // the clear entry, or the replacement for one field of a hashed entry
    int field;          // of "$pbkdf2-sha256$iterations$salt$key", split at "$"
    const char* typed;
    bool accepted;
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

const char* Right = "对的K1";

class PasswordFileTest : public testing_support::FolderPageTest {
protected:
    Text filePath() const { return PasswordFilePath(scratch.text("program")); }
    void writeEntry(const Text& entry) { ASSERT_TRUE(data.WriteSetting(filePath(), "密码"_t, "状态"_t, entry)); }
    Text entry() { return data.ReadSetting(filePath(), "密码"_t, "状态"_t, Text{}).value_or(Text{}); }

    // A genuine hashed entry for Right with one field replaced.
    Text alteredHash(int field, const std::string& replacement)
    {
        std::vector<std::string> fields;
        std::stringstream in(crypto.HashFolderPassword(Text::fromUtf8(Right)).bytes());
        for (std::string f; std::getline(in, f, '$');)
            fields.push_back(f);
        fields.at(static_cast<std::size_t>(field)) = replacement;
        std::string joined = fields[0];
        for (std::size_t i = 1; i < fields.size(); ++i)
            joined += "$" + fields[i];
        return Text::fromBytesOf(joined);
    }
};

class EntryTableTest : public PasswordFileTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTableTest, ChecksTheTypedPasswordAgainstTheEntry)
{
    const EntryCase& c = GetParam();
    switch (c.source) {
    case Source::NoFile:
        break;
    case Source::Delivered:
        std::filesystem::copy_file(YC_DELIVERED_PASSWORD_FILE, scratch.root() / "program/ovlas.DAT");
        break;
    case Source::Clear:
        writeEntry(Text::fromUtf8(c.value));
        break;
    case Source::AlteredHash:
        writeEntry(alteredHash(c.field, c.value));
        break;
    }
    EXPECT_EQ(passwords.CheckFolderPassword(Text::fromUtf8(c.typed)), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryTableTest,
    ::testing::Values(
        EntryCase{"DeliveredAcceptsTheInitialPassword", Source::Delivered, "", 0, "K7305928", true},
        EntryCase{"DeliveredRefusesOtherLetterCase", Source::Delivered, "", 0, "k7305928", false},
        EntryCase{"ClearEntryAccepted", Source::Clear, "明文口令", 0, "明文口令", true},
        EntryCase{"ClearEntryRefusesAnExtraBlank", Source::Clear, "明文口令", 0, "明文口令 ", false},
        EntryCase{"ClearEmptyEntryAcceptsEmpty", Source::Clear, "", 0, "", true},
        EntryCase{"ClearEmptyEntryRefusesAnyOther", Source::Clear, "", 0, "x", false},
        EntryCase{"MissingFileAcceptsTheEmptyPassword", Source::NoFile, "", 0, "", true},
        EntryCase{"MissingFileRefusesAnyOther", Source::NoFile, "", 0, "K7305928", false},
        EntryCase{"GenuineHashAccepted", Source::AlteredHash, "pbkdf2-sha256", 1, Right, true},
        // Within the integer range but past the cap: refused, not worked through.
        EntryCase{"HugeIterationCount", Source::AlteredHash, "4000000000", 2, Right, false},
        EntryCase{"BadHexSalt", Source::AlteredHash, "zz112233445566778899aabbccddeeff", 3, Right, false},
        EntryCase{"BadHexKey", Source::AlteredHash, "not hex", 4, Right, false},
        EntryCase{"CutKey", Source::AlteredHash, "00", 4, Right, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A password file that cannot be read is no missing file: no password opens.
TEST_F(PasswordFileTest, AFileThatCannotBeReadAcceptsNoPassword)
{
    writeEntry(crypto.HashFolderPassword(Text::fromUtf8(Right)));
    data.unreadable = filePath();
    EXPECT_FALSE(passwords.CheckFolderPassword(""_t));
    EXPECT_FALSE(passwords.CheckFolderPassword(Text::fromUtf8(Right)));
    data.unreadable = std::nullopt;
    EXPECT_TRUE(passwords.CheckFolderPassword(Text::fromUtf8(Right)));
}

TEST_F(PasswordFileTest, AClearEntryBecomesHashedAtTheNextSave)
{
    writeEntry("明文口令"_t);
    ASSERT_FALSE(crypto.IsHashedFolderEntry(entry()));

    ASSERT_TRUE(passwords.SaveFolderPassword("明文口令"_t));

    EXPECT_TRUE(crypto.IsHashedFolderEntry(entry()));
    EXPECT_EQ(scratch.get("program/ovlas.DAT").find("明文口令"_t.bytes()), std::string::npos);
    EXPECT_TRUE(passwords.CheckFolderPassword("明文口令"_t));
}

TEST_F(PasswordFileTest, EachSaveDrawsAFreshSalt)
{
    ASSERT_TRUE(passwords.SaveFolderPassword(Text::fromUtf8(Right)));
    Text first = entry();
    ASSERT_TRUE(passwords.SaveFolderPassword(Text::fromUtf8(Right)));
    EXPECT_NE(entry(), first);
    EXPECT_TRUE(passwords.CheckFolderPassword(Text::fromUtf8(Right)));
}

// An installed program: the user's own file, in a data folder that does not exist
// yet, takes over from the delivered one at the first save.
TEST_F(PasswordFileTest, TheDeliveredFileIsReadUntilTheFirstSaveWritesTheUsersOwn)
{
    scratch.makeFolder("share");
    std::filesystem::copy_file(YC_DELIVERED_PASSWORD_FILE, scratch.root() / "share/ovlas.DAT");
    const std::string delivered = scratch.get("share/ovlas.DAT");
    PasswordFile installed{data, crypto, PasswordFilePath(scratch.text("home/.local/share/yanchuan")),
                           PasswordFilePath(scratch.text("share")), initialPassword};
    EXPECT_TRUE(installed.CheckFolderPassword("K7305928"_t));
    EXPECT_FALSE(installed.CheckFolderPassword(Text::fromUtf8(Right)));

    ASSERT_TRUE(installed.SaveFolderPassword(Text::fromUtf8(Right)));

    EXPECT_TRUE(crypto.IsHashedFolderEntry(
        data.ReadSetting(PasswordFilePath(scratch.text("home/.local/share/yanchuan")), "密码"_t, "状态"_t, Text{})
            .value_or(Text{})));
    EXPECT_TRUE(installed.CheckFolderPassword(Text::fromUtf8(Right)));
    EXPECT_FALSE(installed.CheckFolderPassword("K7305928"_t));
    EXPECT_EQ(scratch.get("share/ovlas.DAT"), delivered);
}

// The user's own file in a folder this user may not search (left by a run as
// root, say) is there, just unreadable: the delivered entry must not stand in.
TEST_F(PasswordFileTest, AUsersFileInAFolderThatCannotBeSearchedAcceptsNoPassword)
{
    scratch.makeFolder("share");
    std::filesystem::copy_file(YC_DELIVERED_PASSWORD_FILE, scratch.root() / "share/ovlas.DAT");
    PasswordFile installed{data, crypto, PasswordFilePath(scratch.text("home/yanchuan")),
                           PasswordFilePath(scratch.text("share")), initialPassword};
    ASSERT_TRUE(installed.SaveFolderPassword(Text::fromUtf8(Right)));
    ASSERT_EQ(::chmod(scratch.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((scratch.root() / "home").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((scratch.root() / "home/yanchuan").c_str(), 0700), 0);
    EXPECT_TRUE(testing_support::HoldsForAnotherUser([&] {
        return !installed.CheckFolderPassword("K7305928"_t) && !installed.CheckFolderPassword(""_t);
    }));
}

// A pipe or a folder at the user's path is there, just no file: it must not
// pass for missing, or the delivered entry, a public password, would open every
// cloaked folder. No password opens, and a save over it fails.
TEST_F(PasswordFileTest, AUsersPathThatHoldsNoFileAcceptsNoPasswordAndTakesNoSave)
{
    scratch.makeFolder("share");
    std::filesystem::copy_file(YC_DELIVERED_PASSWORD_FILE, scratch.root() / "share/ovlas.DAT");
    for (const char* kind : {"pipe", "folder"}) {
        SCOPED_TRACE(kind);
        const std::filesystem::path own = scratch.root() / kind / "ovlas.DAT";
        scratch.makeFolder(kind);
        if (std::string(kind) == "pipe")
            ASSERT_EQ(::mkfifo(own.c_str(), 0600), 0);
        else
            scratch.makeFolder(std::string(kind) + "/ovlas.DAT");
        PasswordFile installed{data, crypto, PasswordFilePath(scratch.text(kind)), PasswordFilePath(scratch.text("share")),
                               initialPassword};
        const auto type = std::filesystem::symlink_status(own).type();
        EXPECT_FALSE(installed.CheckFolderPassword("K7305928"_t));
        EXPECT_FALSE(installed.CheckFolderPassword(""_t));
        EXPECT_FALSE(installed.SaveFolderPassword(Text::fromUtf8(Right)));
        EXPECT_FALSE(installed.CheckFolderPassword(Text::fromUtf8(Right)));
        EXPECT_EQ(std::filesystem::symlink_status(own).type(), type);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own.parent_path()), {}), 1);
    }
}

// A file of the user's without the entry is the empty entry, as a missing one is.
TEST_F(PasswordFileTest, AUsersFileWithoutTheEntryAcceptsTheEmptyPassword)
{
    scratch.makeFolder("share");
    std::filesystem::copy_file(YC_DELIVERED_PASSWORD_FILE, scratch.root() / "share/ovlas.DAT");
    scratch.makeFolder("home");
    scratch.put("home/ovlas.DAT", "[其他]\r\n键=值\r\n");
    PasswordFile installed{data, crypto, PasswordFilePath(scratch.text("home")), PasswordFilePath(scratch.text("share")),
                           initialPassword};
    EXPECT_TRUE(installed.CheckFolderPassword(""_t));
    EXPECT_FALSE(installed.CheckFolderPassword("K7305928"_t));
}

// No data folder of the user's is known: the delivered entry is read, and a save
// fails instead of writing over the delivered file.
TEST_F(PasswordFileTest, WithoutAPlaceOfTheUsersNothingIsSaved)
{
    scratch.makeFolder("share");
    std::filesystem::copy_file(YC_DELIVERED_PASSWORD_FILE, scratch.root() / "share/ovlas.DAT");
    const auto before = scratch.snapshot();
    PasswordFile delivered{data, crypto, Text{}, PasswordFilePath(scratch.text("share")), initialPassword};
    EXPECT_TRUE(delivered.CheckFolderPassword("K7305928"_t));
    EXPECT_FALSE(delivered.SaveFolderPassword(Text::fromUtf8(Right)));
    EXPECT_EQ(scratch.snapshot(), before);
    EXPECT_TRUE(delivered.CheckFolderPassword("K7305928"_t));
}

// A copy of the program in a folder that no Text names cannot read the file it
// came with: until the user's own file is saved, the entry is the one the build
// writes into that file, never the empty password of a missing file. Neither
// path, being none, holds any folder.
TEST_F(PasswordFileTest, ADeliveredFileThatCannotBeNamedStandsForTheInitialPassword)
{
    PasswordFile unnamed{data, crypto, PasswordFilePath(scratch.text("home/yanchuan")), Text{}, initialPassword};
    EXPECT_FALSE(unnamed.CheckFolderPassword(""_t));
    EXPECT_TRUE(unnamed.CheckFolderPassword("K7305928"_t));
    EXPECT_FALSE(unnamed.LiesWithin(scratch.text("program")));

    ASSERT_TRUE(unnamed.SaveFolderPassword(Text::fromUtf8(Right)));
    EXPECT_TRUE(unnamed.CheckFolderPassword(Text::fromUtf8(Right)));
    EXPECT_FALSE(unnamed.CheckFolderPassword("K7305928"_t));

    // Not even the folder the program works in.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(scratch.root());
    const bool within = PasswordFile(data, crypto, Text{}, Text{}, initialPassword).LiesWithin(scratch.text(""));
    std::filesystem::current_path(working);
    EXPECT_FALSE(within);
}

TEST_F(PasswordFileTest, LiesWithinTheFoldersOfTheUsersFileAndTheDeliveredOne)
{
    scratch.makeFolder("home/.local/share");
    scratch.makeFolder("share");
    PasswordFile installed{data, crypto, PasswordFilePath(scratch.text("home/.local/share/yanchuan")),
                           PasswordFilePath(scratch.text("share")), initialPassword};
    for (const char* folder : {"home", "home/.local", "share", ""})
        EXPECT_TRUE(installed.LiesWithin(scratch.text(folder))) << folder;
    for (const char* folder : {"home/.local/share/yanchuan-old", "program", "sha"})
        EXPECT_FALSE(installed.LiesWithin(scratch.text(folder))) << folder;
}

TEST_F(PasswordFileTest, ASaveWhereAFileBlocksTheDataFolderFailsAndKeepsTheDeliveredEntry)
{
    scratch.makeFolder("share");
    std::filesystem::copy_file(YC_DELIVERED_PASSWORD_FILE, scratch.root() / "share/ovlas.DAT");
    scratch.put("home", "a file where the folder should be");
    PasswordFile installed{data, crypto, PasswordFilePath(scratch.text("home/yanchuan")),
                           PasswordFilePath(scratch.text("share")), initialPassword};

    EXPECT_FALSE(installed.SaveFolderPassword(Text::fromUtf8(Right)));
    EXPECT_TRUE(installed.CheckFolderPassword("K7305928"_t));
}

// Its entry is the public initial password, and every user of the program reads it.
TEST(DeliveredPasswordFile, IsReadableByEveryUser)
{
    struct stat info {};
    ASSERT_EQ(::stat(YC_DELIVERED_PASSWORD_FILE, &info), 0);
    EXPECT_EQ(info.st_mode & 0444, 0444u);
}

TEST_F(PasswordFileTest, LivesBesideTheProgramUnderOneName)
{
    EXPECT_EQ(PasswordFilePath("/opt/砚川"_t), "/opt/砚川/ovlas.DAT"_t);
}

} // namespace
} // namespace yc
