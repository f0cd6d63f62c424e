#include "app/data_places.h"
#include "platform/system_data_services.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

namespace yc {
namespace {

using namespace yc::literals;
using testing_support::ScratchFolder;

// Root writes anywhere: a folder the process may not write in is made up here.
class NoWritableFolders : public SystemDataServices {
public:
    bool FolderWritable(const Text&) override { return false; }
};

Settings userSettings(const ScratchFolder& scratch)
{
    Settings s;
    s.userDataDir = scratch.text("home/.local/share/yanchuan");
    s.userDocumentsDir = scratch.text("home/文档");
    s.deliveredDataDir = scratch.text("usr/share/yanchuan");
    return s;
}

void expectPlaces(const DataPlaces& places, const Text& passwordFile, const Text& delivered, const Text& outputRoot,
                  bool madeOnFirstUse)
{
    EXPECT_EQ(places.passwordFile, passwordFile);
    EXPECT_EQ(places.deliveredPasswordFile, delivered);
    EXPECT_EQ(places.outputFolders.root, outputRoot);
    EXPECT_EQ(places.outputFolders.madeOnFirstUse, madeOnFirstUse);
}

void expectUserPlaces(const DataPlaces& places, const ScratchFolder& scratch)
{
    expectPlaces(places, scratch.text("home/.local/share/yanchuan/ovlas.DAT"), scratch.text("usr/share/yanchuan/ovlas.DAT"),
                 scratch.text("home/文档/砚川加密"), true);
}

TEST(DataPlaces, AWritableProgramFolderWithItsPasswordFileKeepsEverything)
{
    ScratchFolder scratch;
    scratch.makeFolder("program");
    scratch.put("program/ovlas.DAT", "[密码]\n");
    SystemDataServices data;
    expectPlaces(ChooseDataPlaces(data, scratch.text("program"), userSettings(scratch)),
                 scratch.text("program/ovlas.DAT"), scratch.text("program/ovlas.DAT"), scratch.text("program"), false);
}

// A copy unpacked where the user may not write: its own password file is the
// delivered one, or an empty password would open every cloaked folder.
TEST(DataPlaces, AProgramFolderThatCannotBeWrittenGivesTheUsersOwnFoldersAndDeliversItsFile)
{
    ScratchFolder scratch;
    scratch.makeFolder("program");
    scratch.put("program/ovlas.DAT", "[密码]\n");
    NoWritableFolders data;
    expectPlaces(ChooseDataPlaces(data, scratch.text("program"), userSettings(scratch)),
                 scratch.text("home/.local/share/yanchuan/ovlas.DAT"), scratch.text("program/ovlas.DAT"),
                 scratch.text("home/文档/砚川加密"), true);
}

// Without a usable folder of the user's, nothing is written where none was
// meant: the delivered file is read and never written, and the outputs are
// proposed beside the program.
TEST(DataPlaces, UnknownUserFoldersFallBackToWhatWasDelivered)
{
    ScratchFolder scratch;
    scratch.makeFolder("usr/bin");
    Settings settings = userSettings(scratch);
    settings.userDataDir = Text{};
    settings.userDocumentsDir = Text{};
    SystemDataServices data;
    expectPlaces(ChooseDataPlaces(data, scratch.text("usr/bin"), settings), Text{},
                 scratch.text("usr/share/yanchuan/ovlas.DAT"), scratch.text("usr/bin"), false);
}

// A copy in a folder no Text names cannot reach what lies beside it: the user's
// places, as installed, with no delivered file to read (the password file then
// stands for the initial password). Nothing is proposed beside the program.
TEST(DataPlaces, AProgramFolderThatNoTextNamesGivesTheUsersPlacesAndNoDeliveredFile)
{
    ScratchFolder scratch;
    Settings settings = userSettings(scratch);
    settings.deliveredDataDir = Text{};
    SystemDataServices data;
    expectPlaces(ChooseDataPlaces(data, std::nullopt, settings), scratch.text("home/.local/share/yanchuan/ovlas.DAT"),
                 Text{}, scratch.text("home/文档/砚川加密"), true);
    settings.userDocumentsDir = Text{};
    EXPECT_EQ(ChooseDataPlaces(data, std::nullopt, settings).outputFolders.root, Text{});
}

// /usr/bin as root: writable, but no password file was delivered there.
TEST(DataPlaces, AWritableFolderWithoutThePasswordFileIsNoProgramFolder)
{
    ScratchFolder scratch;
    scratch.makeFolder("usr/bin");
    SystemDataServices data;
    expectUserPlaces(ChooseDataPlaces(data, scratch.text("usr/bin"), userSettings(scratch)), scratch);
}

TEST(DataPlaces, TheUsersOutputFoldersAreMadeWhenFirstNeededAndTheProgramsNever)
{
    ScratchFolder scratch;
    SystemDataServices data;
    const OutputFolders users{scratch.text("home/文档/砚川加密"), true};
    EXPECT_EQ(EncryptedDirForUse(data, users), scratch.text("home/文档/砚川加密/已加密文件"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.root() / "home/文档/砚川加密/已加密文件"));
    EXPECT_FALSE(std::filesystem::exists(scratch.root() / "home/文档/砚川加密/已解密文件"));
    EXPECT_EQ(DecryptedDirForUse(data, users), scratch.text("home/文档/砚川加密/已解密文件"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.root() / "home/文档/砚川加密/已解密文件"));

    const OutputFolders program{scratch.text("program"), false};
    EXPECT_EQ(EncryptedDirForUse(data, program), scratch.text("program/已加密文件"));
    EXPECT_FALSE(std::filesystem::exists(scratch.root() / "program"));
}

} // namespace
} // namespace yc
