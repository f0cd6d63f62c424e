// yanchuan-file.exe on a console, as a user at a console runs it: on a pseudo
// console whose keys the test types and whose screen it reads.
#include "cli/tests/exe_run.h"
#include "platform/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace yc {
namespace {

using clitest::Quoted;
using clitest::RunTool;
using clitest::ToolPath;
using testing_support::ScratchFolder;

// console_launcher.exe, beside the tests.
std::wstring LauncherPath()
{
    std::wstring path(MAX_PATH, L'\0');
    // The call returns the length it wrote, and the resize cuts the unused zeros off.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.rfind(L'\\') + 1) + L"console_launcher.exe";
}

// A pseudo console on one duplex pipe. Keys go in through `ours_`; a thread reads what the console
// draws from the same handle into `screen_` and wakes whoever waits in Shows. `screen_` only
// grows, so a caller that wants the output of one run notes its size first and searches from
// there.
class PseudoConsole {
public:
    PseudoConsole()
    {
        clitest::HoldTheDesktop();
        // The console reads and writes its end with overlapped calls.
        const wchar_t* name = L"\\\\.\\pipe\\yanchuan-file-console-test";
        ours_ = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                 4096, 0, nullptr);
        // The pipe must exist by now, as opening it by name connects to it. This one handle then
        // serves as both input and output of the console.
        theirs_ = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (FAILED(CreatePseudoConsole({120, 40}, theirs_, theirs_, 0, &console_)))
            console_ = nullptr;
        else
            reader_ = std::thread([this] { ReadScreen(); });
    }
    ~PseudoConsole()
    {
        // The order matters: the console closes while the thread still drains its last output,
        // then a read still pending is cancelled so that the thread can leave its loop, and the
        // handles go only after the join, since the thread uses `ours_`.
        if (console_)
            ClosePseudoConsole(console_);
        CancelIoEx(ours_, nullptr);
        if (reader_.joinable())
            reader_.join();
        CloseHandle(theirs_);
        CloseHandle(ours_);
    }
    PseudoConsole(const PseudoConsole&) = delete;
    PseudoConsole& operator=(const PseudoConsole&) = delete;

    bool ready() const { return console_ != nullptr; }

    // The tool started on this console, the console its standard streams; the
    // process that ends with its exit code, or null.
    HANDLE Start(const std::vector<std::wstring>& args)
    {
        const std::wstring launcher = LauncherPath();
        // The launcher drops its own path from this line and starts the rest, so the tool's path
        // comes second.
        std::wstring line = Quoted(launcher) + L" " + Quoted(ToolPath());
        for (const std::wstring& argument : args)
            line += L" " + Quoted(argument);
        SIZE_T size = 0;
        // The first call only reports the size needed; the second sets the list up in a buffer of
        // that size, which must live until the process is created.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<char> attributes(size);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        InitializeProcThreadAttributeList(list, 1, 0, &size);
        // This attribute takes the console handle itself as its value, not the address of a
        // variable holding it.
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_, sizeof console_, nullptr,
                                  nullptr);
        STARTUPINFOEXW startup{};
        // The size is that of the extended structure, which goes with EXTENDED_STARTUPINFO_PRESENT
        // below; without both, the attribute list would not be used.
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = list;
        PROCESS_INFORMATION process{};
        const bool started = CreateProcessW(launcher.c_str(), line.data(), nullptr, nullptr, FALSE,
                                            EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                                            &process);
        DeleteProcThreadAttributeList(list);
        if (!started)
            return nullptr;
        // The process handle passes to the caller, and ExitCodeOf closes it.
        CloseHandle(process.hThread);
        return process.hProcess;
    }

    void Type(const std::string& keys)
    {
        OVERLAPPED write{};
        DWORD written = 0;
        if (!WriteFile(ours_, keys.data(), static_cast<DWORD>(keys.size()), nullptr, &write))
            GetOverlappedResult(ours_, &write, &written, TRUE);
    }

    // Waits until the screen, from `from` on, shows `what` (UTF-8); false when it
    // does not within `patience`.
    bool Shows(const std::string& what, std::size_t from, std::chrono::seconds patience = std::chrono::seconds(60))
    {
        std::unique_lock lock(mutex_);
        // The whole tail is searched at each wake, because a message, or even one UTF-8 character,
        // may arrive split over two reads. Text already on the screen returns at once.
        return shown_.wait_for(lock, patience, [&] { return screen_.find(what, from) != std::string::npos; });
    }
    std::string screen()
    {
        std::lock_guard lock(mutex_);
        return screen_;
    }

private:
    void ReadScreen()
    {
        // An event of its own tells the end of a read apart from the writes Type makes on the same
        // handle.
        const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        char buffer[4096];
        for (;;) {
            OVERLAPPED read{};
            read.hEvent = done;
            DWORD got = 0;
            // ERROR_IO_PENDING is the usual answer of an overlapped read, not a failure.
            if (!ReadFile(ours_, buffer, sizeof buffer, nullptr, &read) && GetLastError() != ERROR_IO_PENDING)
                break;
            if (!GetOverlappedResult(ours_, &read, &got, TRUE) || got == 0)
                break;
            // Locked only once the bytes are here, so Shows and screen() are not held up while the
            // console is silent.
            std::lock_guard lock(mutex_);
            screen_.append(buffer, got);
            shown_.notify_all();
        }
        CloseHandle(done);
    }

    HANDLE ours_ = INVALID_HANDLE_VALUE;
    HANDLE theirs_ = INVALID_HANDLE_VALUE;
    HPCON console_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable shown_;
    std::string screen_;
};

// Takes over `process` and closes it, so call it once for each handle. The process is the
// launcher, which ends with the tool's own code.
int ExitCodeOf(HANDLE process)
{
    if (WaitForSingleObject(process, 60000) != WAIT_OBJECT_0)
        TerminateProcess(process, 255);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

struct TypedCase {
    std::string first;
    std::string second;
    int code;
    std::string message;
};

// On the console: asked twice, nothing echoed, two different entries refused;
// an empty first entry is named as such, as the program does, before any
// mismatch. A password typed in Chinese is the one a script gives in UTF-8.
TEST(YanchuanFileOnAConsole, AsksTwiceWithoutEcho)
{
    ScratchFolder folder;
    folder.put("doc", "text");
    const std::wstring doc = (folder.root() / "doc").wstring();
    const std::wstring out = (folder.root() / "out").wstring();
    PseudoConsole console;
    ASSERT_TRUE(console.ready());
    const std::vector<TypedCase> cases = {
        {"砚川", "砚川", 0, "加密：创建加密文件成功！"},
        {"secret", "secreT", 4, "加密：两次输入的密码不一致"},
        {"", "secret", 3, "加密：密码不能为空"},
    };
    for (const auto& [first, second, code, message] : cases) {
        SCOPED_TRACE(first + " " + second);
        // All cases share one console: without this offset the second case would find the first
        // one's prompt and type too early.
        const std::size_t from = console.screen().size();
        const HANDLE tool = console.Start({L"encrypt", L"--scrypt-cost", L"1,1,1", doc, out});
        ASSERT_TRUE(tool);
        ASSERT_TRUE(console.Shows("密码：", from)) << console.screen();
        console.Type(first + "\r");
        // This prompt ends with the text of the first one, so it is the longer string that shows
        // the second question was asked.
        ASSERT_TRUE(console.Shows("再次输入密码：", from)) << console.screen();
        console.Type(second + "\r");
        EXPECT_TRUE(console.Shows(message, from)) << console.screen();
        EXPECT_EQ(ExitCodeOf(tool), code) << console.screen();
        const std::string screen = console.screen().substr(from);
        // An empty entry is left out, since an empty string is found in any screen.
        for (const std::string& typed : {first, second})
            EXPECT_TRUE(typed.empty() || screen.find(typed) == std::string::npos) << "echoed: " << screen;
    }
    // The refused cases named the same `out`, so this also shows that they left the first case's
    // file intact.
    const clitest::ToolRun back = RunTool({L"decrypt", L"--password-stdin", out, (folder.root() / "back").wstring()}, "砚川\n");
    EXPECT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(folder.get("back"), "text");
}

// On the console the work shows as pv shows it, and its line is gone before
// the outcome is written.
TEST(YanchuanFileOnAConsole, ShowsBytesSpeedAndTimeLeftThenClearsTheLine)
{
    ScratchFolder folder;
    // 3 * 1024 * 1024 bytes is what the progress line must show as "3.00MiB", and is far above the
    // 64K memory limit given below.
    folder.put("doc", std::string(3 * 1024 * 1024, 'd'));
    folder.put("pw", "secret\n");
    PseudoConsole console;
    ASSERT_TRUE(console.ready());
    const HANDLE tool = console.Start({L"encrypt", L"--scrypt-cost=1,1,1", L"--password-file=" + (folder.root() / "pw").wstring(),
                                       L"--memory-limit=64K", (folder.root() / "doc").wstring(),
                                       (folder.root() / "out").wstring()});
    ASSERT_TRUE(tool);
    EXPECT_TRUE(console.Shows("加密：创建加密文件成功！", 0)) << console.screen();
    EXPECT_EQ(ExitCodeOf(tool), 0);
    const std::string screen = console.screen();
    // The line is drawn again and again, so the last drawing with the full size is the one that
    // must show 100% and no time left.
    const std::size_t last = screen.rfind("3.00MiB ");
    ASSERT_NE(last, std::string::npos) << screen;
    EXPECT_NE(screen.find("/s] [====================] 100% ETA 0:00:00", last), std::string::npos) << screen;
    const std::size_t message = screen.find("加密：创建加密文件成功！");
    // No drawing may follow the outcome. Were "100%" missing, rfind would give npos, the largest
    // value, and the check would fail too.
    EXPECT_EQ(screen.rfind("100%", message) < message, true) << screen;
}

} // namespace
} // namespace yc
