#pragma once
#include "platform/text.h"

#include <optional>
#include <string>
#include <string_view>

namespace yc {

// Paths are Texts. Both "\" and "/" separate folders when a path is read (a "\"
// that is the second byte of a double-byte character is not one); the system's
// own separator is written.
#ifdef _WIN32
inline constexpr char NativeSeparator = '\\';
#else
inline constexpr char NativeSeparator = '/';
#endif
bool isSeparatorAt(const Text& path, std::size_t index);

// The part behind the last separator: the whole path when it holds none.
Text lastComponent(const Text& path);
// The path up to and including its last separator; empty when it holds none.
Text parentPrefix(const Text& path);
// dir + NativeSeparator + name.
Text joinPath(const Text& dir, const Text& name);
// The path in UTF-8, every separator written as NativeSeparator: on Linux, as
// the OS names it.
std::string osPath(const Text& path);
// The Text of a path this OS names, when osPath gives that same path back; else
// nothing: bytes that are no exact UTF-8, or a "\" in a name, which a Text
// reads as a separator, would name another file.
std::optional<Text> textOfOsPath(std::string_view utf8);
// The folder of the running executable as osPath would give it, without a
// trailing separator; empty when the system does not tell. Each system's binding answers.
std::string runDirOsPath();
// That folder as a Text; nothing when no Text names it (see textOfOsPath).
std::optional<Text> runDir();

} // namespace yc
