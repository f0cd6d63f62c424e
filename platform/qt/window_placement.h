#pragma once

class QWidget;

namespace yc {

// Places a window that asks something over the window it belongs to, centred and
// kept on that window's screen, and marks it as that window's transient so that
// the window manager keeps it above. Nothing changes when `owner` is not shown.
void placeOver(QWidget* window, QWidget* owner);

} // namespace yc
