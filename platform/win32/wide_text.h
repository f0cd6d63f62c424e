#pragma once
#include "platform/text.h"

#include <optional>
#include <string>
#include <string_view>

// Texts at the edge of the wide Windows calls. Passwords pass through here:
// every buffer left behind is wiped.
namespace yc {

// A Text's GB18030 bytes as UTF-16 for the wide Windows calls; nothing when they are no GB18030.
std::optional<std::wstring> WideFromText(const Text& text);
// UTF-16 from a wide Windows call as a Text; nothing for an unpaired surrogate.
std::optional<Text> TextFromWide(std::wstring_view wide);

} // namespace yc
