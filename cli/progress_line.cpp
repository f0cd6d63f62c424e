/*
 * Shows a rising percentage on a terminal through a callback that holds a pointer to the line, so
 * the line must outlive it.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace yc::cli {

ProgressLine::ProgressLine() : terminal_(::isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine()
{
    if (terminal_ && shown_ >= 0)
        std::fputs("\r\033[K", stderr);
}

Progress ProgressLine::Reporter()
{
    if (!terminal_)
        return [](double) {};
    return [this](double fraction) { Show(fraction); };
}

void ProgressLine::Show(double fraction)
{
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
    // Starting from -1 lets 0% through; a repeated percentage costs no write.
    if (percent <= shown_)
        return;
    shown_ = percent;
    std::fprintf(stderr, "\r%3d%%", percent);
    std::fflush(stderr);
}

} // namespace yc::cli
