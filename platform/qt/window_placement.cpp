/*
 * Turns a window into a dialog of its visible owner, then centres it over the owner within that
 * screen's available area.
 */
#include "platform/qt/window_placement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace yc {

void placeOver(QWidget* window, QWidget* owner)
{
    if (!owner || !owner->isVisible())
        return;
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Creates the native window; until then windowHandle() may be null and no owner could be set.
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(owner->windowHandle());
    const QRect over = owner->frameGeometry();
    QPoint at = over.center() - QPoint(window->width() / 2, window->height() / 2);
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        // std::max keeps clamp's upper bound from falling below its lower one: a 1200-pixel window
        // in a 1000-pixel room starts at the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - window->width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - window->height())));
    }
    window->move(at);
}

} // namespace yc
