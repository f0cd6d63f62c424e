/*
 * Splits the wide command line and converts each argument after the first strictly to UTF-8,
 * keeping their order and number. An argument that cannot be converted still takes its place in
 * the list.
 */
#include "platform/win32/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

namespace yc {
namespace {

std::string Utf8OfArgument(const wchar_t* wide)
{
    // Length -1 counts the terminator too, so even an empty argument gives 1 and 0 means failure.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return "\xFF";
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminator
    return utf8;
}

} // namespace

std::vector<std::string> ProgramArguments()
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(Utf8OfArgument(wide[i]));
    LocalFree(wide);
    return arguments;
}

} // namespace yc
