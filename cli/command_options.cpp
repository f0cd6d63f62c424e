#include "cli/command_options.h"

namespace yc::cli {
namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The option a long name names: itself, or the one option it is the beginning
// of. Null, with the mistake said, otherwise.
const OptionSpec* NamedOption(std::string_view name, std::span<const OptionSpec> specs, std::string& mistake)
{
    std::vector<const OptionSpec*> beginning;
    for (const OptionSpec& spec : specs) {
        if (name.empty())
            break;
        if (spec.name == name)
            return &spec;
        if (spec.name.starts_with(name))
            beginning.push_back(&spec);
    }
    if (beginning.size() == 1)
        return beginning[0];
    if (beginning.empty()) {
        mistake = "无法识别的选项 " + Quoted("--" + std::string(name));
        return nullptr;
    }
    mistake = "选项 " + Quoted("--" + std::string(name)) + " 有歧义，可能是：";
    for (const OptionSpec* spec : beginning)
        mistake += (spec == beginning[0] ? "--" : " --") + std::string(spec->name);
    return nullptr;
}

// "--name", "--name=value", or "--name" followed by its value; `at` is moved
// past what was read.
void ReadLongOption(const std::vector<std::string>& arguments, std::size_t& at, std::span<const OptionSpec> specs,
                    ReadOptions& read)
{
    const std::string_view argument = std::string_view(arguments[at]).substr(2);
    const std::size_t equals = argument.find('=');
    const OptionSpec* spec = NamedOption(argument.substr(0, equals), specs, read.mistake);
    if (!spec)
        return;
    const std::string shown = Quoted("--" + std::string(spec->name));
    if (equals != std::string_view::npos) {
        if (!spec->takesValue)
            read.mistake = "选项 " + shown + " 不接受参数";
        else
            read.options.push_back({spec, std::string(argument.substr(equals + 1))});
        return;
    }
    if (!spec->takesValue) {
        read.options.push_back({spec, {}});
        return;
    }
    if (at + 1 == arguments.size()) {
        read.mistake = "选项 " + shown + " 需要一个参数";
        return;
    }
    read.options.push_back({spec, arguments[++at]});
}

// "-h", or letters bundled: "-hV".
void ReadShortOptions(std::string_view letters, std::span<const OptionSpec> specs, ReadOptions& read)
{
    for (char letter : letters) {
        const OptionSpec* found = nullptr;
        for (const OptionSpec& spec : specs)
            if (spec.letter != 0 && spec.letter == letter)
                found = &spec;
        if (!found) {
            read.mistake = "无效的选项 " + Quoted(std::string("-") + letter);
            return;
        }
        read.options.push_back({found, {}});
    }
}

} // namespace

ReadOptions ReadCommandOptions(const std::vector<std::string>& arguments, std::span<const OptionSpec> specs)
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
            ReadLongOption(arguments, at, specs, read);
        else if (argument.size() > 1 && argument[0] == '-')
            ReadShortOptions(std::string_view(argument).substr(1), specs, read);
        else
            read.operands.push_back(argument);
    }
    return read;
}

} // namespace yc::cli
