#include "platform/win32/gui/progress_strip.h"

#include <algorithm>

namespace yc {
namespace {

constexpr wchar_t BarClass[] = L"YcProgressStrip";
// Amber reads on the blue title strip and on a plain window alike.
constexpr COLORREF Amber = RGB(0xff, 0xc8, 0x3c);
// Work shorter than this shows no bar.
constexpr UINT ShowDelayMs = 1000;
constexpr UINT_PTR ShowTimer = 1;
constexpr UINT UpdateMessage = WM_APP + 1;

} // namespace

ProgressStrip::ProgressStrip(HWND window, int thickness) : window_(window), thickness_(thickness)
{
    // Painted all in amber by its class's brush; once for the run.
    static const bool registered = [] {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = &ProgressStrip::barProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = CreateSolidBrush(Amber);
        wc.lpszClassName = BarClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    bar_ = CreateWindowExW(0, BarClass, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, thickness, window, nullptr,
                           GetModuleHandleW(nullptr), this);
    if (bar_)
        SetTimer(bar_, ShowTimer, ShowDelayMs, nullptr);
}

ProgressStrip::~ProgressStrip()
{
    if (bar_ && IsWindow(bar_))
        DestroyWindow(bar_);
}

void ProgressStrip::report(double fraction)
{
    // Written so that a NaN counts as nothing done.
    const int steps = fraction > 0 ? static_cast<int>(std::min(fraction, 1.0) * Steps) : 0;
    int known = steps_.load();
    while (steps > known && !steps_.compare_exchange_weak(known, steps)) {
    }
    if (steps <= known || updateQueued_.exchange(true))
        return;
    // The bar belongs to the GUI thread.
    PostMessageW(bar_, UpdateMessage, 0, 0);
}

void ProgressStrip::showLatest()
{
    updateQueued_ = false;
    if (!shown_)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    const int width = MulDiv(client.right, steps_.load(), Steps);
    SetWindowPos(bar_, HWND_TOP, 0, 0, width, thickness_, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT CALLBACK ProgressStrip::barProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(bar, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* strip = reinterpret_cast<ProgressStrip*>(GetWindowLongPtrW(bar, GWLP_USERDATA));
    if (strip && message == WM_TIMER && wParam == ShowTimer) {
        KillTimer(bar, ShowTimer);
        strip->shown_ = true;
        strip->showLatest();
        return 0;
    }
    if (strip && message == UpdateMessage) {
        strip->showLatest();
        return 0;
    }
    return DefWindowProcW(bar, message, wParam, lParam);
}

} // namespace yc
