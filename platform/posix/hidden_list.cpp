/*
 * Copies a list of names line by line in one pass, leaving out the given name or keeping its first
 * occurrence.
 */
#include "platform/posix/hidden_list.h"

namespace yc {

std::string withHiddenName(std::string_view content, std::string_view name, bool hidden)
{
    std::string result;
    result.reserve(content.size() + name.size() + 2);
    bool listed = false;
    for (std::size_t at = 0; at < content.size();) {
        std::size_t feed = content.find('\n', at);
        std::size_t next = feed == std::string_view::npos ? content.size() : feed + 1;
        std::string_view line = content.substr(at, (feed == std::string_view::npos ? content.size() : feed) - at);
        at = next;
        if (line == name) {
            // Skips the name when it is being taken off, and any repeat of it when it is being
            // listed.
            if (!hidden || listed)
                continue;
            listed = true;
        }
        result.append(line);
        if (feed != std::string_view::npos)
            result.push_back('\n');
    }
    if (hidden && !listed) {
        // Ends an unfinished last line first: "a" plus "b" gives "a", "b" on two lines, not "ab".
        if (!result.empty() && result.back() != '\n')
            result.push_back('\n');
        result.append(name).push_back('\n');
    }
    return result;
}

} // namespace yc
