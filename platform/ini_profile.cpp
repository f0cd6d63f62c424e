#include "platform/ini_profile.h"

#include "platform/text.h"

#include <algorithm>
#include <vector>

namespace yc {
namespace {

struct Line {
    std::size_t begin;  // first byte
    std::size_t end;    // one past the last byte before the line break
    std::size_t next;   // one past the line break
};

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section name or key
    std::string_view value;  // entries only
};

std::vector<Line> splitLines(std::string_view content)
{
    std::vector<Line> lines;
    for (std::size_t at = 0; at < content.size();) {
        std::size_t feed = content.find('\n', at);
        std::size_t next = feed == std::string_view::npos ? content.size() : feed + 1;
        std::size_t end = feed == std::string_view::npos ? content.size() : feed;
        if (end > at && content[end - 1] == '\r')
            --end;
        lines.push_back({at, end, next});
        at = next;
    }
    return lines;
}

std::string_view trimBlanks(std::string_view s)
{
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

ParsedLine parse(std::string_view line)
{
    std::string_view trimmed = trimBlanks(line);
    if (trimmed.starts_with('[')) {
        std::string_view inner = trimmed.substr(1);
        return {LineKind::Section, trimBlanks(inner.substr(0, inner.find(']'))), {}};
    }
    std::size_t equals = trimmed.find('=');
    if (trimmed.starts_with(';') || equals == std::string_view::npos)
        return {};
    return {LineKind::Entry, trimBlanks(trimmed.substr(0, equals)), trimBlanks(trimmed.substr(equals + 1))};
}

// Case is folded on the decoded characters, so a double-byte character whose second
// byte happens to be an ASCII letter is never folded. Bytes that do not decode
// losslessly are compared as they are.
std::string foldedName(std::string_view gb18030)
{
    std::string utf8 = gb18030ToUtf8(gb18030);
    if (utf8ToGb18030(utf8) != gb18030)
        return std::string(gb18030);
    std::transform(utf8.begin(), utf8.end(), utf8.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return utf8;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a == b || foldedName(a) == foldedName(b);
}

struct Location {
    std::optional<std::size_t> section;  // index of the section's header line
    std::optional<std::size_t> entry;    // index of the key's line
    std::size_t sectionEnd = 0;          // index one past the section's last non-blank line
};

Location locate(std::string_view content, const std::vector<Line>& lines, std::string_view section,
                std::string_view key)
{
    Location found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = content.substr(lines[i].begin, lines[i].end - lines[i].begin);
        ParsedLine parsed = parse(text);
        if (!found.section) {
            if (parsed.kind == LineKind::Section && sameName(parsed.name, section)) {
                found.section = i;
                found.sectionEnd = i + 1;
            }
            continue;
        }
        if (parsed.kind == LineKind::Section)
            break;
        if (parsed.kind == LineKind::Entry && sameName(parsed.name, key)) {
            found.entry = i;
            return found;
        }
        if (!trimBlanks(text).empty())
            found.sectionEnd = i + 1;
    }
    return found;
}

// New lines end as the file's lines already do.
std::string_view lineBreakOf(std::string_view content, const std::vector<Line>& lines)
{
    for (const Line& line : lines)
        if (line.next > line.end)
            return content.substr(line.end, line.next - line.end);
    return "\n";
}

} // namespace

std::optional<std::string> findProfileValue(std::string_view content, std::string_view section, std::string_view key)
{
    std::vector<Line> lines = splitLines(content);
    Location found = locate(content, lines, section, key);
    if (!found.entry)
        return std::nullopt;
    const Line& line = lines[*found.entry];
    return std::string(parse(content.substr(line.begin, line.end - line.begin)).value);
}

std::string withProfileValue(std::string_view content, std::string_view section, std::string_view key,
                             std::string_view value)
{
    std::vector<Line> lines = splitLines(content);
    Location found = locate(content, lines, section, key);
    std::string lineBreak(lineBreakOf(content, lines));
    std::string result;
    result.reserve(content.size() + section.size() + key.size() + value.size() + 8);

    if (found.entry) {
        const Line& line = lines[*found.entry];
        std::string_view storedKey = parse(content.substr(line.begin, line.end - line.begin)).name;
        result.append(content.substr(0, line.begin));
        result.append(storedKey).append("=").append(value);
        result.append(content.substr(line.end));
        return result;
    }

    // Where the new line goes, and whether the line before it still needs its break.
    std::size_t insertAt = content.size();
    if (found.section)
        insertAt = lines[found.sectionEnd - 1].next;
    result.append(content.substr(0, insertAt));
    if (!result.empty() && result.back() != '\n')
        result.append(lineBreak);
    if (!found.section)
        result.append("[").append(section).append("]").append(lineBreak);
    result.append(key).append("=").append(value).append(lineBreak);
    result.append(content.substr(insertAt));
    return result;
}

} // namespace yc
