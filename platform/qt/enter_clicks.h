#pragma once

class QAbstractButton;
class QWidget;

namespace yc {

// Enter in `pressedIn` (a button that has the focus, or a box typed for one
// action) clicks `button`, once per press: a held key's repeats would click
// again into whatever the click opened. Qt's buttons answer Enter only inside
// its dialog class, which no window here is.
void ClickOnEnter(QWidget* pressedIn, QAbstractButton* button);

} // namespace yc
