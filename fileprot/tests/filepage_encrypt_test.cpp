/*
 * Drives the file page through encryption on the fake runtime, over real files. The page checks
 * the passwords, then the source, then shows the save dialog, and starts its single piece of long
 * work only after the dialog is answered. The tests stop that path at each stage and compare the
 * status line, the dialogs shown, the count of busy runs and a snapshot of the folder. Where
 * encryption succeeds, decrypting back shows which content was really protected.
 */
#include "fileprot/tests/filepage_fixture.h"

namespace yc {
namespace {

using namespace yc::literals;
using testing_support::FilePageFixture;
using testing_support::FilePageFixtureOf;

using FilePageEncrypt = FilePageFixture;

// A marker put in the save dialog before the click: still there afterwards, it shows that the page
// stopped before setting its own proposal.
const Text Untouched = "/untouched"_t;

struct RefusalCase {
    const char* name;
    const char* password;
    const char* confirmation;
    const char* source;  // below the temporary folder; "" leaves the path box empty
    const char* message;
    bool proposesDefault;  // the save dialog's FileName holds the default output path afterwards
};

class FilePageEncryptRefusals : public FilePageFixture, public ::testing::WithParamInterface<RefusalCase> {};

// Cases carry several faults at once to fix the order of the checks. With password "",
// confirmation "x" and a missing source, all three checks would fail, and the empty password is
// the one reported.
TEST_P(FilePageEncryptRefusals, AreReportedInOrderAndWriteNothing)
{
    const RefusalCase& c = GetParam();
    put("plain.txt", "content");
    gui.SetFileName(file_page::SaveDialog, Untouched);
    if (*c.source)
        typePath(path(c.source));
    typePasswords(Text::fromUtf8(c.password), Text::fromUtf8(c.confirmation));
    const auto before = snapshot();

    ASSERT_TRUE(gui.Click(file_page::EncryptButton));

    EXPECT_EQ(status(), Text::fromUtf8(c.message));
    // Password faults leave the marker alone; source faults come after the default path is set, so
    // the dialog then holds the output folder with an empty name.
    EXPECT_EQ(gui.FileName(file_page::SaveDialog), c.proposesDefault ? joinPath(encryptedDir(), {}) : Untouched);
    EXPECT_TRUE(gui.DialogsShown().empty());
    EXPECT_EQ(gui.BusyRuns(), 0);
    EXPECT_EQ(snapshot(), before);
}

// FolderAsSource names a folder that does exist, and it is still reported as a missing file.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePageEncryptRefusals,
    ::testing::Values(
        RefusalCase{"EmptyPasswordBeforeMismatch", "", "x", "missing.txt", "加密：密码不能为空", false},
        RefusalCase{"MismatchBeforeMissingSource", "a", "b", "missing.txt", "加密：两次输入的密码不一致", false},
        RefusalCase{"MissingSource", "a", "a", "missing.txt", "加密：指定文件不存在，未选择任何文件！", true},
        RefusalCase{"EmptyPath", "a", "a", "", "加密：指定文件不存在，未选择任何文件！", true},
        RefusalCase{"FolderAsSource", "a", "a", "program", "加密：指定文件不存在，未选择任何文件！", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The two paths are kept apart: the path box decides what is read, while the open dialog's last
// choice decides the name proposed for the output.
TEST_F(FilePageEncrypt, ATypedPathIsEncryptedUnderTheNameLastChosenInTheDialog)
{
    put("chosen.txt", "chosen");
    put("typed.txt", "typed");
    chooseInOpenDialog(path("chosen.txt"));
    watchBusyWork();
    encryptFile("typed.txt", "out.enc", "pw"_t);

    ASSERT_EQ(gui.DialogsShown().size(), 2u);
    EXPECT_EQ(gui.DialogsShown()[1].dialog, file_page::SaveDialog);
    EXPECT_EQ(gui.DialogsShown()[1].proposed, joinPath(encryptedDir(), "chosen.txt"_t));
    // Compared before decryptFile below, whose own busy runs would add two more entries.
    EXPECT_EQ(statusWhileBusy, std::vector<Text>{"加密：正在加密，请稍等..."_t});

    decryptFile("out.enc", "back.txt", "pw"_t);
    EXPECT_EQ(get("back.txt"), "typed");
}

TEST_F(FilePageEncrypt, ACancelledSaveDialogKeepsTheWaitingTextAndWritesNothing)
{
    put("plain.txt", "content");
    typePath(path("plain.txt"));
    typePasswords("pw"_t, "pw"_t);
    const auto before = snapshot();
    press(file_page::EncryptButton, std::nullopt);
    EXPECT_EQ(status(), "加密：正在加密，请稍等..."_t);
    // Unlike decrypting, which checks the file before its dialog, encrypting has done no long work
    // when the dialog is cancelled.
    EXPECT_EQ(gui.BusyRuns(), 0);
    EXPECT_EQ(snapshot(), before);
}

struct UnwritableOutputCase {
    const char* name;
    const char* output;
};

class FilePageEncryptUnwritable : public FilePageFixture,
                                  public ::testing::WithParamInterface<UnwritableOutputCase> {};

TEST_P(FilePageEncryptUnwritable, ReportsTheFailureAndLeavesNothing)
{
    put("plain.txt", "content");
    typePath(path("plain.txt"));
    typePasswords("pw"_t, "pw"_t);
    const auto before = snapshot();
    press(file_page::EncryptButton, path(GetParam().output));
    EXPECT_EQ(status(), "加密：创建加密文件失败！"_t);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilePageEncryptUnwritable,
                         ::testing::Values(UnwritableOutputCase{"MissingFolder", "no-such-folder/out.enc"},
                                           UnwritableOutputCase{"FileAsFolder", "plain.txt/out.enc"},
                                           UnwritableOutputCase{"FolderAsFile", "program"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The output replaces the very file being read, in both directions, so the source's content must
// be taken in before its place is.
TEST_F(FilePageEncrypt, TheSourceChosenAsOutputIsReplacedAndDecryptsBack)
{
    put("letter.txt", "dear friend");
    encryptFile("letter.txt", "letter.txt", "pw"_t);
    EXPECT_NE(get("letter.txt"), "dear friend");
    decryptFile("letter.txt", "letter.txt", "pw"_t);
    EXPECT_EQ(get("letter.txt"), "dear friend");
}

// A source removed while the save dialog was open is named missing, as it
// would have been before the dialog.
TEST_F(FilePageEncrypt, ASourceGoneDuringTheSaveDialogIsMissing)
{
    put("plain.txt", "content");
    typePath(path("plain.txt"));
    typePasswords("pw"_t, "pw"_t);
    // The observer runs with the long work, after the dialog was answered. The source therefore
    // passes the check made before the dialog and is gone when the work comes to read it.
    gui.SetBusyObserver([this] { std::filesystem::remove(osPath(path("plain.txt"))); });
    press(file_page::EncryptButton, path("out.enc"));
    EXPECT_EQ(gui.BusyRuns(), 1);
    EXPECT_EQ(status(), "加密：指定文件不存在，未选择任何文件！"_t);
    // Looks for the output alone, since a full snapshot would differ anyway by the source the test
    // removed.
    EXPECT_EQ(snapshot().count("out.enc"), 0u);
}

// A source that exists but gives no content when read.
class UnreadableFiles : public SystemDataServices {
public:
    // Only the reading fails: the file is still found on disk, so the page gets past its check for
    // a missing source.
    std::optional<Bytes> ReadWholeFile(const Text&, std::uint64_t) override { return std::nullopt; }
};

using FilePageEncryptUnreadable = FilePageFixtureOf<UnreadableFiles>;

TEST_F(FilePageEncryptUnreadable, AnUnreadableSourceIsReportedAndNothingIsWritten)
{
    put("plain.txt", "content");
    typePath(path("plain.txt"));
    typePasswords("pw"_t, "pw"_t);
    const auto before = snapshot();
    press(file_page::EncryptButton, path("out.enc"));
    // The text differs from the one for a missing source, and it appears after the save dialog was
    // answered, with no output left behind.
    EXPECT_EQ(status(), "加密：读取源文件失败！"_t);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace yc
