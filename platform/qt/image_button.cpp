#include "platform/qt/image_button.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace yc {

ImageButton::ImageButton(QPixmap picture, QWidget* parent) : QAbstractButton(parent), picture_(std::move(picture))
{
    // Reached by Tab, not taken by a click: a click on a tab leaves the focus
    // where the user was typing.
    setFocusPolicy(Qt::TabFocus);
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
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace yc
