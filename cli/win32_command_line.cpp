#include "cli/command_line.h"

#include "platform/charset_conversion.h"
#include "platform/process.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <string_view>

namespace yc::cli {
namespace {

// An argument in UTF-8. An unpaired surrogate, which no text holds, becomes a
// byte no UTF-8 holds: the argument is then refused, never read as another.
std::string Utf8OfArgument(std::wstring_view wide)
{
    const UnconvertibleInput noUtf8{"\xFF", [](std::string_view) { return sizeof(wchar_t); }};
    const std::string_view units(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    return convertCharset(units, "UTF-8", "UTF-16LE", noUtf8).value_or(std::string());
}

// An argument as the wide calls take it; nothing when it is no UTF-8.
std::optional<std::wstring> WideOfArgument(const std::string& utf8)
{
    const std::optional<std::string> units = convertCharset(utf8, "UTF-16LE", "UTF-8", std::nullopt);
    if (!units)
        return std::nullopt;
    std::wstring wide(units->size() / sizeof(wchar_t), L'\0');
    units->copy(reinterpret_cast<char*>(wide.data()), wide.size() * sizeof(wchar_t));
    return wide;
}

// The bytes of an open handle, one read at a time; the writer of a pipe that
// is gone ends it as an end of file does.
NextByte BytesOfHandle(HANDLE handle)
{
    return [handle](char& c) {
        char byte = 0;
        DWORD got = 0;
        if (!ReadFile(handle, &byte, 1, &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
        if (got == 1)
            c = byte;
        return static_cast<int>(got);
    };
}

} // namespace

void PrepareProcess()
{
    KeepSecretsOutOfCoreDumps();
}

// Windows hands a program its command line whole, in UTF-16.
std::vector<std::string> ProgramArguments(int, char**)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(Utf8OfArgument(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::optional<Text> PathText(const std::string& argument)
{
    const std::optional<std::wstring> wide = WideOfArgument(argument);
    if (!wide)
        return std::nullopt;
    return TextFromWide(*wide);
}

std::uint64_t FileSizeOf(const std::string& argument)
{
    const std::optional<std::wstring> wide = WideOfArgument(argument);
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (!wide || !GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &file) ||
        (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (std::uint64_t{file.nFileSizeHigh} << 32) | file.nFileSizeLow;
}

bool ReadStandardInputLine(SecretLine& line)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    return input && input != INVALID_HANDLE_VALUE && ReadLine(BytesOfHandle(input), line);
}

bool ReadFileLine(const std::string& argument, SecretLine& line)
{
    const std::optional<std::wstring> wide = WideOfArgument(argument);
    if (!wide)
        return false;
    const HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool read = ReadLine(BytesOfHandle(file), line);
    CloseHandle(file);
    return read;
}

} // namespace yc::cli
