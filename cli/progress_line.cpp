/*
 * Draws a one-line progress display on standard error while a file is worked on. The work calls
 * the function from Reporter with its share done; Show decides whether a redraw is due, and
 * ProgressText composes the line from the share, the size and the time since construction.
 * Destroying the object clears the line.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace yc::cli {
namespace {

constexpr int BarWidth = 20;
// The speed and the time left are redrawn this often while the share stands still.
constexpr std::chrono::milliseconds RedrawEvery{250};

// In binary units with three figures or four whole ones, as pv writes them:
// "245MiB", "1.21GiB", "1000B".
std::string Bytes(double bytes)
{
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    // Stops at TiB, the last unit. 1536 bytes become 1.5 and print as "1.50KiB".
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    char text[16];
    const int decimals = unit == 0 || bytes >= 100 ? 0 : bytes >= 10 ? 1 : 2;
    std::snprintf(text, sizeof text, "%.*f%s", decimals, bytes, units[unit]);
    return text;
}

std::string Clock(double seconds)
{
    // Capped at 99:59:59 before the cast, since an early estimate can be huge. 3725 seconds give
    // "1:02:05".
    const auto whole = static_cast<long long>(std::min(seconds, 359999.0));
    char text[16];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

std::string Padded(const std::string& text, std::size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

} // namespace

// A total of 0 means the size is unknown and leaves out bytes and speed. The time left assumes a
// steady pace: 30 seconds for a quarter of the work leaves 90.
std::string ProgressText(double fraction, std::uint64_t totalBytes, std::chrono::duration<double> elapsed)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    const double seconds = std::max(elapsed.count(), 0.0);
    std::string text;
    if (totalBytes > 0) {
        const double done = fraction * static_cast<double>(totalBytes);
        text += Padded(Bytes(done), 7) + " ";
        text += Clock(seconds) + " [";
        text += Padded(seconds > 0 ? Bytes(done / seconds) : "0B", 7) + "/s] ";
    } else {
        text += Clock(seconds) + " ";
    }
    const int filled = static_cast<int>(fraction * BarWidth);
    std::string bar(static_cast<std::size_t>(filled), '=');
    // The arrow takes one cell of the 20: half done is 10 signs, the arrow and 9 blanks. A full
    // bar has no room for it.
    if (filled < BarWidth)
        bar += '>' + std::string(static_cast<std::size_t>(BarWidth - filled - 1), ' ');
    text += "[" + bar + "] ";
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
    text += percent;
    // The time left at the speed so far; not known before any work is done.
    text += " ETA " + (fraction > 0 && seconds > 0 ? Clock(seconds * (1 - fraction) / fraction) : std::string("-:--:--"));
    return text;
}

ProgressLine::ProgressLine(std::uint64_t totalBytes, const Console& console)
    : console_(console), terminal_(console.ErrorIsConsole()), totalBytes_(totalBytes),
      start_(std::chrono::steady_clock::now())
{
}

ProgressLine::~ProgressLine()
{
    if (terminal_ && drawn_)
        console_.ClearProgress();
}

// The function holds a pointer to this object, which must outlive it. Off a terminal it does
// nothing, so redirected errors stay free of control codes.
Progress ProgressLine::Reporter()
{
    if (!terminal_)
        return [](double) {};
    return [this](double fraction) { Show(fraction); };
}

void ProgressLine::Show(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    const auto now = std::chrono::steady_clock::now();
    const bool newPercent = std::floor(fraction * 100) > std::floor(shown_ * 100);
    // A share below the last one drawn is dropped. Otherwise a new whole percent draws at once,
    // and smaller steps wait for the interval.
    if (fraction < shown_ || (!newPercent && drawn_ && now - *drawn_ < RedrawEvery))
        return;
    // Updated only on drawing, so small steps add up against the last share shown.
    shown_ = fraction;
    drawn_ = now;
    console_.ShowProgress(ProgressText(fraction, totalBytes_, now - start_));
}

} // namespace yc::cli
