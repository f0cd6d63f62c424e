/*
 * Reads one line of a secret byte by byte into a buffer that is wiped when dropped and grows
 * through the wiping append.
 */
#include "cli/secret_line.h"

#include "platform/secure_wipe.h"

#include <string_view>

namespace yc::cli {

SecretLine::~SecretLine()
{
    secureWipe(text.data(), text.capacity());
}

void SecretLine::Append(char c)
{
    appendWiping(text, std::string_view(&c, 1));
}

bool ReadLine(const NextByte& next, SecretLine& line)
{
    char c = 0;
    bool any = false;
    while (true) {
        const int n = next(c);
        if (n < 0)
            return false;
        if (n == 0 || c == '\n')
            break;
        if (line.text.size() == LongestLine)
            return false;
        any = true;
        line.Append(c);
    }
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    // An empty line still counts as read: `any` stays false, but `c` holds "\n".
    return any || c == '\n';
}

} // namespace yc::cli
