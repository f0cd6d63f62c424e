/*
 * Opens the system's own dialogs through Win32Dialogs and checks what they show and return. Since
 * a dialog call blocks until the box closes, a test first registers an act with whenDialogOver(),
 * then makes the call; the act runs meanwhile, reads the box's texts and posts the button that
 * closes it. The box is found by its owner window, which SetUp creates. Some expected texts are
 * Chinese, so those checks need a system in that language.
 */
#include "platform/tests/scratch_folder.h"
#include "platform/win32/gui/tests/win32_user.h"
#include "platform/win32/gui/win32_dialogs.h"

#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace yc {
namespace {

using win32test::Win32User;

std::wstring textOf(HWND hwnd)
{
    // The extra place is for the terminating null that GetWindowTextW writes; the resize then cuts
    // to the count copied. A text of 3 characters gets a buffer of 4 and ends with size 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The system's dialog box shown over `owner`, once it is there.
HWND dialogOver(HWND owner)
{
    // Carries the owner in and the result out through the LPARAM, as the API takes a plain
    // function pointer and the lambda can capture nothing.
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            // #32770 is the window class of system dialog boxes. A box not yet visible, or one
            // over another window, is passed over; FALSE ends the search at the first match.
            if (GetWindow(hwnd, GW_OWNER) == s->owner && IsWindowVisible(hwnd) && std::wstring(name) == L"#32770") {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// All the text the dialog's controls of that class show, one after another.
std::wstring textsOf(HWND dialog, const std::wstring& controlClass)
{
    struct Search {
        const std::wstring& controlClass;
        std::wstring texts;
    } search{controlClass, {}};
    // Nested children are visited too, so controls inside a pane of the dialog are found.
    EnumChildWindows(
        dialog,
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            // The newline after each text keeps neighbours apart and lets a test tell one control
            // from several.
            if (name == s->controlClass)
                s->texts += textOf(hwnd) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.texts;
}

std::wstring staticTextsOf(HWND dialog)
{
    return textsOf(dialog, L"Static");
}

class SystemDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shell dialogs need COM set up on the thread that shows them; TearDown undoes it last,
        // after the owner is gone.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        // The caption matters: the error box is expected to take it as its own title.
        owner = CreateWindowExW(0, L"STATIC", L"砚川加密", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        Win32User::settle();
    }
    void TearDown() override
    {
        // Comes before the owner is destroyed, since a watch left by a test still holds its
        // handle.
        Win32User::stopWatching();
        DestroyWindow(owner);
        OleUninitialize();
    }

    // Runs `act` with the dialog once it shows over `over`; a dialog that never
    // comes is a failure, and the act must close it.
    static void whenDialogOver(HWND over, std::function<void(HWND)> act)
    {
        // Register before opening the dialog, as that call blocks. The act is moved into the
        // closure because it runs after this function has returned, and the dialog is looked up
        // afresh at that moment.
        Win32User::whenReady([over] { return dialogOver(over) != nullptr; },
                             [over, act = std::move(act)] { act(dialogOver(over)); });
    }

    Win32Dialogs dialogs;
    HWND owner = nullptr;
    testing_support::ScratchFolder scratch;
};

TEST_F(SystemDialogs, TheOpenDialogShowsItsTitleAndTheProposedNameAndACancelChoosesNothing)
{
    const std::wstring folder = scratch.root().wstring();
    std::wstring title;
    std::wstring proposedShown;
    // Capturing locals by reference works because OpenFileName returns only after the dialog has
    // closed.
    whenDialogOver(owner, [&](HWND dialog) {
        title = textOf(dialog);
        wchar_t name[MAX_PATH] = {};
        // cmb13 is the file name box of the common file dialogs.
        GetDlgItemTextW(dialog, cmb13, name, MAX_PATH);
        proposedShown = name;
        // Posted, not sent, so that this act can return before the dialog handles the cancel.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // The proposal is a whole path, yet the box is expected to show the name without its folder.
    EXPECT_EQ(dialogs.OpenFileName(owner, L"请输入欲加解密的文件名：", folder + L"\\甲 1.txt"), std::nullopt);
    EXPECT_EQ(title, L"请输入欲加解密的文件名：");
    EXPECT_EQ(proposedShown, L"甲 1.txt");
}

TEST_F(SystemDialogs, TheSaveDialogAsksBeforeItTakesAFileThatIsThere)
{
    const std::wstring existing = scratch.root().wstring() + L"\\已有 文件.bin";
    // The file must exist, or there is nothing to replace and no question appears.
    std::ofstream(std::filesystem::path(existing)) << "x";
    std::wstring question;
    whenDialogOver(owner, [&](HWND dialog) {
        // Registered before OK is posted. The question belongs to the save dialog and not to
        // owner, so it is searched for over that dialog.
        whenDialogOver(dialog, [&](HWND replace) {
            question = staticTextsOf(replace);
            PostMessageW(replace, WM_COMMAND, IDYES, 0);
        });
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialogs.SaveFileName(owner, L"请输入欲保存到的文件名：", existing), existing);
    // The system asks in the user's language, Chinese here.
    EXPECT_NE(question.find(L"替换"), std::wstring::npos);
}

TEST_F(SystemDialogs, TheFolderDialogShowsItsTitleAndACancelChoosesNothing)
{
    std::wstring texts;
    whenDialogOver(owner, [&](HWND dialog) {
        texts = staticTextsOf(dialog);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialogs.FolderName(owner, L"文件夹浏览"), std::nullopt);
    EXPECT_NE(texts.find(L"文件夹浏览"), std::wstring::npos);
}

TEST_F(SystemDialogs, AnErrorShowsTheErrorIconTitledAsItsWindow)
{
    std::wstring title;
    std::wstring texts;
    std::wstring buttons;
    bool icon = false;
    whenDialogOver(owner, [&](HWND box) {
        title = textOf(box);
        texts = staticTextsOf(box);
        buttons = textsOf(box, L"Button");
        // The message box's icon is a static control of its own.
        EnumChildWindows(
            box,
            [](HWND hwnd, LPARAM data) -> BOOL {
                // The mask strips the other style bits; STM_GETICON then shows that the control
                // really holds an icon.
                if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                    SendMessageW(hwnd, STM_GETICON, 0, 0))
                    *reinterpret_cast<bool*>(data) = true;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&icon));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    dialogs.ErrorMessage(owner, L"没有找到U盘");
    EXPECT_EQ(title, L"砚川加密");
    EXPECT_NE(texts.find(L"没有找到U盘"), std::wstring::npos);
    EXPECT_TRUE(icon);
    // One button, in the user's language, Chinese here.
    EXPECT_EQ(buttons, L"确定\n");
}

} // namespace
} // namespace yc
