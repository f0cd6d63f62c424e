/*
 * Drives the file page through decryption on the fake runtime, over real files. Each test first
 * makes a protected file with the page's own encrypting, then clicks decrypt and compares the
 * status line, the proposed save path or the files on disk. Decrypting is two pieces of long work
 * with the save dialog between them: the check runs first, so a bad file or a wrong password ends
 * there, and the output is written once the dialog is answered. Snapshots are taken after the
 * setup's encrypting, or the new protected file would count as a change.
 */
#include "fileprot/tests/filepage_fixture.h"

namespace yc {
namespace {

using namespace yc::literals;
using testing_support::FilePageFixture;
using testing_support::FilePageFixtureOf;

using FilePageDecrypt = FilePageFixture;

class FilePageRoundTrip : public FilePageFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(FilePageRoundTrip, GivesTheSourceBackByteForByte)
{
    put("source.bin", GetParam());
    chooseInOpenDialog(path("source.bin"));
    typePasswords("密码pw"_t, "密码pw"_t);
    watchBusyWork();
    press(file_page::EncryptButton, joinPath(encryptedDir(), "source.bin"_t));
    ASSERT_EQ(status(), "加密：创建加密文件成功！"_t);

    // The password boxes keep what was typed for encrypting, so decrypting runs on the same
    // password.
    typePath(joinPath(encryptedDir(), "source.bin"_t));
    press(file_page::DecryptButton, joinPath(decryptedDir(), "source.bin"_t));
    ASSERT_EQ(status(), "解密：创建解密文件成功！"_t);

    EXPECT_EQ(get("program/已解密文件/source.bin"), GetParam());
    EXPECT_EQ(gui.DialogsShown().back().proposed, joinPath(decryptedDir(), "source.bin"_t));
    // One entry for encrypting, then two for decrypting: the check and the writing.
    EXPECT_EQ(statusWhileBusy, (std::vector<Text>{"加密：正在加密，请稍等..."_t, "解密：正在解密，请稍等..."_t,
                                                  "解密：正在解密，请稍等..."_t}));
}

// The length 6 is needed: built from the bare literal, the string would end at the zero byte and
// hold just "a".
INSTANTIATE_TEST_SUITE_P(Contents, FilePageRoundTrip,
                         ::testing::Values(std::string(), std::string("a\0b\xff\r\n", 6), std::string(70000, 'q')));

struct FailureCase {
    const char* name;
    const char* source;    // "" leaves the path box empty
    const char* password;  // the file protected.enc was written with "right"
    const char* message;
};

class FilePageDecryptFailures : public FilePageFixture, public ::testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override
    {
        put("plain.txt", "just text, never encrypted");
        put("protected.src", "secret content");
        encryptFile("protected.src", "protected.enc", "right"_t);
        put("altered.enc", get("protected.enc"));
        // Opened for reading and writing, the copy keeps its bytes; opened for writing alone, it
        // would be emptied.
        std::fstream altered(root_ / "altered.enc", std::ios::binary | std::ios::in | std::ios::out);
        altered.seekp(-1, std::ios::end);
        // XOR with 0x01 is sure to change the byte, 0x41 to 0x40 for example, while the size stays
        // the same. The stream closes when SetUp returns, before the test body reads the file.
        altered.put(static_cast<char>(get("protected.enc").back() ^ 0x01));
    }
};

TEST_P(FilePageDecryptFailures, AreToldApartAndWriteNothing)
{
    const FailureCase& c = GetParam();
    typePath(*c.source ? path(c.source) : Text{});
    typePasswords(Text::fromUtf8(c.password), {});
    const auto before = snapshot();

    ASSERT_TRUE(gui.Click(file_page::DecryptButton));

    EXPECT_EQ(status(), Text::fromUtf8(c.message));
    // Though no dialog opens, its file name is already set to the folder for decrypted files, with
    // an empty name because no open dialog supplied one.
    EXPECT_EQ(gui.FileName(file_page::SaveDialog), joinPath(decryptedDir(), {}));
    EXPECT_EQ(gui.DialogsShown().size(), 1u);  // only the one of encrypting
    EXPECT_EQ(snapshot(), before);
}

// An empty password gets no text of its own here, unlike when encrypting: it goes through the
// check and fails as a wrong one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePageDecryptFailures,
    ::testing::Values(FailureCase{"EmptyPath", "", "right", "解密：打开指定加密文件失败，未选择任何文件！"},
                      FailureCase{"MissingFile", "missing.enc", "right", "解密：打开指定加密文件失败，未选择任何文件！"},
                      FailureCase{"PlainFile", "plain.txt", "right", "解密：指定文件不是加密文件！"},
                      FailureCase{"WrongPassword", "protected.enc", "wrong", "解密：不正确的密码！"},
                      FailureCase{"EmptyPassword", "protected.enc", "", "解密：不正确的密码！"},
                      FailureCase{"AlteredFile", "altered.enc", "right", "解密：文件已经被非法篡改！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePageDecrypt, NoDialogChoiceEverProposesTheFolderEndingInTheSeparator)
{
    put("plain.txt", "content");
    encryptFile("plain.txt", "plain.enc", "pw"_t);
    EXPECT_EQ(gui.DialogsShown().back().proposed, joinPath(encryptedDir(), {}));
    decryptFile("plain.enc", "back.txt", "pw"_t);
    EXPECT_EQ(gui.DialogsShown().back().proposed, joinPath(decryptedDir(), {}));
    // The comparison above has joinPath on both sides and would hold even if it dropped the
    // separator; this one pins the separator itself.
    EXPECT_EQ(gui.DialogsShown().back().proposed.right(1), "/"_t);
}

// The second run meets the out.txt of the first, so an existing output must be replaced rather
// than refused.
TEST_F(FilePageDecrypt, DecryptingTwiceGivesTheSameOutputAndLeavesTheProtectedFile)
{
    put("plain.txt", "content");
    encryptFile("plain.txt", "plain.enc", "pw"_t);
    const std::string protectedBytes = get("plain.enc");
    decryptFile("plain.enc", "out.txt", "pw"_t);
    decryptFile("plain.enc", "out.txt", "pw"_t);
    EXPECT_EQ(get("out.txt"), "content");
    EXPECT_EQ(get("plain.enc"), protectedBytes);
}

TEST_F(FilePageDecrypt, ACancelledSaveDialogKeepsTheWaitingTextAndWritesNothing)
{
    put("plain.txt", "content");
    encryptFile("plain.txt", "plain.enc", "pw"_t);
    const auto before = snapshot();
    typePath(path("plain.enc"));
    // The empty answer cancels the dialog. The check has passed by then, so its waiting text is
    // what stays on the status line.
    press(file_page::DecryptButton, std::nullopt);
    EXPECT_EQ(status(), "解密：正在解密，请稍等..."_t);
    EXPECT_EQ(snapshot(), before);
}

struct FailedWriteCase {
    const char* name;
    const char* output;
};

class FilePageDecryptFailedWrite : public FilePageFixture, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FilePageDecryptFailedWrite, IsReportedAndLeavesTheTargetAsItWas)
{
    put("plain.txt", "content");
    encryptFile("plain.txt", "plain.enc", "pw"_t);
    const auto before = snapshot();
    typePath(path("plain.enc"));
    press(file_page::DecryptButton, path(GetParam().output));
    EXPECT_EQ(status(), "解密：创建解密文件失败！"_t);
    EXPECT_EQ(snapshot(), before);
}

// Nothing can be created below plain.txt, a regular file, and program is an existing folder, so no
// file can take its place.
INSTANTIATE_TEST_SUITE_P(Cases, FilePageDecryptFailedWrite,
                         ::testing::Values(FailedWriteCase{"MissingFolder", "no-such-folder/out.txt"},
                                           FailedWriteCase{"FileAsFolder", "plain.txt/out.txt"},
                                           FailedWriteCase{"FolderAsFile", "program"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The digests of a file match, yet the password's pass refuses its payload: a
// file made by another writer than ours.
class PasswordPassRefused : public SystemCryptoServices {
public:
    using SystemCryptoServices::SystemCryptoServices;
    // Refuses just the phrase the test uses as its password. Encrypting is not overridden, so the
    // same service can still write plain.enc.
    std::optional<Bytes> DecryptData(Bytes data, const Text& phrase) override
    {
        if (phrase == "pw"_t)
            return std::nullopt;
        return SystemCryptoServices::DecryptData(std::move(data), phrase);
    }
};

using FilePageDecryptRefusedPayload = FilePageFixtureOf<SystemDataServices, PasswordPassRefused>;

TEST_F(FilePageDecryptRefusedPayload, IsReportedAsAlteredAndNothingIsWritten)
{
    put("plain.txt", "content");
    encryptFile("plain.txt", "plain.enc", "pw"_t);
    const auto before = snapshot();
    typePath(path("plain.enc"));
    press(file_page::DecryptButton, path("out.txt"));
    // The password's digest has already matched, so this must not read as a wrong password.
    EXPECT_EQ(status(), "解密：文件已经被非法篡改！"_t);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace yc
