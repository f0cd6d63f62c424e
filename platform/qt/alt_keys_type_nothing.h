#pragma once

class QLineEdit;

namespace yc {

// Alt with a character is a shortcut key. Where no shortcut answers it, Qt's
// line edit types the character: Alt+D meant for a button would add a "d" to a
// password without a sign. The box ignores such keys instead.
void TypeNothingOnAltKeys(QLineEdit* box);

} // namespace yc
