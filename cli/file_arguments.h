#pragma once
#include "cli/password_input.h"
#include "platform/crypto_params.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yc::cli {

// What a yanchuan-file command line asks for.
struct FileArguments {
    enum class Request { Run, Help, Version, Mistake };
    Request request = Request::Run;
    // For a mistake: what was wrong, naming the option or argument, in UTF-8.
    std::string mistake;

    std::string command;  // encrypt, decrypt or verify
    PasswordRequest password;
    bool usbKey = false;  // the plugged-in stick's key instead of a typed password
    ScryptParams cost = DefaultScryptParams;
    std::vector<std::string> paths;
    std::optional<std::uint64_t> memoryLimit;
};

// The arguments after the program's name, by getopt_long's conventions.
FileArguments ReadFileArguments(const std::vector<std::string>& arguments);

// The usage lines of --help: every command with every option it takes.
std::string UsageLines();

} // namespace yc::cli
