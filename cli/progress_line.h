#pragma once
#include "fileprot/work_plan.h"

namespace yc::cli {

// How far the work is, as a line on standard error that rewrites itself while
// standard error is a terminal; nothing at all otherwise. The line is cleared
// when the work ends.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The fraction shown; a report behind the one before is not shown.
    Progress Reporter();

private:
    void Show(double fraction);

    bool terminal_;
    int shown_ = -1;  // percent
};

} // namespace yc::cli
