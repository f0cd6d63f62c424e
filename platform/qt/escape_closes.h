#pragma once

class QWidget;

namespace yc {

// Escape closes a window that asks something, as its close button does.
void CloseOnEscape(QWidget* window);

} // namespace yc
