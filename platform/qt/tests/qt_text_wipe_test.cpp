#include "platform/qt/qt_text.h"
#include "platform/tests/freed_memory_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace yc {
namespace {

// A password read from a box, and the USB key put into one: the only copies in
// UTF-8 are the conversions' own, since a Text holds GB18030 and a QString UTF-16.
TEST(QtTextWipe, APasswordCrossingToAndFromQtLeavesNoCopyInFreedMemory)
{
    const std::string utf8 = "口令-0123456789-abcdefghij";
    const QString typed = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const Text password = Text::fromUtf8(utf8);
    EXPECT_EQ(testing_support::FreedHolding(utf8, [&] { Text read = fromQString(typed); }), 0);
    EXPECT_EQ(testing_support::FreedHolding(utf8, [&] { QString shown = toQString(password); }), 0);
}

} // namespace
} // namespace yc
