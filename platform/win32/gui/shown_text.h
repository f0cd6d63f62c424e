#pragma once
#include "platform/text.h"

#include <string>
#include <string_view>

namespace yc {

// Texts as the controls show them, in UTF-16. A Text whose bytes form no
// character (a key read from a stick) shows those bytes as the replacement
// character, as the Linux build does; what a control holds always comes back as
// a Text, a lone surrogate as the replacement character. Paths, which must name
// the same file both ways, take WideFromText and TextFromWide themselves.
std::wstring ShownWide(const Text& text);
Text TextOfShown(std::wstring_view shown);
// A layout's UTF-8 caption as a control shows it.
std::wstring ShownUtf8(std::string_view utf8);
// Wipes a copy of what a box holds before it is freed: it may be a password.
void WipeWide(std::wstring& wide);

} // namespace yc
