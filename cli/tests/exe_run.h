#pragma once
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

// yanchuan-file.exe started as a script starts it: through pipes, without a console.
namespace yc::clitest {

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

// The tool's path with Windows' own separators.
inline std::wstring ToolPath()
{
    std::wstring path;
    for (const char c : std::string(YC_FILE_TOOL))
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

// One argument written so that CommandLineToArgvW reads it back as it is.
inline std::wstring Quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

inline std::string Drain(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

// A pipe whose one end the child inherits.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    explicit Pipe(bool childReads)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        CreatePipe(&read, &write, &inherited, 0);
        SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
    }
    ~Pipe()
    {
        Close(read);
        Close(write);
    }
    static void Close(HANDLE& handle)
    {
        if (handle)
            CloseHandle(handle);
        handle = nullptr;
    }
};

// Under Wine, the first process on a desktop starts one, which waits some
// seconds for services this prefix cannot start, and the desktop goes with
// the last process on it: held by the test, it serves every tool started.
inline void HoldTheDesktop()
{
    static const HWND desktop = GetDesktopWindow();
    (void)desktop;
}

// Runs the tool with `input` on standard input. With `outputReaderGone`, the
// reading end of standard output is closed before the tool writes to it.
inline ToolRun RunTool(const std::vector<std::wstring>& args, const std::string& input,
                       bool outputReaderGone = false)
{
    HoldTheDesktop();
    const std::wstring tool = ToolPath();
    std::wstring line = Quoted(tool);
    for (const std::wstring& argument : args)
        line += L" " + Quoted(argument);
    Pipe in(true), out(false), err(false);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process{};
    // Without a console of its own, as a script's child in the background.
    if (!CreateProcessW(tool.c_str(), line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr,
                        &startup, &process))
        return {.err = "not started, error " + std::to_string(GetLastError())};
    Pipe::Close(in.read);
    Pipe::Close(out.write);
    Pipe::Close(err.write);
    if (outputReaderGone)
        Pipe::Close(out.read);
    DWORD written = 0;
    WriteFile(in.write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    Pipe::Close(in.write);
    ToolRun run;
    std::thread errors([&] { run.err = Drain(err.read); });
    if (out.read)
        run.out = Drain(out.read);
    errors.join();
    // A tool still running after a minute is ended, so a failing test does not hang.
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 255);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.code = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

} // namespace yc::clitest
