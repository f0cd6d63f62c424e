/*
 * Gives a window an Escape shortcut that it owns and that calls its close().
 */
#include "platform/qt/escape_closes.h"

#include <QShortcut>
#include <QWidget>

namespace yc {

void CloseOnEscape(QWidget* window)
{
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window,
                     [window] { window->close(); });
}

} // namespace yc
