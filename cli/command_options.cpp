#include "cli/command_options.h"

namespace yc::cli {
namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The option a long name names: itself, or the one option it is the beginning
// of. Null, with the mistake said, otherwise.
const KnownOption* NamedOption(std::string_view name, std::span<const KnownOption> known, std::string& mistake)
{
    std::vector<const KnownOption*> beginning;
    for (const KnownOption& option : known) {
        if (name.empty())
            break;
        if (option.name == name)
            return &option;
        if (option.name.starts_with(name))
            beginning.push_back(&option);
    }
    if (beginning.size() == 1)
        return beginning[0];
    if (beginning.empty()) {
        mistake = "无法识别的选项 " + Quoted("--" + std::string(name));
        return nullptr;
    }
    mistake = "选项 " + Quoted("--" + std::string(name)) + " 有歧义，可能是：";
    for (const KnownOption* option : beginning)
        mistake += (option == beginning[0] ? "--" : " --") + std::string(option->name);
    return nullptr;
}

// "--name", "--name=value", or "--name" followed by its value; `at` is moved
// past what was read.
void ReadLongOption(const std::vector<std::string>& arguments, std::size_t& at, std::span<const KnownOption> known,
                    ReadOptions& read)
{
    const std::string_view argument = std::string_view(arguments[at]).substr(2);
    const std::size_t equals = argument.find('=');
    const KnownOption* option = NamedOption(argument.substr(0, equals), known, read.mistake);
    if (!option)
        return;
    const std::string shown = Quoted("--" + std::string(option->name));
    if (equals != std::string_view::npos) {
        if (!option->takesValue)
            read.mistake = "选项 " + shown + " 不接受参数";
        else
            read.options.push_back({option, std::string(argument.substr(equals + 1))});
        return;
    }
    if (!option->takesValue) {
        read.options.push_back({option, {}});
        return;
    }
    if (at + 1 == arguments.size()) {
        read.mistake = "选项 " + shown + " 需要一个参数";
        return;
    }
    read.options.push_back({option, arguments[++at]});
}

// "-h", or letters bundled: "-hV".
void ReadShortOptions(std::string_view letters, std::span<const KnownOption> known, ReadOptions& read)
{
    for (char letter : letters) {
        const KnownOption* found = nullptr;
        for (const KnownOption& option : known)
            if (option.letter != 0 && option.letter == letter)
                found = &option;
        if (!found) {
            read.mistake = "无效的选项 " + Quoted(std::string("-") + letter);
            return;
        }
        read.options.push_back({found, {}});
    }
}

} // namespace

ReadOptions ReadCommandOptions(const std::vector<std::string>& arguments, std::span<const KnownOption> known)
{
    ReadOptions read;
    for (std::size_t at = 0; at < arguments.size() && read.mistake.empty(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--") {
            read.operands.insert(read.operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                 arguments.end());
            break;
        }
        if (argument.starts_with("--"))
            ReadLongOption(arguments, at, known, read);
        else if (argument.size() > 1 && argument[0] == '-')
            ReadShortOptions(std::string_view(argument).substr(1), known, read);
        else
            read.operands.push_back(argument);
    }
    return read;
}

} // namespace yc::cli
