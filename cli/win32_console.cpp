#include "cli/console.h"

#include "cli/password_input.h"
#include "cli/secret_line.h"
#include "platform/secure_wipe.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace yc::cli {
namespace {

// The console's output code page; a process without a console writes in the
// ANSI code page, as Windows programs do.
std::string CodePageName()
{
    const UINT page = GetConsoleOutputCP();
    return "CP" + std::to_string(page != 0 ? page : GetACP());
}

HANDLE StreamHandle(StandardStream stream)
{
    return GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The tool's own words for the wide console calls.
std::wstring WideOfWords(std::string_view utf8)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(units, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

void WriteConsoleText(HANDLE console, std::wstring_view text)
{
    DWORD written = 0;
    for (; !text.empty(); text.remove_prefix(written))
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
            return;
}

void WriteBytes(HANDLE file, std::string_view bytes)
{
    DWORD written = 0;
    for (; !bytes.empty(); bytes.remove_prefix(written))
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0)
            return;
}

// One of the console's own handles, closed when dropped; empty where the
// process has no console.
class ConsoleHandle {
public:
    explicit ConsoleHandle(const wchar_t* name)
        : handle_(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr))
    {
    }
    ~ConsoleHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    ConsoleHandle(const ConsoleHandle&) = delete;
    ConsoleHandle& operator=(const ConsoleHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// A typed line in clear, wiped when dropped. Its room is taken at once, so the
// characters never sit in the string's inline buffer, which the wipe would
// miss once the string has grown; the buffers it outgrows are wiped as they go.
struct TypedLine {
    std::basic_string<wchar_t, std::char_traits<wchar_t>, WipingAllocator<wchar_t>> text;
    TypedLine() { text.reserve(256); }
    ~TypedLine() { secureWipe(text.data(), text.capacity() * sizeof(wchar_t)); }
};

// The console input whose echo is off, and its mode before: Ctrl-C, Ctrl-Break
// or a closed console window at the prompt puts the mode back first, or the
// user's next typing (another program's password, say) would stay unseen.
HANDLE quietInput = nullptr;
DWORD echoingMode = 0;

BOOL WINAPI RestoreEcho(DWORD)
{
    if (quietInput)
        SetConsoleMode(quietInput, echoingMode);
    return FALSE;  // and the process ends as it would have
}

// Echo off on the console's input for its lifetime. What was typed ahead of
// the first prompt is dropped, lines typed or pasted after it are kept for the
// next prompt, and what is left after the last one is dropped too, so that no
// password reaches the shell. Ctrl-C that the caller ignores stays ignored.
class EchoOff {
public:
    explicit EchoOff(HANDLE input)
    {
        if (!GetConsoleMode(input, &echoingMode))
            return;
        quietInput = input;
        SetConsoleCtrlHandler(RestoreEcho, TRUE);
        FlushConsoleInputBuffer(input);
        SetConsoleMode(input, (echoingMode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
    }
    ~EchoOff()
    {
        if (!quietInput)
            return;
        FlushConsoleInputBuffer(quietInput);
        SetConsoleMode(quietInput, echoingMode);
        SetConsoleCtrlHandler(RestoreEcho, FALSE);
        quietInput = nullptr;
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    bool quiet() const { return quietInput != nullptr; }
};

// One line typed on the console, without its line end; false when nothing
// came (the console was closed, Ctrl-C) or the line is longer than any password.
bool ReadTypedLine(HANDLE input, TypedLine& line)
{
    wchar_t part[256];
    bool ended = false;
    while (!ended) {
        DWORD got = 0;
        if (!ReadConsoleW(input, part, static_cast<DWORD>(std::size(part)), &got, nullptr) || got == 0)
            break;
        // A read in line mode ends at the line's end: the next line waits in the console.
        std::wstring_view read(part, got);
        if (const std::size_t end = read.find(L'\n'); end != std::wstring_view::npos) {
            read = read.substr(0, end);
            ended = true;
        }
        if (line.text.size() + read.size() > LongestLine)
            break;
        line.text += read;
    }
    secureWipe(part, sizeof part);
    if (!ended)
        return false;
    if (!line.text.empty() && line.text.back() == L'\r')
        line.text.pop_back();
    return true;
}

// Prompts on the console itself, so redirected output stays clean. The line
// end typed is not echoed either: it is written after the entry.
bool AskConsole(HANDLE input, HANDLE output, std::string_view prompt, TypedLine& line)
{
    WriteConsoleText(output, WideOfWords(prompt));
    const bool read = ReadTypedLine(input, line);
    WriteConsoleText(output, L"\n");
    return read;
}

} // namespace

Console::Console() : charset_(TerminalCharset::Named(CodePageName())) {}

// To the console in its own wide characters; to a pipe or a file in its code page.
void Console::Say(StandardStream stream, std::string_view utf8) const
{
    const HANDLE handle = StreamHandle(stream);
    if (IsConsole(handle))
        WriteConsoleText(handle, WideOfWords(utf8));
    else
        WriteBytes(handle, charset_.Shown(utf8));
}

PasswordReply Console::AskPassword(bool confirm) const
{
    PasswordReply reply;
    const ConsoleHandle input(L"CONIN$");
    const ConsoleHandle output(L"CONOUT$");
    if (!input.open() || !output.open())
        return reply;
    TypedLine first;
    TypedLine second;
    const EchoOff echoOff(input.get());
    if (echoOff.quiet() && AskConsole(input.get(), output.get(), PasswordPrompt, first) &&
        (!confirm || AskConsole(input.get(), output.get(), ConfirmationPrompt, second))) {
        reply.password = TextFromWide(first.text);
        reply.confirmed = !confirm || first.text == second.text;
    }
    return reply;
}

bool Console::ErrorIsConsole() const
{
    return IsConsole(StreamHandle(StandardStream::Error));
}

// The line is written from the row's start, and what an earlier, longer one
// left beyond it is blanked.
void Console::ShowProgress(const std::string& line) const
{
    const HANDLE error = StreamHandle(StandardStream::Error);
    WriteConsoleText(error, L"\r" + WideOfWords(line));
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    DWORD blanked = 0;
    if (GetConsoleScreenBufferInfo(error, &screen) && screen.dwCursorPosition.X < screen.dwSize.X)
        FillConsoleOutputCharacterW(error, L' ', static_cast<DWORD>(screen.dwSize.X - screen.dwCursorPosition.X),
                                    screen.dwCursorPosition, &blanked);
}

void Console::ClearProgress() const
{
    const HANDLE error = StreamHandle(StandardStream::Error);
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    DWORD blanked = 0;
    if (!GetConsoleScreenBufferInfo(error, &screen))
        return;
    const COORD rowStart{0, screen.dwCursorPosition.Y};
    FillConsoleOutputCharacterW(error, L' ', static_cast<DWORD>(screen.dwSize.X), rowStart, &blanked);
    SetConsoleCursorPosition(error, rowStart);
}

std::string CharacterSetHelp()
{
    return "It is used as GB18030, as the desktop program does: typed, it is read as\n"
           "the console gives it, and from FILE or standard input as UTF-8. A password\n"
           "or path that is no text is refused, never altered.\n"
           "Messages are written in the console's code page, to a pipe or a file too;\n"
           "a character it lacks shows as ?.\n";
}

} // namespace yc::cli
