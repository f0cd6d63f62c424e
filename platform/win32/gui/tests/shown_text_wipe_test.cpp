#include "platform/tests/freed_memory_watch.h"
#include "platform/win32/gui/shown_text.h"
#include "platform/win32/gui/tests/scripted_dialogs.h"
#include "platform/win32/gui/tests/win32_user.h"
#include "platform/win32/gui/win32_runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace yc {
namespace {

// A password of "¥" in UTF-16, as a box holds it, and as a buffer left behind
// would hold part of it.
const std::wstring shownSecret(40, L'\u00A5');
const std::string utf16Part = [] {
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += {'\xA5', '\0'};
    return s;
}();

int freedHolding(const std::function<void()>& work)
{
    return testing_support::FreedHolding(utf16Part, work);
}

TEST(ShownTextWipe, APasswordShownAndReadBackLeavesNoCopyInFreedMemory)
{
    const Text password = TextOfShown(shownSecret);
    // Bytes that form no character take the longer way, through UTF-8.
    const Text raw = password + Text::fromBytesOf("\xFF");
    EXPECT_EQ(freedHolding([&] {
                  for (const Text& text : {password, raw}) {
                      std::wstring shown = ShownWide(text);
                      WipeWide(shown);
                  }
              }),
              0);
    // A lone surrogate takes the longer way back.
    const std::wstring unpaired = shownSecret + wchar_t(0xD800);
    EXPECT_EQ(freedHolding([&] {
                  for (const std::wstring* shown : {&shownSecret, &unpaired})
                      Text read = TextOfShown(*shown);
              }),
              0);
}

TEST(ShownTextWipe, APasswordWrittenIntoABoxAndReadFromItLeavesNoCopyInFreedMemory)
{
    win32test::ScriptedDialogs dialogs;
    Win32Runtime gui(dialogs);
    gui.SetHandlers({});
    gui.LoadStartWindow(forms::MainWindowName);
    win32test::Win32User::settle();
    const ControlRef box{forms::MainWindowName, "密码编辑框"};
    const Text password = TextOfShown(shownSecret);
    EXPECT_EQ(freedHolding([&] { gui.SetContent(box, password); }), 0);
    // Read as the user typed it, not as it was written.
    SetWindowTextW(gui.ControlHwnd(box), shownSecret.c_str());
    EXPECT_EQ(freedHolding([&] { Text read = gui.Content(box); }), 0);
    EXPECT_EQ(gui.Content(box), password);
}

} // namespace
} // namespace yc
