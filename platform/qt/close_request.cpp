/*
 * Cancels the close event of the watched window and calls the given callback in its place.
 */
#include "platform/qt/close_request.h"

#include <QEvent>
#include <QWidget>

namespace yc {

CloseRequest::CloseRequest(QWidget* window, std::function<void()> destroy) : QObject(window), destroy_(std::move(destroy))
{
    window->installEventFilter(this);
}

bool CloseRequest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent() || event->type() != QEvent::Close)
        return false;
    // An ignored close leaves the window open, so destroy_ alone decides its end.
    event->ignore();
    destroy_();
    return true;
}

} // namespace yc
