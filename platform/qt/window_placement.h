#pragma once

class QWidget;

namespace yc {

// Makes a window that asks something a dialog of the window it belongs to, so
// that the window manager keeps it above that window (X11 names the owner of
// dialogs only), and places it there, centred and kept on that window's screen.
// Nothing changes when `owner` is not shown. Before the window is first shown.
void placeOver(QWidget* window, QWidget* owner);

} // namespace yc
