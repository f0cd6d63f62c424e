/*
 * Gets the password from the terminal through the console, or from the first line of a file or
 * standard input as exact UTF-8.
 */
#include "cli/password_input.h"

#include "cli/command_line.h"
#include "cli/exact_text.h"

namespace yc::cli {

PasswordReply ReadPassword(const PasswordRequest& request, const Console& console)
{
    if (request.source == PasswordSource::Terminal)
        return console.AskPassword(request.confirm);
    PasswordReply reply;
    SecretLine line;
    const bool read = request.source == PasswordSource::StandardInput ? ReadStandardInputLine(line)
                                                                      : ReadFileLine(request.file, line);
    // A failed read and invalid UTF-8 both leave the password unset, which Run reports as
    // PasswordUnavailable.
    if (read)
        reply.password = ExactText(line.text);
    return reply;
}

} // namespace yc::cli
