#pragma once

class QAbstractButton;
class QWidget;

namespace yc {

// The keys people expect of a small window that asks something: Enter clicks the
// focused button, or else `defaultButton` (if any); Escape closes the window as
// its close button does.
void bindDialogKeys(QWidget* window, QAbstractButton* defaultButton);

} // namespace yc
