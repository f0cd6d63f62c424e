#include "cli/progress_line.h"

#include <gtest/gtest.h>

namespace yc::cli {
namespace {

struct ProgressCase {
    double fraction;
    std::uint64_t total;
    double seconds;
    std::string text;
};

constexpr std::uint64_t MiB = 1024 * 1024;

TEST(ProgressText, BytesTimeSpeedBarShareAndTimeLeftAsPvShowsThem)
{
    const ProgressCase cases[] = {
        {0.5, 100 * MiB, 2, "50.0MiB 0:00:02 [25.0MiB/s] [==========>         ]  50% ETA 0:00:02"},
        {0, 100 * MiB, 0, "     0B 0:00:00 [     0B/s] [>                   ]   0% ETA -:--:--"},
        // The key is being derived: time passes, nothing is done yet.
        {0, 100 * MiB, 1.5, "     0B 0:00:01 [     0B/s] [>                   ]   0% ETA -:--:--"},
        {1, 2765 * MiB, 10, "2.70GiB 0:00:10 [ 276MiB/s] [====================] 100% ETA 0:00:00"},
        {0.1, 4096, 3725, "   410B 1:02:05 [     0B/s] [==>                 ]  10% ETA 9:18:45"},
        {0.999, 1000, 1, "   999B 0:00:01 [   999B/s] [===================>]  99% ETA 0:00:00"},
        {0.5, 2000, 1, "  1000B 0:00:01 [  1000B/s] [==========>         ]  50% ETA 0:00:01"},
        // A size the system did not tell: the share and the times alone.
        {0.25, 0, 3, "0:00:03 [=====>              ]  25% ETA 0:00:09"},
        // Reports out of bounds are held to them.
        {1.5, 0, 3, "0:00:03 [====================] 100% ETA 0:00:00"},
        {-1, 0, 3, "0:00:03 [>                   ]   0% ETA -:--:--"},
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(ProgressText(c.fraction, c.total, std::chrono::duration<double>(c.seconds)), c.text)
            << c.fraction << " of " << c.total << " in " << c.seconds;
}

} // namespace
} // namespace yc::cli
