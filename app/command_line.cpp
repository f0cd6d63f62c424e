#include "app/command_line.h"

#include "cli/command_options.h"

#include <array>
#include <cstdio>

namespace yc {
namespace {

enum Option { Help, Version, Debug };

constexpr std::array<cli::KnownOption, 3> Options = {{
    {"help", 'h', false},
    {"version", 'V', false},
    {"debug", 0, false},
}};

// Written as it stands, in UTF-8: the program converts no text for a terminal.
constexpr char HelpText[] =
    "用法 / Usage:\n"
    "  yanchuan [--debug] [--] [PATH]\n"
    "  yanchuan -h | --help\n"
    "  yanchuan -V | --version\n"
    "\n"
    "Opens the window of 砚川加密. A file PATH is chosen on the file page as though\n"
    "picked in its open dialog, a folder on the folder page as though picked in the\n"
    "folder dialog. After -- PATH may begin with -.\n"
    "\n"
    "  --debug        Qt's and the web engine's notices are written to standard\n"
    "                 error too; a start without it keeps them back.\n"
    "  -h, --help     this text\n"
    "  -V, --version  the version\n";

} // namespace

ProgramCommandLine ReadProgramCommandLine(const std::vector<std::string>& arguments)
{
    ProgramCommandLine line;
    const cli::ReadOptions read = cli::ReadCommandOptions(arguments, Options);
    if (!read.mistake.empty()) {
        line.request = ProgramCommandLine::Request::Mistake;
        line.mistake = read.mistake;
        return line;
    }
    for (const cli::GivenOption& given : read.options) {
        switch (static_cast<Option>(given.option - Options.data())) {
        case Help: line.request = ProgramCommandLine::Request::Help; break;
        case Version:
            if (line.request != ProgramCommandLine::Request::Help)
                line.request = ProgramCommandLine::Request::Version;
            break;
        case Debug: line.debug = true; break;
        }
    }
    if (!read.operands.empty() && !read.operands[0].empty())
        line.path = read.operands[0];
    return line;
}

int AnswerWithoutWindow(const ProgramCommandLine& line)
{
    switch (line.request) {
    case ProgramCommandLine::Request::Help: std::fputs(HelpText, stdout); return 0;
    case ProgramCommandLine::Request::Version: std::puts(YC_VERSION); return 0;
    case ProgramCommandLine::Request::Mistake:
        std::fprintf(stderr, "yanchuan: %s\n用法错误，参见 yanchuan --help\n", line.mistake.c_str());
        return 1;
    case ProgramCommandLine::Request::Open: break;
    }
    return 0;
}

} // namespace yc
