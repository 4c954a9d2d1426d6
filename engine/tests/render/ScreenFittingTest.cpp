/*
 * Checks how a device fits the 1024 x 768 logical screen into back buffers of other shapes. A
 * table of cases drives two parameterised tests: the fixture opens a device at the case's size,
 * then one test compares the reported bars and rectangles, while the other fills the logical
 * screen and reads pixels just inside and outside its edges. A separate test asks which display
 * mode serves a requested size.
 */
#include "fixtures/RenderTestSupport.h"

#include <ostream>
#include <string>

using RenderTest::DeviceTest;

namespace {

struct FittingCase {
    int width, height;
    bool windowed;
    bool pillarbox, letterbox;
    FRect fitted;  // back-buffer pixels
    FRect screen;  // logical units over the whole back buffer
};

// At 1920 x 1080 the fitted width is 1080 * 4 / 3 = 1440, which leaves (1920 - 1440) / 2 = 240
// pixels a side; 1440 pixels carry 1024 units, so 240 pixels are 170.67 units. A window of that
// size is stretched instead, with no bars.
const FittingCase kFittingCases[] = {
    {1920, 1080, false, true, false, {240, 1680, 0, 1080}, {170.666667f, 1194.666667f, 0, 768}},
    {1920, 1080, true, false, false, {0, 1920, 0, 1080}, {0, 1024, 0, 768}},
    {1280, 1024, false, false, true, {0, 1280, 32, 992}, {0, 1024, 25.6f, 793.6f}},
    {1365, 1024, false, false, false, {0, 1365, 0, 1024}, {0, 1024, 0, 768}},  // within 0.005: no bars
    {1024, 768, false, false, false, {0, 1024, 0, 768}, {0, 1024, 0, 768}},
};

void PrintTo(const FittingCase& c, std::ostream* out)
{
    *out << c.width << " x " << c.height << (c.windowed ? " windowed" : " full screen");
}

// Names of parameterised tests may hold only letters, digits and underscores, so PrintTo's spaced
// text will not do here; the first case becomes FullScreen1920x1080.
std::string FittingName(const ::testing::TestParamInfo<FittingCase>& info)
{
    const FittingCase& c = info.param;
    return (c.windowed ? "Windowed" : "FullScreen") + std::to_string(c.width) + "x" + std::to_string(c.height);
}

class ScreenFitting : public DeviceTest, public ::testing::WithParamInterface<FittingCase> {
protected:
    // Overrides the base SetUp without calling it, so the device opens at the case's size.
    void SetUp() override
    {
        const FittingCase& c = GetParam();
        Open(c.width, c.height, c.windowed);
    }
};

// The tolerance of 0.01 covers the rounded fractions in the table, such as 170.666667.
void ExpectRect(const FRect& actual, const FRect& expected)
{
    EXPECT_NEAR(actual.xStart, expected.xStart, 0.01f);
    EXPECT_NEAR(actual.xEnd, expected.xEnd, 0.01f);
    EXPECT_NEAR(actual.yStart, expected.yStart, 0.01f);
    EXPECT_NEAR(actual.yEnd, expected.yEnd, 0.01f);
}

TEST_P(ScreenFitting, BarsAndRectanglesFollowTheAspectRatios)
{
    const FittingCase& c = GetParam();
    EXPECT_EQ(device->NeedsPillarbox(), c.pillarbox);
    EXPECT_EQ(device->NeedsLetterbox(), c.letterbox);
    ExpectRect(device->GetFittedScreenRect(), c.fitted);
    ExpectRect(device->GetScreenRect(), c.screen);
    EXPECT_EQ(device->GetBackBufferWidth(), c.width);
    EXPECT_EQ(device->GetBackBufferHeight(), c.height);
}

TEST_P(ScreenFitting, TheLogicalScreenFillsTheFittedRectangle)
{
    const FittingCase& c = GetParam();
    BeginFrame();
    UseColourOnly();
    device->SetCurrentColor(Color());
    FillRect(0, 0, 1024, 768);
    EndFrame();
    const int left = static_cast<int>(c.fitted.xStart), right = static_cast<int>(c.fitted.xEnd);
    const int bottom = static_cast<int>(c.fitted.yStart), top = static_cast<int>(c.fitted.yEnd);
    const std::vector<std::uint32_t> pixels = ReadBackBuffer();
    // Row 0 is the bottom one; the mask drops the top byte and leaves the colour.
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * c.width + x] & 0xFFFFFF; };
    const int midX = c.width / 2, midY = c.height / 2;
    EXPECT_EQ(at(left, midY), 0xFFFFFFu);
    // right and top are exclusive: for 240 to 1680 the last white column is 1679 and the bar
    // begins at 1680.
    EXPECT_EQ(at(right - 1, midY), 0xFFFFFFu);
    EXPECT_EQ(at(midX, bottom), 0xFFFFFFu);
    EXPECT_EQ(at(midX, top - 1), 0xFFFFFFu);
    // Bars (where there are any) stay black.
    EXPECT_TRUE(left == 0 || at(left - 1, midY) == 0u);
    EXPECT_TRUE(right == c.width || at(right, midY) == 0u);
    EXPECT_TRUE(bottom == 0 || at(midX, bottom - 1) == 0u);
    EXPECT_TRUE(top == c.height || at(midX, top) == 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenFitting, ::testing::ValuesIn(kFittingCases), FittingName);

using FullScreenMode = DeviceTest;

// The headless display has one mode, 1024 x 768, which is also the desktop's.
TEST_F(FullScreenMode, IsTheDesktopModeOrAListedModeOfTheSameAspect)
{
    EXPECT_EQ(device->GetFullScreenModeRect(1024, 768), IRect(0, 0, 1024, 768));
    EXPECT_EQ(device->GetFullScreenModeRect(800, 600), IRect(0, 0, 1024, 768));
    // 1280 x 1024 is 5:4, yet the answer is still the 4:3 desktop mode.
    EXPECT_EQ(device->GetFullScreenModeRect(1280, 1024), IRect(0, 0, 1024, 768));
}

}  // namespace
