#include "app/command_line.h"

#include <gtest/gtest.h>

namespace yc {
namespace {

struct LineCase {
    std::vector<std::string> arguments;
    ProgramCommandLine::Request request;
    std::optional<std::string> path;
    bool debug = false;
    std::string mistake = {};
};

TEST(ProgramCommandLine, ReadAsGetoptLongReadsIt)
{
    using Request = ProgramCommandLine::Request;
    const std::vector<LineCase> cases = {
        {{}, Request::Open, std::nullopt},
        {{"信.txt"}, Request::Open, "信.txt"},
        // An empty argument names nothing; further paths are not read.
        {{""}, Request::Open, std::nullopt},
        {{"a", "b"}, Request::Open, "a"},
        {{"--", "-信.txt"}, Request::Open, "-信.txt"},
        {{"--", "--help"}, Request::Open, "--help"},
        {{"-"}, Request::Open, "-"},
        {{"--debug", "a"}, Request::Open, "a", true},
        {{"a", "--deb"}, Request::Open, "a", true},
        {{"--help"}, Request::Help, std::nullopt},
        {{"a", "-h"}, Request::Help, "a"},
        {{"--version"}, Request::Version, std::nullopt},
        {{"-V"}, Request::Version, std::nullopt},
        {{"-Vh"}, Request::Help, std::nullopt},
        {{"--bogus"}, Request::Mistake, std::nullopt, false, "无法识别的选项 \"--bogus\""},
        {{"-x.txt"}, Request::Mistake, std::nullopt, false, "无效的选项 \"-x\""},
        {{"--debug=1"}, Request::Mistake, std::nullopt, false, "选项 \"--debug\" 不接受参数"},
    };
    for (const LineCase& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        const ProgramCommandLine read = ReadProgramCommandLine(c.arguments);
        EXPECT_EQ(read.request, c.request) << line;
        EXPECT_EQ(read.mistake, c.mistake) << line;
        if (c.request != Request::Mistake) {
            EXPECT_EQ(read.path, c.path) << line;
            EXPECT_EQ(read.debug, c.debug) << line;
        }
    }
}

} // namespace
} // namespace yc
