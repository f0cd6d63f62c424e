#include "forms/form.h"
#include "platform/win32/gui/area_resample.h"
#include "platform/win32/gui/picture_bitmaps.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace yc {
namespace {

Pixels grey(int width, int height, const std::vector<std::uint8_t>& levels)
{
    Pixels p{width, height, {}};
    for (std::uint8_t level : levels)
        p.bgra.insert(p.bgra.end(), {level, level, level, 255});
    return p;
}

std::vector<int> levelsOf(const Pixels& p)
{
    std::vector<int> levels;
    for (std::size_t at = 0; at < p.bgra.size(); at += 4)
        levels.push_back(p.bgra[at]);
    return levels;
}

TEST(AreaResample, EachPixelIsTheAverageOfWhatItCovers)
{
    struct Case {
        Pixels source;
        int width, height;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {grey(2, 2, {0, 255, 255, 255}), 1, 1, {191}},
        {grey(4, 1, {0, 100, 200, 40}), 2, 1, {50, 120}},
        // Made larger, a pixel between two takes its share of each.
        {grey(2, 1, {0, 255}), 3, 1, {0, 128, 255}},
        {grey(1, 2, {30, 90}), 1, 3, {30, 60, 90}},
        {grey(2, 2, {1, 2, 3, 4}), 2, 2, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const Pixels out = ResampleByArea(c.source, c.width, c.height);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        EXPECT_EQ(levelsOf(out), c.levels);
        // Alpha is averaged as the colours are.
        for (std::size_t at = 3; at < out.bgra.size(); at += 4)
            EXPECT_EQ(out.bgra[at], 255);
    }
    EXPECT_TRUE(ResampleByArea(Pixels{}, 3, 3).bgra == std::vector<std::uint8_t>(36, 0));
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

// Every picture the layouts name is there, drawn at the size of its control and
// at three times that, covering it where the picture is solid.
TEST_F(Pictures, EveryPictureOfTheLayoutsIsDrawnAtItsControlsSize)
{
    for (const forms::Form* form : {&forms::mainWindow(), &forms::passwordPromptWindow(), &forms::passwordSetWindow()})
        for (const forms::Control& c : form->controls)
            for (const std::string& name : {c.picture, c.backgroundPicture})
                for (int scale : {1, 3}) {
                    if (name.empty())
                        continue;
                    SCOPED_TRACE(c.name + " " + name + " x" + std::to_string(scale));
                    const int width = c.rect.width * scale;
                    const int height = c.rect.height * scale;
                    const Pixels p = PicturePixels(name, width, height);
                    ASSERT_EQ(p.width, width);
                    ASSERT_EQ(p.height, height);
                    const std::size_t middle = (static_cast<std::size_t>(height / 2) * width + width / 2) * 4;
                    EXPECT_EQ(p.bgra[middle + 3], 255);
                }
    EXPECT_TRUE(PicturePixels("no such picture", 10, 10).bgra.empty());
}

TEST_F(Pictures, AButtonPictureLeavesItsRoundedCornersClear)
{
    const Pixels close = PicturePixels("close", 36, 18);
    ASSERT_EQ(close.bgra.size(), 36u * 18 * 4);
    EXPECT_LT(close.bgra[3], 128);
    // Premultiplied: no colour is stronger than its alpha.
    for (std::size_t at = 0; at < close.bgra.size(); at += 4)
        for (std::size_t channel = at; channel < at + 3; ++channel)
            ASSERT_LE(close.bgra[channel], close.bgra[at + 3]);
}

TEST_F(Pictures, TheWindowIconIsMadeAtTheSizesTheSystemAsksFor)
{
    for (int size : {16, 32, 48}) {
        HICON icon = PictureIcon(forms::mainWindow().icon, size);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmBitsPixel, 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

} // namespace
} // namespace yc
