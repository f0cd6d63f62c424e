#include "app/tests/win32/window_search.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace yc::driver {
namespace {

constexpr int MessageBoxTextId = 0xFFFF;

std::vector<HWND> shownDescendants(HWND top)
{
    std::vector<HWND> all;
    EnumChildWindows(
        top,
        [](HWND w, LPARAM param) -> BOOL {
            if (IsWindowVisible(w))
                reinterpret_cast<std::vector<HWND>*>(param)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

RECT rectOf(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

bool sameClass(HWND w, const wchar_t* name)
{
    return _wcsicmp(ClassOf(w).c_str(), name) == 0;
}

// The one shown control of the class (any when null) with exactly this text.
Found uniqueWithText(HWND top, const wchar_t* className, const std::wstring& text)
{
    Found found;
    int count = 0;
    for (HWND w : shownDescendants(top)) {
        if ((className && !sameClass(w, className)) || TextOf(w) != text)
            continue;
        found.control = w;
        ++count;
    }
    if (count == 0)
        found.error = L"no shown control reads \"" + text + L"\"";
    else if (count > 1)
        found = Found{nullptr, std::to_wstring(count) + L" shown controls read \"" + text + L"\""};
    return found;
}

enum class Place { Beside, Above };

// How far `candidate` lies from `anchor` in that direction, or nothing when it
// does not lie there at all. Beside: on the same row, the gap between their
// edges plus the offset of their middles; above: over it, with columns shared.
std::optional<long> distance(const RECT& anchor, const RECT& candidate, Place place)
{
    if (place == Place::Beside) {
        if (candidate.bottom <= anchor.top || candidate.top >= anchor.bottom)
            return std::nullopt;
        const long gap = std::max(candidate.left - anchor.right, anchor.left - candidate.right);
        const long offset = std::labs((candidate.top + candidate.bottom) - (anchor.top + anchor.bottom)) / 2;
        return std::max(gap, 0L) + offset;
    }
    if (candidate.bottom > anchor.top || candidate.right <= anchor.left || candidate.left >= anchor.right)
        return std::nullopt;
    return anchor.top - candidate.bottom;
}

// The sibling of the anchor, of the class, that lies nearest to it that way.
Found nearest(HWND top, const wchar_t* className, Place place, const std::wstring& anchorText)
{
    Found anchor = uniqueWithText(top, nullptr, anchorText);
    if (!anchor.control)
        return anchor;
    const HWND parent = GetParent(anchor.control);
    const RECT from = rectOf(anchor.control);
    Found found;
    long best = LONG_MAX;
    for (HWND w : shownDescendants(parent)) {
        if (w == anchor.control || GetParent(w) != parent || !sameClass(w, className))
            continue;
        const std::optional<long> d = distance(from, rectOf(w), place);
        if (d && *d < best) {
            best = *d;
            found.control = w;
        }
    }
    if (!found.control)
        found.error = std::wstring(L"no ") + className + (place == Place::Beside ? L" beside" : L" above") +
                      L" \"" + anchorText + L"\"";
    return found;
}

} // namespace

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return {};
    text.resize(copied);
    return text;
}

std::wstring DescribeWindowsOf(DWORD process)
{
    struct Listing {
        DWORD process;
        std::wstring lines;
    } listing{process, {}};
    EnumWindows(
        [](HWND w, LPARAM param) -> BOOL {
            auto* l = reinterpret_cast<Listing*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (!IsWindowVisible(w) || owner != l->process)
                return TRUE;
            l->lines += L"  window " + ClassOf(w) + L" \"" + TextOf(w) + L"\"\n";
            for (HWND c : shownDescendants(w))
                l->lines += L"    " + ClassOf(c) + L" id " + std::to_wstring(GetDlgCtrlID(c)) + L" \"" + TextOf(c) +
                            L"\"" + (IsWindowEnabled(c) ? L"" : L" (disabled)") + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&listing));
    return listing.lines.empty() ? L"  no window shown\n" : listing.lines;
}

HWND TopWindowCaptioned(DWORD process, const std::wstring& caption)
{
    return FindTopWindow(process, [&](HWND w) { return TextOf(w) == caption; });
}

HWND DialogHolding(DWORD process, const std::wstring& controlClass)
{
    return FindTopWindow(process, [&](HWND w) {
        if (ClassOf(w) != L"#32770")
            return false;
        if (controlClass.empty())
            return GetDlgItem(w, MessageBoxTextId) != nullptr;
        for (HWND c : shownDescendants(w))
            if (sameClass(c, controlClass.c_str()))
                return true;
        return false;
    });
}

Found FindControl(HWND top, const std::wstring& selector)
{
    const std::size_t is = selector.find(L'=');
    const std::wstring kind = selector.substr(0, is);
    const std::wstring text = is == std::wstring::npos ? std::wstring{} : selector.substr(is + 1);
    if (kind == L"text")
        return uniqueWithText(top, nullptr, text);
    if (kind == L"button")
        return uniqueWithText(top, L"Button", text);
    if (kind == L"edit-beside")
        return nearest(top, L"Edit", Place::Beside, text);
    if (kind == L"label-beside")
        return nearest(top, L"Static", Place::Beside, text);
    if (kind == L"label-above")
        return nearest(top, L"Static", Place::Above, text);
    return Found{nullptr, L"no such kind of selector: " + selector};
}

} // namespace yc::driver
