// Command lines as getopt_long reads them: the reader of both programs, and
// what yanchuan-file makes of it.
#include "cli/command_options.h"
#include "cli/file_arguments.h"

#include <gtest/gtest.h>

#include <array>

namespace yc::cli {
namespace {

constexpr std::array<KnownOption, 5> Known = {{
    {"help", 'h', false},
    {"version", 'V', false},
    {"password-stdin", 0, false},
    {"password-file", 0, true},
    {"memory-limit", 0, true},
}};

// What was read, written out: "name=value" for each option, then "| operands".
std::string Written(const ReadOptions& read)
{
    std::string text;
    for (const GivenOption& given : read.options)
        text += std::string(given.option->name) + (given.option->takesValue ? "=" + given.value : "") + " ";
    text += "|";
    for (const std::string& operand : read.operands)
        text += " " + operand;
    return text;
}

struct ReadCase {
    std::vector<std::string> arguments;
    std::string read;     // when the line reads
    std::string mistake;  // when it does not
};

TEST(CommandOptions, ReadAsGetoptLongReadsThem)
{
    const std::vector<ReadCase> cases = {
        {{}, "|", ""},
        {{"a", "b"}, "| a b", ""},
        // Options anywhere among the operands, in the order given.
        {{"a", "--password-stdin", "b", "--help"}, "password-stdin help | a b", ""},
        {{"--password-file=pw", "x"}, "password-file=pw | x", ""},
        {{"--password-file", "pw", "x"}, "password-file=pw | x", ""},
        // The value is the next argument whatever it looks like, and after "=" all of the rest.
        {{"--password-file", "--help"}, "password-file=--help |", ""},
        {{"--password-file=a=b"}, "password-file=a=b |", ""},
        {{"--password-file="}, "password-file= |", ""},
        // A unique beginning names its option; the full name wins over a longer one it begins.
        {{"--mem=1G", "--vers"}, "memory-limit=1G version |", ""},
        {{"--password-s"}, "password-stdin |", ""},
        {{"-h"}, "help |", ""},
        {{"-hV"}, "help version |", ""},
        {{"-"}, "| -", ""},
        // After "--", nothing is an option.
        {{"--", "-h", "--help", "--"}, "| -h --help --", ""},
        {{"a", "--", "-b"}, "| a -b", ""},
        {{"--password"}, "", "选项 \"--password\" 有歧义，可能是：--password-stdin --password-file"},
        {{"--bogus"}, "", "无法识别的选项 \"--bogus\""},
        {{"--=x"}, "", "无法识别的选项 \"--\""},
        {{"--help=yes"}, "", "选项 \"--help\" 不接受参数"},
        {{"--pass=x"}, "", "选项 \"--pass\" 有歧义，可能是：--password-stdin --password-file"},
        {{"x", "--password-file"}, "", "选项 \"--password-file\" 需要一个参数"},
        {{"-x"}, "", "无效的选项 \"-x\""},
        {{"-hx"}, "", "无效的选项 \"-x\""},
    };
    for (const ReadCase& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        const ReadOptions read = ReadCommandOptions(c.arguments, Known);
        EXPECT_EQ(read.mistake, c.mistake) << line;
        if (c.mistake.empty())
            EXPECT_EQ(Written(read), c.read) << line;
    }
}

struct FileCase {
    std::vector<std::string> arguments;
    FileArguments::Request request;
    std::string mistake;
};

TEST(FileArguments, EachMistakeIsNamed)
{
    using Request = FileArguments::Request;
    const std::vector<FileCase> cases = {
        {{"encrypt", "a", "b"}, Request::Run, ""},
        {{"-V"}, Request::Version, ""},
        {{"--version"}, Request::Version, ""},
        {{"-h"}, Request::Help, ""},
        // Help is answered whatever else the line holds, once it reads.
        {{"encrypt", "--help"}, Request::Help, ""},
        {{"-V", "-h"}, Request::Help, ""},
        {{}, Request::Mistake, "缺少命令：encrypt、decrypt 或 verify"},
        {{"shred", "a"}, Request::Mistake, "未知的命令 \"shred\""},
        {{"encrypt", "a"}, Request::Mistake, "encrypt 需要两个路径 IN OUT，给出了 1 个"},
        {{"decrypt", "a", "b", "c"}, Request::Mistake, "decrypt 需要两个路径 IN OUT，给出了 3 个"},
        {{"verify"}, Request::Mistake, "verify 需要一个路径 IN，给出了 0 个"},
        {{"verify", "--usb-key", "--password-stdin", "a"}, Request::Mistake,
         "只能给出一个密码来源：--password-stdin、--password-file 或 --usb-key"},
        {{"verify", "--password-stdin", "--password-stdin", "a"}, Request::Mistake,
         "只能给出一个密码来源：--password-stdin、--password-file 或 --usb-key"},
        {{"encrypt", "--scrypt-cost=18,8", "a", "b"}, Request::Mistake, "选项 \"--scrypt-cost\" 的值 \"18,8\" 无效"},
        {{"verify", "--memory-limit", "12X", "a"}, Request::Mistake, "选项 \"--memory-limit\" 的值 \"12X\" 无效"},
        {{"verify", "--memory", "a"}, Request::Mistake, "选项 \"--memory-limit\" 的值 \"a\" 无效"},
        {{"verify", "--password", "a"}, Request::Mistake,
         "选项 \"--password\" 有歧义，可能是：--password-stdin --password-file"},
    };
    for (const FileCase& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        const FileArguments read = ReadFileArguments(c.arguments);
        EXPECT_EQ(read.request, c.request) << line;
        EXPECT_EQ(read.mistake, c.mistake) << line;
    }
}

// A path that begins with "-" is taken after "--", in its place.
TEST(FileArguments, PathsAfterTheDoubleDashAndOptionsAroundThem)
{
    const FileArguments read =
        ReadFileArguments({"--password-file=pw", "decrypt", "--memory-limit=64K", "--", "-in", "--out"});
    ASSERT_EQ(read.request, FileArguments::Request::Run) << read.mistake;
    EXPECT_EQ(read.command, "decrypt");
    EXPECT_EQ(read.paths, (std::vector<std::string>{"-in", "--out"}));
    EXPECT_EQ(read.password.source, PasswordSource::File);
    EXPECT_EQ(read.password.file, "pw");
    EXPECT_FALSE(read.password.confirm);
    EXPECT_EQ(read.memoryLimit, 64u * 1024);

    const FileArguments encrypt = ReadFileArguments({"encrypt", "--scrypt-cost", "10,8,1", "--usb-key", "a", "b"});
    ASSERT_EQ(encrypt.request, FileArguments::Request::Run) << encrypt.mistake;
    EXPECT_TRUE(encrypt.usbKey);
    EXPECT_TRUE(encrypt.password.confirm);
    EXPECT_EQ(encrypt.cost.logN, 10u);
}

// Every option stands in the usage lines, and every command.
TEST(FileArguments, TheUsageLinesListEveryOption)
{
    const std::string usage = UsageLines();
    for (const char* part : {"encrypt", "decrypt", "verify", "--password-stdin", "--password-file=FILE", "--usb-key",
                             "--scrypt-cost=LOGN,R,P", "--memory-limit=SIZE", "-h | --help", "-V | --version", "[--]"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

} // namespace
} // namespace yc::cli
