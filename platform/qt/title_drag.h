#pragma once
#include <QObject>
#include <QPoint>

namespace yc {

// Moves a frameless window while the user drags the widget it watches (its title
// strip) with the left button: through the window system where it can, else by
// placing the window itself.
class TitleDrag : public QObject {
public:
    explicit TitleDrag(QWidget* strip);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* strip_;
    QPoint grabOffset_;
    bool dragging_ = false;
};

} // namespace yc
