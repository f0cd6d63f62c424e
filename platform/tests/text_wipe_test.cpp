#include "platform/tests/freed_memory_watch.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace yc {
namespace {

class TextWipe : public ::testing::Test {
protected:
    // Longer than a string's inner buffer, so it lives on the heap.
    const std::string secret = "口令-0123456789-abcdefghij";

    int FreedWithSecret(const std::function<void()>& work) { return testing_support::FreedHolding(secret, work); }
};

// The watch itself: a plain string freed with the secret in it is seen.
TEST_F(TextWipe, APlainStringFreedWithTheSecretIsSeen)
{
    EXPECT_GT(FreedWithSecret([&] { std::string copy = secret; }), 0);
}

// Growing past its buffer moves a Text's bytes; the buffer left behind is wiped
// too, as is everything a Text releases.
TEST_F(TextWipe, NoTextLeavesTheSecretInFreedMemory)
{
    EXPECT_EQ(FreedWithSecret([&] {
                  Text text = Text::fromBytesOf(std::string(secret));
                  for (int i = 0; i < 8; ++i)
                      text += Text::fromBytesOf("；r7");
                  Text sum = Text::fromBytesOf(std::string(secret)) + text;
                  sum += sum;
                  Text assigned;
                  assigned = sum;
              }),
              0);
}

} // namespace
} // namespace yc
