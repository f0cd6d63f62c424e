#pragma once

class QLineEdit;

namespace yc {

// A password box tells assistive technology its role and its length, never its
// text: Qt's line edit puts the clear text of every edit into the accessibility
// events it sends, whatever its echo mode, and any client on the desktop's
// accessibility bus receives them. Events of such a box are passed on with
// each character masked.
void AnnounceOnlyMaskedText(QLineEdit* passwordBox);

} // namespace yc
