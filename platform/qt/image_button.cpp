#include "platform/qt/image_button.h"

#include <QPainter>

namespace yc {

ImageButton::ImageButton(QPixmap picture, QWidget* parent) : QAbstractButton(parent), picture_(std::move(picture))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A pressed button sinks by one pixel; a disabled one fades.
    const int sink = isDown() ? 1 : 0;
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.drawPixmap(rect().translated(sink, sink), picture_);
}

} // namespace yc
