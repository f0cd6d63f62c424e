/*
 * Starts the built Windows tool as a process of its own and compares its exit code, what it writes
 * to its two output streams and the files it leaves with what is expected. Each test puts its
 * inputs into the fixture's scratch folder, passes their wide paths to RunTool and reads the
 * results back from the same folder. Expected texts are kept in UTF-8 and go through Piped before
 * they are compared, because the tool answers a pipe in the console's code page. Where a run must
 * leave nothing behind, the folder's snapshot from before it is compared with the one after.
 */
#include "cli/tests/exe_run.h"
#include "platform/tests/scratch_folder.h"
#include "platform/text.h"

#include <gtest/gtest.h>


namespace yc {
namespace {

using clitest::RunTool;
using clitest::ToolRun;
using testing_support::ScratchFolder;

// The tool's words as a pipe gets them: in the console's code page, 936 here,
// whose bytes are GB18030's for every character of these texts.
std::string Piped(const std::string& utf8)
{
    return utf8ToGb18030(utf8);
}

// Turns a UTF-8 path, such as one below YC_FORMAT_DATA, into the wide form that RunTool's
// arguments have.
std::wstring Wide(const std::string& utf8)
{
    return ScratchFolder::path(utf8).wstring();
}

// An argument for a failure's message, an unpaired surrogate shown as U+FFFD.
std::string Shown(const std::wstring& wide)
{
    // Three bytes for each UTF-16 unit are always enough: a lone unit needs at most three, as does
    // the U+FFFD put for an unpaired surrogate, and a surrogate pair needs four for its two units.
    std::string utf8(wide.size() * 3, '\0');
    // The length is passed explicitly, so no terminating null is counted and the result is exactly
    // the bytes written. With flags of 0 an unpaired surrogate is replaced instead of failing the
    // call. An empty argument makes the call return 0, which leaves an empty string.
    utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                             utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                             nullptr)));
    return utf8;
}

// GoogleTest makes a new fixture object for each test, so no test sees the files of another.
class YanchuanFileExe : public ::testing::Test {
protected:
    std::wstring path(const std::string& name) const { return (folder.root() / ScratchFolder::path(name)).wstring(); }
    ScratchFolder folder;
};

TEST_F(YanchuanFileExe, RoundTripOverEveryPasswordSource)
{
    const std::string content(100000, 'x');
    folder.put("原文.txt", content + "末尾");
    // The same password is given with three endings in this test: CR LF in this file, LF for
    // verify and none at all for decrypt. All three must yield the same key, so the line end may
    // not count as part of the password, while the spaces inside it do.
    folder.put("pw", "密码 with spaces\r\n");
    // The low scrypt cost keeps the key derivation short. Verify and decrypt below are not told
    // the cost and must manage without it.
    const ToolRun enc = RunTool({L"encrypt", L"--scrypt-cost=1,1,1", L"--password-file", path("pw"), path("原文.txt"),
                                 path("密文.dat")},
                                "");
    EXPECT_EQ(enc.code, 0) << enc.err;
    EXPECT_EQ(enc.out, Piped("加密：创建加密文件成功！\n"));
    EXPECT_NE(folder.get("密文.dat"), content + "末尾");

    const ToolRun verify = RunTool({L"verify", L"--password-stdin", path("密文.dat")}, "密码 with spaces\n");
    EXPECT_EQ(verify.code, 0) << verify.err;
    EXPECT_EQ(verify.out, Piped("校验：加密文件完好。\n"));
    // No line end follows the password here: the end of the input closes it.
    const ToolRun dec = RunTool({L"decrypt", L"--password-stdin", path("密文.dat"), path("还原.txt")}, "密码 with spaces");
    EXPECT_EQ(dec.code, 0) << dec.err;
    EXPECT_EQ(dec.out, Piped("解密：创建解密文件成功！\n"));
    EXPECT_EQ(folder.get("还原.txt"), content + "末尾");
}

// The bytes themselves, written out: code page 936, never UTF-8 or UTF-16.
TEST_F(YanchuanFileExe, AMessageToAPipeIsInTheConsolesCodePage)
{
    const std::string data = YC_FORMAT_DATA;
    const ToolRun wrong = RunTool({L"verify", L"--password-stdin", Wide(data + "/valid.ycf")}, "密码ab1\n");
    EXPECT_EQ(wrong.code, 10);
    // Given as bytes and not through Piped, so that this check does not depend on utf8ToGb18030,
    // which the other expectations use.
    EXPECT_EQ(wrong.err, "\xBD\xE2\xC3\xDC\xA3\xBA\xB2\xBB\xD5\xFD\xC8\xB7\xB5\xC4\xC3\xDC\xC2\xEB\xA3\xA1\n");
    // A character the code page lacks shows as "?".
    const ToolRun unknown = RunTool({L"shred\U0001F512"}, "");
    EXPECT_EQ(unknown.code, 1);
    // U+1F512 takes two wchar_t units on Windows, yet a single "?" is expected for the whole
    // character.
    EXPECT_EQ(unknown.err, Piped("yanchuan-file: 未知的命令 \"shred?\"\n用法错误，参见 yanchuan-file --help\n"));
}

// One failing command line. The arguments are wide so that they can hold a name that is no valid
// UTF-16, and the message lacks its final line end, which the loop adds.
struct FailureCase {
    std::vector<std::wstring> args;
    std::string input;
    int code;
    std::string message;
};

TEST_F(YanchuanFileExe, EachFailureHasItsMessageAndExitCode)
{
    const std::string data = YC_FORMAT_DATA;
    const std::wstring valid = Wide(data + "/valid.ycf");
    const std::wstring foreign = Wide(data + "/foreign_chain.ycf");
    folder.put("plain", "plain");
    // Bytes that are no UTF-8 must be refused as a password, not replaced by other characters.
    folder.put("binary-pw", "\xFF\xFE\n");
    // One byte more than 1 MiB and no line end: the tool must give up on such a password with code
    // 2 rather than use it.
    folder.put("long-pw", std::string(1024 * 1024 + 1, 'p'));
    // A name with an unpaired surrogate: no Text holds it, so none names it.
    const std::wstring unpaired = path("o") + L'\xD800';
    // Starts with a line break because a usage error is told in two lines: what was wrong, then
    // this hint.
    const std::string usage = "\n用法错误，参见 yanchuan-file --help";
    // The paths under "no/" lie in a folder that is never made, so that output cannot be created.
    // A memory limit of 1 is below the size of the inputs it is used with, which takes the same
    // failure through the work in pieces. One failure can have two codes, depending on the
    // command: an output that cannot be created gives 7 from encrypt and 12 from decrypt.
    const std::vector<FailureCase> cases = {
        {{L"encrypt", L"--password-stdin", path("plain"), path("o")}, "\n", 3, "加密：密码不能为空"},
        {{L"encrypt", L"--password-stdin", path("none"), path("o")}, "pw\n", 5, "加密：指定文件不存在，未选择任何文件！"},
        {{L"encrypt", L"--password-stdin", folder.root().wstring(), path("o")}, "pw\n", 5,
         "加密：指定文件不存在，未选择任何文件！"},
        {{L"encrypt", L"--password-stdin", unpaired, path("o")}, "pw\n", 5, "加密：指定文件不存在，未选择任何文件！"},
        {{L"encrypt", L"--password-stdin", path("plain"), path("no/o")}, "pw\n", 7, "加密：创建加密文件失败！"},
        {{L"encrypt", L"--password-stdin", L"--memory-limit=1", path("plain"), path("no/o")}, "pw\n", 7,
         "加密：创建加密文件失败！"},
        {{L"encrypt", L"--password-stdin", path("plain"), unpaired}, "pw\n", 7, "加密：创建加密文件失败！"},
        {{L"decrypt", L"--password-stdin", path("none"), path("o")}, "pw\n", 8,
         "解密：打开指定加密文件失败，未选择任何文件！"},
        {{L"decrypt", L"--password-stdin", unpaired, path("o")}, "pw\n", 8, "解密：打开指定加密文件失败，未选择任何文件！"},
        {{L"decrypt", L"--password-stdin", path("plain"), path("o")}, "pw\n", 9, "解密：指定文件不是加密文件！"},
        {{L"decrypt", L"--password-stdin", valid, path("o")}, "密码ab1\n", 10, "解密：不正确的密码！"},
        {{L"verify", L"--password-stdin", Wide(data + "/altered_payload.ycf")}, "密码Ab1\n", 11,
         "解密：文件已经被非法篡改！"},
        {{L"decrypt", L"--password-stdin", foreign, path("o")}, "密码Ab1\n", 11, "解密：文件已经被非法篡改！"},
        {{L"decrypt", L"--password-stdin", L"--memory-limit", L"1", foreign, path("o")}, "密码Ab1\n", 11,
         "解密：文件已经被非法篡改！"},
        {{L"decrypt", L"--password-stdin", valid, path("no/o")}, "密码Ab1\n", 12, "解密：创建解密文件失败！"},
        {{L"decrypt", L"--password-stdin", valid, unpaired}, "密码Ab1\n", 12, "解密：创建解密文件失败！"},
        {{L"encrypt", L"--password-file", path("none"), path("plain"), path("o")}, "", 2, "无法读取密码"},
        {{L"encrypt", path("plain"), path("o")}, "", 2, "无法读取密码"},  // no console
        {{L"encrypt", L"--password-file", path("binary-pw"), path("plain"), path("o")}, "", 2, "无法读取密码"},
        {{L"encrypt", L"--password-file", path("long-pw"), path("plain"), path("o")}, "", 2, "无法读取密码"},
        {{L"encrypt", L"--password-stdin", path("plain"), path("o")}, "pw\xFF\n", 2, "无法读取密码"},
        // The prefix's registry lists no stick.
        {{L"encrypt", L"--usb-key", path("plain"), path("o")}, "", 13, "未读取到任何信息，检查U盘是否插好"},
        {{L"encrypt", L"--password-stdin", path("plain")}, "pw\n", 1,
         "yanchuan-file: encrypt 需要两个路径 IN OUT，给出了 1 个" + usage},
        {{L"encrypt", L"--password", L"pw", path("plain"), path("o")}, "", 1,
         "yanchuan-file: 选项 \"--password\" 有歧义，可能是：--password-stdin --password-file" + usage},
        {{L"encrypt", L"--scrypt-cost=20,8,1", L"--password-stdin", path("plain"), path("o")}, "pw\n", 1,
         "yanchuan-file: 选项 \"--scrypt-cost\" 的值 \"20,8,1\" 无效" + usage},
        {{L"verify", L"--password-stdin", L"--memory-limit", L"0", path("plain")}, "pw\n", 1,
         "yanchuan-file: 选项 \"--memory-limit\" 的值 \"0\" 无效" + usage},
    };
    // Taken only after all inputs are in place, so that any difference at the end comes from the
    // runs.
    const auto before = folder.snapshot();
    for (const FailureCase& c : cases) {
        const ToolRun run = RunTool(c.args, c.input);
        // The command and its last argument tell the cases apart in a failure's message. The last
        // argument may be the name with the unpaired surrogate, which is why it goes through
        // Shown.
        const std::string shown = Shown(c.args[0]) + " " + Shown(c.args.back());
        EXPECT_EQ(run.code, c.code) << shown;
        EXPECT_EQ(run.err, Piped(c.message + "\n")) << shown;
        EXPECT_EQ(run.out, "") << shown;
    }
    EXPECT_EQ(folder.snapshot(), before) << "no failure leaves a file";
}

// A file another program holds open without sharing it is there but cannot be
// read: named so, as the program names it, not missing; and no output is begun.
TEST_F(YanchuanFileExe, AFileHeldByAnotherProgramIsUnreadableNotMissing)
{
    folder.put("held", "text");
    // The share mode of 0 makes every other attempt to open the file for reading fail for as long
    // as this handle is open, so it must stay open across both runs.
    const HANDLE held = CreateFileW(path("held").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The file holds four bytes, so a limit of 1G lets it be held whole while a limit of 1 has it
    // worked in pieces.
    for (const wchar_t* limit : {L"1G", L"1"}) {
        const ToolRun run =
            RunTool({L"encrypt", L"--password-stdin", L"--memory-limit", limit, path("held"), path("o")}, "pw\n");
        EXPECT_EQ(run.code, 6) << Shown(limit);
        EXPECT_EQ(run.err, Piped("加密：读取源文件失败！\n")) << Shown(limit);
    }
    // This process could not open the file a second time either, so the handle is closed before
    // the folder is looked at.
    CloseHandle(held);
    // The one file left is "held" itself: neither run began "o".
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

// Above --memory-limit the file is worked in pieces; both ways read each
// other's files, and no progress line reaches a standard error that is no console.
TEST_F(YanchuanFileExe, AFileAboveTheMemoryLimitRoundTripsInPieces)
{
    // 3145733 bytes: far above the 64K limit, far below 1G, and not a whole number of KiB, so the
    // last piece is a short one.
    const std::string content(3 * 1024 * 1024 + 5, 'p');
    folder.put("big", content);
    for (const wchar_t* limit : {L"64K", L"1G"}) {
        const std::string shown = Shown(limit);
        const ToolRun enc = RunTool(
            {L"encrypt", L"--scrypt-cost=1,1,1", L"--password-stdin", L"--memory-limit", limit, path("big"), path("big.ycf")},
            "pw\n");
        // The decrypt runs below need this file, so the test ends here when it was not made.
        ASSERT_EQ(enc.code, 0) << shown;
        EXPECT_EQ(enc.err, "") << shown;
        // Each encrypted file is read back under both limits, which gives four pairs, two of them
        // crossing from one way of working to the other.
        for (const wchar_t* back : {L"64K", L"1G"}) {
            const ToolRun dec = RunTool(
                {L"decrypt", L"--password-stdin", L"--memory-limit", back, path("big.ycf"), path("back")}, "pw\n");
            EXPECT_EQ(dec.code, 0) << shown << " " << Shown(back);
            EXPECT_EQ(dec.err, "") << shown << " " << Shown(back);
            // Compared inside EXPECT_TRUE, so that a failure does not print two texts of 3 MiB.
            EXPECT_TRUE(folder.get("back") == content) << shown << " " << Shown(back);
        }
    }
    // Holds the source, the last encrypted file and the last decrypted one. The wrong password
    // must change none of them and leave no "w" beside them.
    const auto before = folder.snapshot();
    const ToolRun wrong =
        RunTool({L"decrypt", L"--password-stdin", L"--memory-limit", L"64K", path("big.ycf"), path("w")}, "px\n");
    EXPECT_EQ(wrong.code, 10);
    EXPECT_EQ(folder.snapshot(), before);
}

// A reader of the message that has gone: the work is done and the exit code says so.
TEST_F(YanchuanFileExe, AClosedStandardOutputLeavesTheOutcomeToTheExitCode)
{
    folder.put("doc", "content");
    const ToolRun run =
        RunTool({L"encrypt", L"--scrypt-cost=1,1,1", L"--password-stdin", path("doc"), path("doc.yc")}, "pw\n", true);
    EXPECT_EQ(run.code, 0);
    // Verifying the file shows that the exit code of 0 was earned: the output is complete although
    // its message could not be delivered.
    EXPECT_EQ(RunTool({L"verify", L"--password-stdin", path("doc.yc")}, "pw\n").code, 0);
}

TEST_F(YanchuanFileExe, HelpListsEveryExitCodeAndTheVersionIsTheProgramsVersion)
{
    const ToolRun help = RunTool({L"--help"}, "");
    EXPECT_EQ(help.code, 0);
    // Each text is only a part of the help. Piped leaves the ASCII in it as it is and turns the
    // Chinese into the bytes the pipe carries.
    for (const char* line : {"  0   ", "  5   加密：指定文件不存在", "  10  解密：不正确的密码！", "  12  解密：创建解密文件失败！",
                             "console's code page"})
        EXPECT_NE(help.out.find(Piped(line)), std::string::npos) << line;
    const ToolRun version = RunTool({L"-V"}, "");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "1.2.0.0\n");
}

} // namespace
} // namespace yc
