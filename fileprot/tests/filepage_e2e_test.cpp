/*
 * Takes the file page through the window as a user would: typing, clicking and answering scripted
 * dialogs, then comparing the status line and the files below the program folder. The tests put
 * their files in place before Start, and a dialog's answer is queued before the click that opens
 * it. One test encrypts and decrypts through the page; the other writes its protected file
 * directly and tries a wrong password on it.
 */
#include "app/tests/e2e_fixture.h"
#include "fileprot/file_page_controls.h"
#include "fileprot/file_encryption.h"

#include <fstream>
#include <iterator>

namespace yc::e2e {
namespace {

class FilePageE2eTest : public E2eTest {
protected:
    FilePageE2eTest()
    {
        std::filesystem::create_directories(ProgramDir() / "已加密文件");
        std::filesystem::create_directories(ProgramDir() / "已解密文件");
    }

    QString PathOf(const std::string& relativeUtf8) const
    {
        return QString::fromStdString((ProgramDir() / relativeUtf8).string());
    }
    void Put(const std::string& relativeUtf8, const std::string& bytes) const
    {
        // The unnamed stream is destroyed at the end of the statement, so the bytes are written
        // out before the next step.
        std::ofstream(ProgramDir() / relativeUtf8, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& relativeUtf8) const
    {
        std::ifstream in(ProgramDir() / relativeUtf8, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void ChooseFile(const std::string& relativeUtf8)
    {
        dialogs.QueueOpenFile(PathOf(relativeUtf8));
        ASSERT_TRUE(user.click(file_page::BrowseButton));
    }
    // Clicks 加密 or 解密 and confirms the save dialog with the path it proposes.
    void PressAndConfirmProposal(const ControlRef& button, const std::string& expectedProposalUtf8)
    {
        dialogs.QueueSaveFile(PathOf(expectedProposalUtf8));
        ASSERT_TRUE(user.click(button));
        // Guards the calls to back() below, which need a non-empty list. A fatal failure leaves
        // just this helper; the calling test goes on.
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().kind, qttest::ScriptedDialogs::Kind::SaveFile);
        EXPECT_EQ(dialogs.shown().back().text, PathOf(expectedProposalUtf8));
    }
    QString StatusShown() const { return user.shownText(file_page::StatusLine); }
};

TEST_F(FilePageE2eTest, AFileChosenAndEncryptedDecryptsBackByteForByte)
{
    const std::string content = std::string("信件 letter") + std::string("\0\xff\r\n", 4);
    Put("letter.txt", content);
    Start();

    ASSERT_TRUE(user.type(file_page::PasswordBox, QStringLiteral("口令pw")));
    ASSERT_TRUE(user.type(file_page::ConfirmBox, QStringLiteral("口令pw")));
    ChooseFile("letter.txt");
    PressAndConfirmProposal(file_page::EncryptButton, "已加密文件/letter.txt");
    EXPECT_EQ(StatusShown(), QStringLiteral("加密：创建加密文件成功！"));
    Screenshot("filepage-encrypted");
    // Has to come before the comparison: Get gives an empty string for a missing file, which would
    // pass as different from the content.
    ASSERT_TRUE(std::filesystem::is_regular_file(ProgramDir() / "已加密文件" / "letter.txt"));
    EXPECT_NE(Get("已加密文件/letter.txt"), content);

    // The password typed before encrypting is still in its box and serves for decrypting too.
    ChooseFile("已加密文件/letter.txt");
    PressAndConfirmProposal(file_page::DecryptButton, "已解密文件/letter.txt");
    EXPECT_EQ(StatusShown(), QStringLiteral("解密：创建解密文件成功！"));
    Screenshot("filepage-decrypted");
    EXPECT_EQ(Get("已解密文件/letter.txt"), content);
}

TEST_F(FilePageE2eTest, AWrongPasswordIsReported)
{
    ASSERT_TRUE(WriteProtectedFile(crypto, data, Text::fromUtf8((ProgramDir() / "sealed.enc").string()), "right"_t,
                                   toBytes("content"_t)));
    Start();

    ASSERT_TRUE(user.type(file_page::PasswordBox, QStringLiteral("wrong")));
    ChooseFile("sealed.enc");
    // No save answer is queued, as the check fails before an output is asked for.
    ASSERT_TRUE(user.click(file_page::DecryptButton));
    EXPECT_EQ(StatusShown(), QStringLiteral("解密：不正确的密码！"));
    Screenshot("filepage-wrong-password");
    EXPECT_FALSE(std::filesystem::exists(ProgramDir() / "已解密文件" / "sealed.enc"));
}

} // namespace
} // namespace yc::e2e
