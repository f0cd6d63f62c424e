#include "platform/qt/progress_strip.h"

#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace yc {
namespace {

using namespace std::chrono_literals;

constexpr int Steps = 1000;
constexpr int Thickness = 3;
// Work shorter than this shows no bar.
constexpr auto ShowDelay = 1s;

} // namespace

ProgressStrip::ProgressStrip(QWidget& window) : bar_(new QProgressBar(&window))
{
    bar_->setRange(0, Steps);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    // Amber reads on the blue title strip and on a plain window alike.
    bar_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                       "QProgressBar::chunk { background: #ffc83c; }"));
    bar_->setGeometry(0, 0, window.width(), Thickness);
    bar_->hide();
    QTimer::singleShot(ShowDelay, &guiSide_, [this] {
        showLatest();
        if (bar_) {
            bar_->show();
            bar_->raise();
        }
    });
}

ProgressStrip::~ProgressStrip()
{
    delete bar_.data();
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
    // Widgets belong to the GUI thread.
    QMetaObject::invokeMethod(&guiSide_, [this] { showLatest(); }, Qt::QueuedConnection);
}

void ProgressStrip::showLatest()
{
    updateQueued_ = false;
    if (bar_)
        bar_->setValue(steps_.load());
}

} // namespace yc
