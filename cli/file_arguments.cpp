/*
 * Turns the arguments after the program's name into one FileArguments that main can act on.
 * ReadCommandOptions splits them by the Options table; Take then applies the options in the order
 * given, and TakeOperands checks the command and its paths when the request is still Run. Mistakes
 * travel as strings, an empty one meaning none, and the first one found stops the reading and
 * turns the request into Mistake.
 */
#include "cli/file_arguments.h"

#include "cli/byte_size.h"
#include "cli/command_options.h"
#include "cli/plain_number.h"
#include "format/scrypt.h"

#include <array>

namespace yc::cli {
namespace {

// Which casts a table position to this enum, so the order here must be the order of the rows in
// Options.
enum Option { Help, Version, PasswordStdin, PasswordFile, UsbKey, ScryptCost, MemoryLimit };

// Each row holds the long name, the short letter or 0 for none, and whether a value follows.
constexpr std::array<KnownOption, 7> Options = {{
    {"help", 'h', false},
    {"version", 'V', false},
    {"password-stdin", 0, false},
    {"password-file", 0, true},
    {"usb-key", 0, false},
    {"scrypt-cost", 0, true},
    {"memory-limit", 0, true},
}};

Option Which(const GivenOption& given)
{
    // The option must point into Options itself, since its distance from the start is the answer:
    // the usb-key row, at index 4, becomes UsbKey.
    return static_cast<Option>(given.option - Options.data());
}

// "LOGN,R,P", each a small positive number in plain digits: no sign, no blank.
bool ReadCost(const std::string& text, ScryptParams& cost)
{
    std::string_view rest = text;
    unsigned figures[3] = {};
    // At most 2, 3 and 3 digits, so the narrowing to unsigned below loses nothing. "18,8" fails
    // for want of a second comma, and in "18,8,1,1" the last piece is "1,1", which is no plain
    // number.
    const std::size_t widths[3] = {2, 3, 3};
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = i < 2 ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos || comma > widths[i])
            return false;
        const std::optional<std::uint64_t> figure = ParsePlainNumber(rest.substr(0, comma));
        if (!figure || *figure == 0)
            return false;
        figures[i] = static_cast<unsigned>(*figure);
        // No comma follows the last figure, and removing more than is left would be undefined,
        // hence the minimum.
        rest.remove_prefix(std::min(rest.size(), comma + 1));
    }
    cost = {figures[0], figures[1], figures[2]};
    // A cost no reader takes would fail only after the password was asked for.
    return format::WithinScryptLimits(cost);
}

std::string BadValue(const GivenOption& given)
{
    return "选项 \"--" + std::string(given.option->name) + "\" 的值 \"" + given.value + "\" 无效";
}

// One option's meaning; the mistake when it has none.
std::string Take(const GivenOption& given, bool& sourceGiven, FileArguments& parsed)
{
    const Option option = Which(given);
    if (option == PasswordStdin || option == PasswordFile || option == UsbKey) {
        // The flag is shared by the three source options, so giving the same one twice is refused
        // too.
        if (sourceGiven)
            return "只能给出一个密码来源：--password-stdin、--password-file 或 --usb-key";
        sourceGiven = true;
    }
    switch (option) {
    case Help: parsed.request = FileArguments::Request::Help; break;
    // Help wins over version in either order.
    case Version:
        if (parsed.request != FileArguments::Request::Help)
            parsed.request = FileArguments::Request::Version;
        break;
    case PasswordStdin: parsed.password.source = PasswordSource::StandardInput; break;
    case PasswordFile:
        parsed.password.source = PasswordSource::File;
        parsed.password.file = given.value;
        break;
    case UsbKey: parsed.usbKey = true; break;
    case ScryptCost:
        if (!ReadCost(given.value, parsed.cost))
            return BadValue(given);
        break;
    case MemoryLimit:
        // Tests whether a size could be read, not whether it is zero.
        if (!(parsed.memoryLimit = ParseByteSize(given.value)))
            return BadValue(given);
        break;
    }
    return {};
}

// The command and its paths; the mistake when they do not fit.
std::string TakeOperands(const std::vector<std::string>& operands, FileArguments& parsed)
{
    if (operands.empty())
        return "缺少命令：encrypt、decrypt 或 verify";
    parsed.command = operands[0];
    if (parsed.command != "encrypt" && parsed.command != "decrypt" && parsed.command != "verify")
        return "未知的命令 \"" + parsed.command + "\"";
    // The first operand was the command; the rest must be one path for verify and two otherwise.
    // Run in main indexes the paths without checking, so it relies on this count.
    parsed.paths.assign(operands.begin() + 1, operands.end());
    const bool verify = parsed.command == "verify";
    if (parsed.paths.size() != (verify ? 1u : 2u))
        return parsed.command + (verify ? " 需要一个路径 IN" : " 需要两个路径 IN OUT") + "，给出了 " +
               std::to_string(parsed.paths.size()) + " 个";
    parsed.password.confirm = parsed.command == "encrypt";
    return {};
}

} // namespace

FileArguments ReadFileArguments(const std::vector<std::string>& arguments)
{
    FileArguments parsed;
    const ReadOptions read = ReadCommandOptions(arguments, Options);
    std::string mistake = read.mistake;
    bool sourceGiven = false;
    // Stops at the first mistake, so later options are not applied.
    for (std::size_t i = 0; mistake.empty() && i < read.options.size(); ++i)
        mistake = Take(read.options[i], sourceGiven, parsed);
    // Help and version are answered whatever else the line holds, as long as it reads.
    if (mistake.empty() && parsed.request == FileArguments::Request::Run)
        mistake = TakeOperands(read.operands, parsed);
    if (!mistake.empty()) {
        // A mistake overrides even a help request already taken: "--help --scrypt-cost=0" reports
        // the bad value.
        parsed.request = FileArguments::Request::Mistake;
        parsed.mistake = std::move(mistake);
    }
    return parsed;
}

std::string UsageLines()
{
    const std::string source = "[--password-stdin | --password-file=FILE | --usb-key]";
    return "  yanchuan-file encrypt " + source +
           "\n"
           "                        [--scrypt-cost=LOGN,R,P] [--memory-limit=SIZE] [--] IN OUT\n"
           "  yanchuan-file decrypt " +
           source +
           "\n"
           "                        [--memory-limit=SIZE] [--] IN OUT\n"
           "  yanchuan-file verify  " +
           source +
           "\n"
           "                        [--memory-limit=SIZE] [--] IN\n"
           "  yanchuan-file -h | --help\n"
           "  yanchuan-file -V | --version\n";
}

} // namespace yc::cli
