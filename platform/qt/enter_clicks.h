#pragma once

class QAbstractButton;

namespace yc {

// Enter on a button that has the focus clicks it, as Space does. Qt's buttons
// answer Enter only inside its dialog class, which no window here is.
void ClickOnEnter(QAbstractButton* button);

} // namespace yc
