#pragma once

class QAbstractButton;
class QWidget;

namespace yc {

// The keys people expect of a small window that asks something: Enter in a box
// clicks `defaultButton` (if any); Escape closes the window as its close button
// does. Enter on a button clicks that button, as in every window.
void bindDialogKeys(QWidget* window, QAbstractButton* defaultButton);

} // namespace yc
