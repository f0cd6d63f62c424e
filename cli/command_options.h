#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yc::cli {

// One option a command takes, read as getopt_long reads it.
struct KnownOption {
    std::string_view name;  // the long form, without "--"
    char letter = 0;        // a short form, "-h"; 0 for none. Short forms take no value.
    bool takesValue = false;
};

struct GivenOption {
    const KnownOption* option = nullptr;
    std::string value;
};

struct ReadOptions {
    std::vector<GivenOption> options;   // in the order given
    std::vector<std::string> operands;  // in the order given; "-" is one
    // Empty when the line was read; else what was wrong with it, naming the
    // option or argument, in UTF-8.
    std::string mistake;
};

// The arguments (without the program's name) by getopt_long's conventions:
// options and operands in any order; "--name=value" or "--name value"; a long
// name shortened to any beginning that names one option alone; short forms
// bundled ("-hV"); everything after "--" an operand. Reading stops at the
// first mistake.
ReadOptions ReadCommandOptions(const std::vector<std::string>& arguments, std::span<const KnownOption> known);

} // namespace yc::cli
