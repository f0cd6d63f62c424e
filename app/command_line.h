#pragma once
#include <optional>
#include <string>
#include <vector>

namespace yc {

// What `yanchuan [OPTION]... [--] [PATH]` asks for, read by getopt_long's
// conventions. Help, the version and a mistake are answered without a window.
struct ProgramCommandLine {
    enum class Request { Open, Help, Version, Mistake };
    Request request = Request::Open;
    // For a mistake: what was wrong, naming the option, in UTF-8.
    std::string mistake;
    // The first path given, bytes as given; nothing when none was given or it
    // is empty. Further paths are not read.
    std::optional<std::string> path;
    bool debug = false;  // --debug: Qt's and the web engine's notices reach standard error
};

// The arguments after the program's name.
ProgramCommandLine ReadProgramCommandLine(const std::vector<std::string>& arguments);

// Prints what a request other than Open asks for, help and the version on
// standard output, a mistake on standard error; the program's exit code.
int AnswerWithoutWindow(const ProgramCommandLine& line);

} // namespace yc
