#pragma once
#include "cli/secret_line.h"
#include "platform/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The process, the command line it is given and the files the line names, as
// each system hands them over (posix_command_line.cpp, win32_command_line.cpp).
namespace yc::cli {

// Called first in main: what the process needs of the system before it holds
// any secret or writes any file.
void PrepareProcess();

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The Text of a path argument; nothing when no Text names exactly that path,
// which is then neither read nor written under another name.
std::optional<Text> PathText(const std::string& argument);

// The size of the file a path argument names; 0 when it is not known.
std::uint64_t FileSizeOf(const std::string& argument);

// The first line of standard input, and of the file a path argument names.
bool ReadStandardInputLine(SecretLine& line);
bool ReadFileLine(const std::string& argument, SecretLine& line);

} // namespace yc::cli
