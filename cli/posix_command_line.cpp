#include "cli/command_line.h"

#include "cli/posix_descriptor.h"
#include "platform/ending_signals.h"
#include "platform/path.h"
#include "platform/posix/temporary_names.h"
#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace yc::cli {

NextByte BytesOfDescriptor(int fd)
{
    return [fd](char& c) {
        const ssize_t n = ::read(fd, &c, 1);
        return n < 0 ? -1 : static_cast<int>(n);
    };
}

void PrepareProcess()
{
    KeepSecretsOutOfCoreDumps();
    RemoveTemporaryNamesOnEndingSignals();
    FailWritesPastTheFileSizeLimit();
    // The exit code tells the outcome: a reader of the message that has gone away
    // must not turn a command that did its work into a death by signal.
    std::signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

// Linux names files by bytes, taken for UTF-8.
std::optional<Text> PathText(const std::string& argument)
{
    return textOfOsPath(argument);
}

std::uint64_t FileSizeOf(const std::string& argument)
{
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(argument, unknown);
    return unknown ? 0 : size;
}

bool ReadStandardInputLine(SecretLine& line)
{
    return ReadLine(BytesOfDescriptor(STDIN_FILENO), line);
}

bool ReadFileLine(const std::string& argument, SecretLine& line)
{
    const int fd = ::open(argument.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool read = ReadLine(BytesOfDescriptor(fd), line);
    ::close(fd);
    return read;
}

} // namespace yc::cli
