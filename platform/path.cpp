/*
 * Cuts, joins and converts paths held as GB18030 bytes. One scan finds the separators, and the
 * cuts and the conversion to the OS form rest on it, so they agree on which bytes separate
 * folders. The way back from an OS path is checked by converting the result again, and the running
 * program's folder passes through that same check.
 */
#include "platform/path.h"

#include <climits>
#include <vector>

namespace yc {
namespace {

// Positions of the separators, stepping over multi-byte characters so that a
// trail byte equal to "\" is not taken for one.
std::vector<std::size_t> separatorPositions(const std::string& s)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (b == '\\' || b == '/')
                at.push_back(i);
            ++i;
        } else if (i + 1 < s.size()) {
            unsigned char b2 = static_cast<unsigned char>(s[i + 1]);
            // GB18030 four-byte characters have a digit as their second byte.
            i += (b2 >= 0x30 && b2 <= 0x39) ? 4 : 2;
        } else {
            // A lead byte with nothing behind it: one step ends the scan.
            ++i;
        }
    }
    return at;
}

} // namespace

bool isSeparatorAt(const Text& path, std::size_t index)
{
    for (std::size_t at : separatorPositions(path.bytes()))
        if (at == index)
            return true;
    return false;
}

Text lastComponent(const Text& path)
{
    auto at = separatorPositions(path.bytes());
    // For "a/b/" the last separator is at 3, and substr(4), right at the end, gives an empty name.
    return at.empty() ? path : Text::fromBytesOf(path.bytes().substr(at.back() + 1));
}

Text parentPrefix(const Text& path)
{
    auto at = separatorPositions(path.bytes());
    return at.empty() ? Text{} : Text::fromBytesOf(path.bytes().substr(0, at.back() + 1));
}

Text joinPath(const Text& dir, const Text& name)
{
    return Text::fromBytesOf(dir.bytes() + NativeSeparator + name.bytes());
}

std::string osPath(const Text& path)
{
    std::string bytes = path.bytes();
    // Replaced before the conversion, since the positions count GB18030 bytes, not UTF-8 ones.
    for (std::size_t at : separatorPositions(bytes))
        bytes[at] = NativeSeparator;
    return gb18030ToUtf8(bytes);
}

std::optional<Text> textOfOsPath(std::string_view utf8)
{
    Text text = Text::fromUtf8(utf8);
    if (osPath(text) != utf8)
        return std::nullopt;
    return text;
}

std::optional<Text> runDir()
{
    const std::string folder = runDirOsPath();
    if (folder.empty())
        return std::nullopt;
    return textOfOsPath(folder);
}

} // namespace yc
