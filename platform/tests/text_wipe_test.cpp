// Its own executable: it replaces the global allocation functions to look into
// every block freed while a test watches, which no other test should pay for
// (and which the sanitizers' own replacements would not allow).
#include "platform/text.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace {

std::atomic<bool> watching{false};
const char* watchedFor = nullptr;  // bytes that must not survive in freed memory
std::size_t watchedSize = 0;
std::atomic<int> freedWithSecret{0};

void Look(void* block, std::size_t size)
{
    if (!block || !watching.load() || size < watchedSize)
        return;
    if (::memmem(block, size, watchedFor, watchedSize))
        ++freedWithSecret;
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept
{
    Look(block, block ? ::malloc_usable_size(block) : 0);
    std::free(block);
}
void operator delete(void* block, std::size_t size) noexcept
{
    Look(block, size);
    std::free(block);
}

namespace yc {
namespace {

class TextWipe : public ::testing::Test {
protected:
    // Longer than a string's inner buffer, so it lives on the heap.
    const std::string secret = "口令-0123456789-abcdefghij";

    int FreedWithSecret(const std::function<void()>& work)
    {
        watchedFor = secret.data();
        watchedSize = secret.size();
        freedWithSecret = 0;
        watching = true;
        work();
        watching = false;
        return freedWithSecret;
    }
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
