#pragma once
#include <QObject>
#include <QPointer>

#include <atomic>

class QProgressBar;
class QWidget;

namespace yc {

// A thin bar along the top edge of a window that shows how far long work has
// come. It stays hidden through the work's first second, so quick work does not
// flicker, never goes back, and goes with the strip. No control's text changes.
class ProgressStrip {
public:
    explicit ProgressStrip(QWidget& window);
    ~ProgressStrip();
    ProgressStrip(const ProgressStrip&) = delete;
    ProgressStrip& operator=(const ProgressStrip&) = delete;

    // From any thread; a fraction below one already reported changes nothing.
    void report(double fraction);

private:
    void showLatest();

    // Lives on the GUI thread and goes with the strip: what queued updates and the
    // delay run in, even if the window is deleted first and takes the bar with it.
    QObject guiSide_;
    QPointer<QProgressBar> bar_;
    std::atomic<int> steps_{0};
    // One queued update at a time, however often the work reports.
    std::atomic<bool> updateQueued_{false};
};

} // namespace yc
