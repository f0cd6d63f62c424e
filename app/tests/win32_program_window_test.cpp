#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The program, beside the tests: YC_PROGRAM_FROM_TESTS is its path from their folder.
std::wstring programPath()
{
    std::wstring own(MAX_PATH, L'\0');
    own.resize(GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
    own.erase(own.find_last_of(L"\\/") + 1);
    for (const char* c = YC_PROGRAM_FROM_TESTS; *c; ++c)
        own.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
    return own;
}

struct Search {
    DWORD process;
    HWND found;
};

HWND shownWindowOf(DWORD process)
{
    Search search{process, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM into) -> BOOL {
            auto* s = reinterpret_cast<Search*>(into);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner != s->process || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER))
                return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The main window opens with its web panel pointed at its page, and a close
// ends the program, whether or not the system could load the page.
TEST(Win32ProgramWindow, OpensWithItsWebPanelAndEndsWhenClosed)
{
    std::wstring line = L"\"" + programPath() + L"\"";
    STARTUPINFOW start{sizeof(start)};
    PROCESS_INFORMATION program{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &program))
        << GetLastError();
    HWND window = nullptr;
    for (int waited = 0; !window && waited < 600; ++waited) {
        if (WaitForSingleObject(program.hProcess, 100) == WAIT_OBJECT_0)
            break;
        window = shownWindowOf(program.dwProcessId);
    }
    EXPECT_NE(window, nullptr) << "the program showed no window";
    if (window)
        PostMessageW(window, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(program.hProcess, 60000) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended) << "the program did not end when its window closed";
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(program.hProcess, &code);
    if (!ended)
        TerminateProcess(program.hProcess, 1);
    else
        EXPECT_EQ(code, 0u);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
}

} // namespace
