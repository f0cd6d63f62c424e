#pragma once
#include <windows.h>

#include <atomic>

namespace yc {

// A thin bar along the top edge of a window that shows how far long work has
// come: as wide as the share done, so the window shows through beyond it. It
// stays hidden through the work's first second, so quick work does not
// flicker, never goes back, and goes with the strip. No control's text changes.
class ProgressStrip {
public:
    // `thickness` in the window's pixels.
    ProgressStrip(HWND window, int thickness);
    ~ProgressStrip();
    ProgressStrip(const ProgressStrip&) = delete;
    ProgressStrip& operator=(const ProgressStrip&) = delete;

    // From any thread; a fraction below one already reported changes nothing.
    void report(double fraction);
    // The bar's own window, for tests.
    HWND bar() const { return bar_; }

    static constexpr int Steps = 1000;

private:
    static LRESULT CALLBACK barProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);
    void showLatest();

    HWND window_;
    HWND bar_ = nullptr;
    int thickness_;
    bool shown_ = false;
    std::atomic<int> steps_{0};
    // One queued update at a time, however often the work reports.
    std::atomic<bool> updateQueued_{false};
};

} // namespace yc
