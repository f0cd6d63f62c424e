#include "cli/tests/tool_run.h"
#include "platform/posix/tests/child_process.h"
#include "platform/tests/scratch_folder.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace yc {
namespace {

using clitest::Exec;
using clitest::ExitCodeOf;
using clitest::RunTool;
using clitest::ToolRun;
using testing_support::ScratchFolder;

// The tool on a pseudo-terminal of its own, as a user at a terminal runs it.
class TerminalRun {
public:
    explicit TerminalRun(const std::vector<std::string>& args) : TerminalRun([&args] { Exec(args); }) {}
    // `start` replaces the child with what runs on the terminal.
    explicit TerminalRun(const std::function<void()>& start)
    {
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            start();
            ::_exit(127);
        }
    }
    ~TerminalRun()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& seen() const { return seen_; }
    // Reads what the tool shows until `what` has come; false when it does not.
    bool ReadUntil(const std::string& what)
    {
        char buffer[256];
        while (seen_.find(what) == std::string::npos) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0)
                return false;
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            seen_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    bool Type(const std::string& keys)
    {
        return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }
    // The exit code; a tool still waiting after half a minute is killed, so a
    // test that fails does not hang.
    int ExitCode() const
    {
        for (int tenths = 0; tenths < 300; ++tenths) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            ::usleep(100 * 1000);
        }
        ::kill(pid_, SIGKILL);
        return ExitCodeOf(pid_);
    }
    bool Echoes() const
    {
        termios settings{};
        return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::string seen_;
};

// Makes the tool's writes fail beyond `bytes`, as `ulimit -f` in a shell does:
// with the limit's signal at its default, which would end the tool.
std::function<void()> FileSizeLimit(rlim_t bytes)
{
    return [bytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

// Root reads every file: run as another user, permissions count.
std::function<void()> AsAnotherUserWhenRoot()
{
    return [] {
        if (!testing_support::BecomeAnotherUserWhenRoot())
            ::_exit(126);
    };
}

class YanchuanFile : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.root() / name).string(); }
    ScratchFolder folder;
};

TEST_F(YanchuanFile, RoundTripOverEveryPasswordSource)
{
    const std::string content(100000, 'x');
    folder.put("原文.txt", content + "末尾");
    folder.put("pw", "密码 with spaces\r\n");
    ToolRun enc = RunTool({"encrypt", "--password-file", path("pw"), path("原文.txt"), path("密文.dat")}, "");
    EXPECT_EQ(enc.code, 0) << enc.err;
    EXPECT_EQ(enc.out, "加密：创建加密文件成功！\n");
    EXPECT_NE(folder.get("密文.dat"), content + "末尾");

    ToolRun verify = RunTool({"verify", "--password-stdin", path("密文.dat")}, "密码 with spaces\n");
    EXPECT_EQ(verify.code, 0) << verify.err;
    ToolRun dec = RunTool({"decrypt", "--password-stdin", path("密文.dat"), path("back.txt")}, "密码 with spaces");
    EXPECT_EQ(dec.code, 0) << dec.err;
    EXPECT_EQ(dec.out, "解密：创建解密文件成功！\n");
    EXPECT_EQ(folder.get("back.txt"), content + "末尾");
}

// A file written by the program (GB18030 password) opens with the same
// password typed here in UTF-8.
TEST_F(YanchuanFile, UnicodePasswordMeetsTheProgramsFile)
{
    const std::string data = YC_FORMAT_DATA;
    ToolRun dec = RunTool({"decrypt", "--password-stdin", data + "/valid.ycf", path("out")}, "密码Ab1\n");
    EXPECT_EQ(dec.code, 0) << dec.err;
    std::ifstream in(data + "/content.txt", std::ios::binary);
    EXPECT_EQ(folder.get("out"), std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

struct FailureCase {
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string message;
};

TEST_F(YanchuanFile, EachFailureHasItsMessageAndExitCode)
{
    const std::string data = YC_FORMAT_DATA;
    folder.put("plain", "plain");
    // Bytes that are no UTF-8 would be read as U+FFFD: another file's name, or a
    // password that many others equal. They are refused, never replaced.
    std::ifstream valid(data + "/valid.ycf", std::ios::binary);
    folder.put("v\xEF\xBF\xBD", std::string(std::istreambuf_iterator<char>(valid), std::istreambuf_iterator<char>()));
    folder.put("binary-pw", "\xFF\xFE\n");
    folder.put("p\xFF", "plain");
    // A backslash in a name would be read as a separator: "a\\x" names a/x, which
    // must be neither read nor overwritten.
    folder.makeFolder("a");
    folder.put("a/valid", folder.get("v\xEF\xBF\xBD"));
    folder.put("a/plain", "plain");
    const std::vector<FailureCase> cases = {
        {{"encrypt", "--password-stdin", path("plain"), path("o")}, "\n", 3, "加密：密码不能为空"},
        {{"encrypt", "--password-stdin", path("none"), path("o")}, "pw\n", 5, "加密：指定文件不存在，未选择任何文件！"},
        {{"encrypt", "--password-stdin", folder.root().string(), path("o")}, "pw\n", 5,
         "加密：指定文件不存在，未选择任何文件！"},
        {{"encrypt", "--password-stdin", path("plain"), path("no/o")}, "pw\n", 7, "加密：创建加密文件失败！"},
        {{"decrypt", "--password-stdin", path("none"), path("o")}, "pw\n", 8,
         "解密：打开指定加密文件失败，未选择任何文件！"},
        {{"decrypt", "--password-stdin", path("plain"), path("o")}, "pw\n", 9, "解密：指定文件不是加密文件！"},
        {{"decrypt", "--password-stdin", data + "/valid.ycf", path("o")}, "密码ab1\n", 10, "解密：不正确的密码！"},
        {{"verify", "--password-stdin", data + "/altered_payload.ycf"}, "密码Ab1\n", 11,
         "解密：文件已经被非法篡改！"},
        // Only the cipher chain refuses this one: a file that verifies must decrypt,
        // whole or in pieces.
        {{"verify", "--password-stdin", data + "/foreign_chain.ycf"}, "密码Ab1\n", 11, "解密：文件已经被非法篡改！"},
        {{"verify", "--password-stdin", "--memory-limit", "1", data + "/foreign_chain.ycf"}, "密码Ab1\n", 11,
         "解密：文件已经被非法篡改！"},
        {{"decrypt", "--password-stdin", data + "/foreign_chain.ycf", path("o")}, "密码Ab1\n", 11,
         "解密：文件已经被非法篡改！"},
        {{"decrypt", "--password-stdin", "--memory-limit", "1", data + "/foreign_chain.ycf", path("o")}, "密码Ab1\n",
         11, "解密：文件已经被非法篡改！"},
        {{"decrypt", "--password-stdin", data + "/valid.ycf", path("no/o")}, "密码Ab1\n", 12,
         "解密：创建解密文件失败！"},
        {{"encrypt", "--password-file", path("none"), path("plain"), path("o")}, "", 2, "无法读取密码"},
        {{"encrypt", path("plain"), path("o")}, "", 2, "无法读取密码"},  // no terminal
        {{"encrypt", "--password-stdin", path("plain")}, "pw\n", 1, "yanchuan-file: encrypt 需要两个路径 IN OUT，给出了 1 个\n用法错误，参见 yanchuan-file --help"},
        {{"encrypt", "--password", "pw", path("plain"), path("o")}, "", 1,
         "yanchuan-file: 选项 \"--password\" 有歧义，可能是：--password-stdin --password-file\n用法错误，参见 yanchuan-file --help"},
        {{"shred", path("plain")}, "", 1, "yanchuan-file: 未知的命令 \"shred\"\n用法错误，参见 yanchuan-file --help"},
        {{"encrypt", "--scrypt-cost", "18,8", "--password-stdin", path("plain"), path("o")}, "pw\n", 1,
         "yanchuan-file: 选项 \"--scrypt-cost\" 的值 \"18,8\" 无效\n用法错误，参见 yanchuan-file --help"},
        {{"encrypt", "--scrypt-cost=40,8,1", "--password-stdin", path("plain"), path("o")}, "pw\n", 1,
         "yanchuan-file: 选项 \"--scrypt-cost\" 的值 \"40,8,1\" 无效\n用法错误，参见 yanchuan-file --help"},
        // A table above 512 MiB, which no reader takes.
        {{"encrypt", "--scrypt-cost", "20,8,1", "--password-stdin", path("plain"), path("o")}, "pw\n", 1,
         "yanchuan-file: 选项 \"--scrypt-cost\" 的值 \"20,8,1\" 无效\n用法错误，参见 yanchuan-file --help"},
        {{"decrypt", "--password-stdin", path("v\xFF"), path("o")}, "密码Ab1\n", 8,
         "解密：打开指定加密文件失败，未选择任何文件！"},
        {{"encrypt", "--password-stdin", path("plain"), path("o\xFF")}, "pw\n", 7, "加密：创建加密文件失败！"},
        {{"encrypt", "--password-stdin", path("p\xFF"), path("o")}, "pw\n", 5,
         "加密：指定文件不存在，未选择任何文件！"},
        {{"decrypt", "--password-stdin", data + "/valid.ycf", path("o\xFF")}, "密码Ab1\n", 12,
         "解密：创建解密文件失败！"},
        {{"encrypt", "--password-stdin", path("plain"), path("a\\plain")}, "pw\n", 7, "加密：创建加密文件失败！"},
        {{"encrypt", "--password-stdin", "--memory-limit", "1", path("plain"), path("a\\plain")}, "pw\n", 7,
         "加密：创建加密文件失败！"},
        {{"encrypt", "--password-stdin", path("a\\plain"), path("o")}, "pw\n", 5,
         "加密：指定文件不存在，未选择任何文件！"},
        {{"decrypt", "--password-stdin", path("a\\valid"), path("o")}, "密码Ab1\n", 8,
         "解密：打开指定加密文件失败，未选择任何文件！"},
        {{"decrypt", "--password-stdin", data + "/valid.ycf", path("a\\plain")}, "密码Ab1\n", 12,
         "解密：创建解密文件失败！"},
        {{"encrypt", "--password-file", path("binary-pw"), path("plain"), path("o")}, "", 2, "无法读取密码"},
        // A source with no line end is not read for ever.
        {{"encrypt", "--password-file", "/dev/zero", path("plain"), path("o")}, "", 2, "无法读取密码"},
        {{"encrypt", "--password-stdin", path("plain"), path("o")}, "pw\xFF\n", 2, "无法读取密码"},
    };
    const auto before = folder.snapshot();
    for (const FailureCase& c : cases) {
        ToolRun run = RunTool(c.args, c.input);
        EXPECT_EQ(run.code, c.code) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(run.err, c.message + "\n") << c.args[0] << " " << c.args.back();
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(folder.snapshot(), before) << "no failure leaves a file";
}

// Above --memory-limit the file is worked in pieces; both ways read each
// other's files, and no progress line reaches a standard error that is no terminal.
TEST_F(YanchuanFile, AFileAboveTheMemoryLimitRoundTripsInPieces)
{
    const std::string content(3 * 1024 * 1024 + 5, 'p');
    folder.put("big", content);
    for (const char* limit : {"64K", "1G"}) {
        ToolRun enc = RunTool({"encrypt", "--password-stdin", "--memory-limit", limit, path("big"), path("big.ycf")},
                              "pw\n");
        ASSERT_EQ(enc.code, 0) << limit;
        EXPECT_EQ(enc.err, "") << limit;
        for (const char* back : {"64K", "1G"}) {
            ToolRun dec = RunTool({"decrypt", "--password-stdin", "--memory-limit", back, path("big.ycf"), path("back")},
                                  "pw\n");
            EXPECT_EQ(dec.code, 0) << limit << " " << back;
            EXPECT_EQ(dec.err, "") << limit << " " << back;
            EXPECT_TRUE(folder.get("back") == content) << limit << " " << back;
        }
    }
    // The output, made while the key is derived, leaves nothing behind when
    // the password turns out wrong.
    const auto before = folder.snapshot();
    ToolRun wrong = RunTool({"decrypt", "--password-stdin", "--memory-limit", "64K", path("big.ycf"), path("w")}, "px\n");
    EXPECT_EQ(wrong.code, 10);
    EXPECT_EQ(folder.snapshot(), before);
}

// A size past 64 bits is refused, never wrapped round to a small one; a large
// plain byte count is a size like any other. The cost takes plain digits only.
TEST_F(YanchuanFile, AMemoryLimitTakesOnlyASizeWithItsSuffix)
{
    for (const char* limit : {"0", "12X", "M", "-5M", "1.5G", "", "17179869184G", "17179869189G",
                              "18446744073709551616", "16777216T"}) {
        ToolRun run = RunTool({"verify", "--password-stdin", "--memory-limit", limit, path("none")}, "pw\n");
        EXPECT_EQ(run.code, 1) << limit;
    }
    for (const char* limit : {"20000000000", "17179869183G", "1k"}) {
        ToolRun run = RunTool({"verify", "--password-stdin", "--memory-limit", limit, path("none")}, "pw\n");
        EXPECT_EQ(run.code, 8) << limit;
    }
    for (const char* cost : {"-1,8,1", " 1,1,1", "1,1,+1", "1,1,1,", "1,,1", "100,1,1", "0,1,1"}) {
        ToolRun run = RunTool({"encrypt", "--password-stdin", "--scrypt-cost", cost, path("none"), path("o")}, "pw\n");
        EXPECT_EQ(run.code, 1) << cost;
    }
}

// proc, sysfs and some FUSE files report a size of 0 yet hold data: they are
// read to their end, not taken as empty, but never past the memory limit.
TEST_F(YanchuanFile, AFileReportingSizeZeroIsReadToItsEndWithinTheLimit)
{
    ToolRun bounded = RunTool({"encrypt", "--scrypt-cost", "1,1,1", "--password-stdin", "--memory-limit", "1K",
                               "/proc/self/smaps", path("s.yc")},
                              "pw\n");
    EXPECT_EQ(bounded.code, 6);
    EXPECT_FALSE(std::filesystem::exists(path("s.yc")));

    std::ifstream in("/proc/version", std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(content.empty());
    ASSERT_EQ(RunTool({"encrypt", "--scrypt-cost", "1,1,1", "--password-stdin", "/proc/version", path("v.yc")}, "pw\n")
                  .code,
              0);
    ASSERT_EQ(RunTool({"decrypt", "--password-stdin", path("v.yc"), path("v")}, "pw\n").code, 0);
    EXPECT_EQ(folder.get("v"), content);
}

// A file that is there but cannot be read is named so, as the program names it,
// not missing.
TEST_F(YanchuanFile, ASourceWithoutReadPermissionIsUnreadableNotMissing)
{
    ASSERT_EQ(::chmod(folder.root().c_str(), 0755), 0);
    folder.put("secret", "text");
    ASSERT_EQ(::chmod(path("secret").c_str(), 0), 0);
    const clitest::ReachableTool tool;
    // Said before the output is looked at: no output, writable or not, is begun.
    for (const char* output : {"/tmp/never", "/nonexistent/never"})
        for (const char* limit : {"1G", "1"}) {
            ToolRun run = RunTool({"encrypt", "--password-stdin", "--memory-limit", limit, path("secret"), output},
                                  "pw\n", AsAnotherUserWhenRoot(), tool.path());
            EXPECT_EQ(run.code, 6) << limit << " " << output;
            EXPECT_EQ(run.err, "加密：读取源文件失败！\n") << limit << " " << output;
        }
}

TEST_F(YanchuanFile, HelpListsEveryExitCode)
{
    ToolRun help = RunTool({"--help"}, "");
    EXPECT_EQ(help.code, 0);
    for (const char* line : {"  0   ", "  5   加密：指定文件不存在", "  10  解密：不正确的密码！", "  12  解密：创建解密文件失败！"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
}

TEST_F(YanchuanFile, VersionIsTheProgramsVersion)
{
    ToolRun version = RunTool({"--version"}, "");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "1.2.0.0\n");
}

// OUT naming IN: replaced only by a complete file, so a failed write loses nothing.
TEST_F(YanchuanFile, InputAsOutputIsReplacedOnlyWhenComplete)
{
    const std::string content(3 * 1024 * 1024, 'c');
    folder.put("doc", content);
    ToolRun failed = RunTool({"encrypt", "--scrypt-cost", "1,1,1", "--password-stdin", path("doc"), path("doc")},
                             "pw\n", FileSizeLimit(1024 * 1024));
    EXPECT_EQ(failed.code, 7);
    EXPECT_EQ(folder.get("doc"), content);
    EXPECT_EQ(folder.snapshot().size(), 1u);

    ASSERT_EQ(RunTool({"encrypt", "--scrypt-cost", "1,1,1", "--password-stdin", path("doc"), path("doc")}, "pw\n").code,
              0);
    ASSERT_EQ(RunTool({"decrypt", "--password-stdin", path("doc"), path("doc")}, "pw\n").code, 0);
    EXPECT_EQ(folder.get("doc"), content);
}

// A reader of the message that has gone (`| head -c0`): the work is done and the
// exit code says so, rather than a death by SIGPIPE after the fact.
TEST_F(YanchuanFile, AClosedStandardOutputLeavesTheOutcomeToTheExitCode)
{
    folder.put("doc", "content");
    const auto readerGone = [] {
        int gone[2];
        if (::pipe(gone) != 0)
            ::_exit(125);
        ::close(gone[0]);
        ::dup2(gone[1], 1);
        ::close(gone[1]);
    };
    ToolRun run = RunTool({"encrypt", "--scrypt-cost", "1,1,1", "--password-stdin", path("doc"), path("doc.yc")},
                          "pw\n", readerGone);
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.root() / "doc.yc"));
}

struct TerminalCase {
    std::string first;
    std::string second;
    int code;
    std::string message;
};

// On a terminal: asked twice, nothing echoed, two different entries refused; an
// empty first entry is named as such, as the program does, before any mismatch.
TEST_F(YanchuanFile, TerminalAsksTwiceWithoutEcho)
{
    folder.put("doc", "text");
    const std::vector<TerminalCase> cases = {
        {"secret", "secret", 0, "成功"},
        {"secret", "secreT", 4, "加密：两次输入的密码不一致"},
        {"", "secret", 3, "加密：密码不能为空"},
    };
    for (const auto& [first, second, code, message] : cases) {
        TerminalRun tool({"encrypt", "--scrypt-cost", "1,1,1", path("doc"), path("out")});
        ASSERT_GT(tool.pid(), 0);
        ASSERT_TRUE(tool.ReadUntil("密码：")) << tool.seen();
        ASSERT_TRUE(tool.Type(first + "\n"));
        ASSERT_TRUE(tool.ReadUntil("再次输入密码：")) << tool.seen();
        ASSERT_TRUE(tool.Type(second + "\n"));
        EXPECT_TRUE(tool.ReadUntil(message)) << tool.seen();
        EXPECT_EQ(tool.ExitCode(), code) << tool.seen();
        EXPECT_EQ(tool.seen().find("secre"), std::string::npos) << "echoed: " << tool.seen();
    }
}

// A terminal whose locale speaks GB18030 types in it and reads the tool's words
// in it, also where the system lacks that locale. "模模" typed there is also
// valid UTF-8 ("ģģ"), which was taken as the password: the file then opened
// with neither the window nor the password the user had typed. Bytes that are
// no GB18030 ("中" in UTF-8: E4B8, then a lone AD) are refused.
TEST_F(YanchuanFile, ATerminalOfAnotherCharacterSetIsReadAndWrittenInIt)
{
    const std::string generated = path("locales"), lacking = path("no-locales");
    std::filesystem::create_directories(generated);
    std::filesystem::create_directories(lacking);
    ASSERT_EQ(
        std::system(("localedef -i zh_CN -f GB18030 '" + generated + "/zh_CN.GB18030' >/dev/null 2>&1").c_str()), 0);
    folder.put("doc", "text");
    const std::string typedTwice = "\xC4\xA3\xC4\xA3\n\xC4\xA3\xC4\xA3\n";
    struct Case {
        const std::string& locales;
        std::string typed;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {generated, typedTwice, 0, "加密：创建加密文件成功！"},
        {lacking, typedTwice, 0, "加密：创建加密文件成功！"},
        {generated, "\xE4\xB8\xAD\n\xE4\xB8\xAD\n", 2, "无法读取密码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locales + " " + std::to_string(c.code));
        std::filesystem::remove(path("out"));
        TerminalRun tool([&] {
            ::setenv("LOCPATH", c.locales.c_str(), 1);
            ::setenv("LC_ALL", "zh_CN.GB18030", 1);
            Exec({"encrypt", "--scrypt-cost", "1,1,1", path("doc"), path("out")});
        });
        ASSERT_TRUE(tool.ReadUntil(utf8ToGb18030("密码："))) << tool.seen();
        ASSERT_TRUE(tool.Type(c.typed));
        EXPECT_TRUE(tool.ReadUntil(utf8ToGb18030(c.message))) << tool.seen();
        EXPECT_EQ(tool.ExitCode(), c.code) << tool.seen();
        if (c.code != 0) {
            EXPECT_FALSE(std::filesystem::exists(path("out")));
            continue;
        }
        const ToolRun back = RunTool({"decrypt", "--password-stdin", path("out"), path("back")}, "模模\n");
        EXPECT_EQ(back.code, 0) << back.err;
        EXPECT_EQ(folder.get("back"), "text");
    }
}

// Both entries pasted at once are both taken; a program ended at the prompt
// gives the terminal its echo back.
TEST_F(YanchuanFile, TerminalKeepsPastedEntriesAndItsEcho)
{
    folder.put("doc", "text");
    {
        TerminalRun tool({"encrypt", "--scrypt-cost", "1,1,1", path("doc"), path("out")});
        ASSERT_TRUE(tool.ReadUntil("密码：")) << tool.seen();
        ASSERT_TRUE(tool.Type("secret\nsecret\n"));
        EXPECT_TRUE(tool.ReadUntil("成功")) << tool.seen();
        EXPECT_EQ(tool.ExitCode(), 0) << tool.seen();
        EXPECT_TRUE(tool.Echoes());
    }
    for (const std::string& ending : {std::string("\x03"), std::string("\x1c")}) {  // Ctrl-C, Ctrl-\ (SIGQUIT)
        TerminalRun tool({"encrypt", "--scrypt-cost", "1,1,1", path("doc"), path("out2")});
        ASSERT_TRUE(tool.ReadUntil("密码：")) << tool.seen();
        ASSERT_TRUE(tool.Type("sec" + ending));
        EXPECT_GT(tool.ExitCode(), 128);
        EXPECT_TRUE(tool.Echoes()) << "ended by " << static_cast<int>(ending[0]);
    }
    EXPECT_FALSE(std::filesystem::exists(path("out2")));
}

// What is typed after the last entry never reaches the next program (the shell,
// say), and a signal the caller ignores stays ignored at the prompt.
TEST_F(YanchuanFile, TerminalGivesNothingOnAndKeepsIgnoredSignalsIgnored)
{
    folder.put("doc", "text");
    const std::string tool = YC_FILE_TOOL;
    const std::string encrypt = tool + " encrypt --scrypt-cost 1,1,1 '" + path("doc") + "' '";
    const auto shell = [](const std::string& command) {
        return [command] { ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr)); };
    };
    {
        TerminalRun run(shell(encrypt + path("out1") + "'; read rest; echo \"rest:[$rest]\""));
        ASSERT_TRUE(run.ReadUntil("密码：")) << run.seen();
        ASSERT_TRUE(run.Type("secret\nsecret\nleft over\n"));
        EXPECT_TRUE(run.ReadUntil("成功")) << run.seen();
        ASSERT_TRUE(run.Type("typed later\n"));
        EXPECT_TRUE(run.ReadUntil("rest:[typed later]")) << run.seen();
        EXPECT_EQ(run.ExitCode(), 0);
    }
    TerminalRun run(shell("trap '' INT; exec " + encrypt + path("out2") + "'"));
    ASSERT_TRUE(run.ReadUntil("密码：")) << run.seen();
    ASSERT_TRUE(run.Type("\x03"));
    ASSERT_TRUE(run.Type("secret\n"));
    ASSERT_TRUE(run.ReadUntil("再次输入密码：")) << run.seen();
    ASSERT_TRUE(run.Type("secret\n"));
    EXPECT_TRUE(run.ReadUntil("成功")) << run.seen();
    EXPECT_EQ(run.ExitCode(), 0) << run.seen();
}

// On a terminal the work shows as pv shows it, and its line is gone before the
// outcome is written.
TEST_F(YanchuanFile, TerminalShowsBytesSpeedAndTimeLeftThenClearsTheLine)
{
    folder.put("doc", std::string(3 * 1024 * 1024, 'd'));
    folder.put("pw", "secret\n");
    TerminalRun tool({"encrypt", "--scrypt-cost=1,1,1", "--password-file=" + path("pw"), "--memory-limit=64K",
                      path("doc"), path("out")});
    ASSERT_TRUE(tool.ReadUntil("成功")) << tool.seen();
    EXPECT_EQ(tool.ExitCode(), 0);
    const std::string& seen = tool.seen();
    const std::size_t last = seen.rfind("\r3.00MiB ");
    ASSERT_NE(last, std::string::npos) << seen;
    const std::string line = seen.substr(last + 1, seen.find('\033', last) - last - 1);
    EXPECT_NE(line.find("/s] [====================] 100% ETA 0:00:00"), std::string::npos) << line;
    EXPECT_NE(seen.find("\r\033[K加密：创建加密文件成功！", last), std::string::npos) << seen;
}

// While it waits for the password, the tool may write no core file.
TEST_F(YanchuanFile, HoldsSecretsWithoutCoreDumps)
{
    folder.put("doc", "text");
    TerminalRun tool({"encrypt", path("doc"), path("out")});
    ASSERT_GT(tool.pid(), 0);
    ASSERT_TRUE(tool.ReadUntil("密码：")) << tool.seen();
    std::ifstream limits("/proc/" + std::to_string(tool.pid()) + "/limits");
    std::string coreLine;
    for (std::string line; std::getline(limits, line);)
        if (line.starts_with("Max core file size"))
            coreLine = line;
    ::kill(tool.pid(), SIGKILL);
    tool.ExitCode();
    std::istringstream fields(coreLine.substr(std::string("Max core file size").size()));
    std::string soft, hard;
    fields >> soft >> hard;
    EXPECT_EQ(soft, "0") << coreLine;
    EXPECT_EQ(hard, "0") << coreLine;
}

} // namespace
} // namespace yc
