#pragma once
// Finding another program's windows and controls as a person sees them: by
// the caption of a window and the texts of its controls, or by the place of a
// box or label beside or above a control that has a text of its own.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace yc::driver {

std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);
// What the window's process and the screen hold, one window a line, to tell
// why a wait ran out.
std::wstring DescribeWindowsOf(DWORD process);

// A shown top-level window of `process` (any process when 0) for which
// `matches` holds.
template <typename Matches>
HWND FindTopWindow(DWORD process, Matches matches);

// The shown top-level window with this caption; of `process` when it is not 0.
HWND TopWindowCaptioned(DWORD process, const std::wstring& caption);
// A shown dialog of `process` that holds a control of this class, or a
// message box (its text has the id 0xFFFF) when the class is empty.
HWND DialogHolding(DWORD process, const std::wstring& controlClass);

// A control chosen as the person at the screen would:
//   text=T        the one shown control whose text is T
//   button=T      the one shown button whose text is T
//   edit-beside=T the box on the row of control T, nearest to it
//   label-beside=T, label-above=T  likewise for a label
// A selector that names no control, or more than one, gives an error.
struct Found {
    HWND control = nullptr;
    std::wstring error;
};
Found FindControl(HWND top, const std::wstring& selector);

template <typename Matches>
HWND FindTopWindow(DWORD process, Matches matches)
{
    struct Search {
        DWORD process;
        Matches* matches;
        HWND found;
    } search{process, &matches, nullptr};
    EnumWindows(
        [](HWND w, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (!IsWindowVisible(w) || (s->process && owner != s->process) || !(*s->matches)(w))
                return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace yc::driver
