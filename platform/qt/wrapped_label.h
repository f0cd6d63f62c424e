#pragma once
#include <QLabel>

namespace yc {

// A label of several lines, set at the pitch its layout box was measured for: the
// CJK faces here have far more leading than the 12-pixel Song face of the layouts,
// and at their own pitch the last line of a note would run past the bottom of its
// box. Lines that still do not fit are set closer, then smaller. A vertically
// centred label centres its block of lines.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace yc
