#include "platform/qt/title_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace yc {

TitleDrag::TitleDrag(QWidget* strip) : QObject(strip), strip_(strip)
{
    strip->installEventFilter(this);
}

bool TitleDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != strip_)
        return false;
    QWidget* window = strip_->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A Wayland window cannot place itself: only the compositor moves it. A
        // window manager that moves windows also snaps them to edges.
        if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove())
            return true;
        grabOffset_ = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
        dragging_ = true;
        return true;
    }
    case QEvent::MouseMove:
        if (!dragging_)
            return false;
        window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grabOffset_);
        return true;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return false;
    default:
        return false;
    }
}

} // namespace yc
