#pragma once
#include "cli/console.h"
#include "fileprot/work_plan.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace yc::cli {

// How far the work is, as pv shows it: bytes done, time taken, speed, a bar,
// the share and the time left. `totalBytes` is the input's size; 0 when it is
// not known, and then the bytes and the speed are left out.
std::string ProgressText(double fraction, std::uint64_t totalBytes, std::chrono::duration<double> elapsed);

// The progress as a line on standard error that rewrites itself while
// standard error is the console; nothing at all otherwise. The line is cleared
// when the work ends.
class ProgressLine {
public:
    ProgressLine(std::uint64_t totalBytes, const Console& console);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The fraction shown; a report behind the one before is not shown.
    Progress Reporter();

private:
    void Show(double fraction);

    const Console& console_;
    bool terminal_;
    std::uint64_t totalBytes_;
    std::chrono::steady_clock::time_point start_;
    std::optional<std::chrono::steady_clock::time_point> drawn_;
    double shown_ = -1;
};

} // namespace yc::cli
