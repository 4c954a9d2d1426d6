#include "match3fx/SplashEffect.h"

#include "Match3FxTestSupport.h"

#include "fixtures/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SplashEffectDrawTest : public RenderTest::DeviceTest {};

// The strip's pictures have fixed names, so the device they are uploaded
// on serves this one test. A run from (100, 300) to (500, 300): the strip
// (a 256 x 16 red picture, drawn additively) covers the line as far as the
// head has come, fades out over 15 pixels beyond it, and is gone at the end.
TEST_F(SplashEffectDrawTest, TheStripCoversThePathUpToTheHead)
{
    Match3FxTest::DeclareSolidTexture("splash_remover", 256, 16, 0xFFFF0000);
    Match3FxTest::DeclareSolidTexture("splash_dot", 8, 8, 0xFF0000FF);
    std::vector<FPoint> targets{{100, 300}, {500, 300}};
    std::vector<FPoint> schedule;
    SplashEffect effect(2.0f, targets, schedule, true, false);
    effect.Update(0.1f);
    effect.Update(0.3f);  // the head at 0.1 s of the 0.4 s leg
    const float head = effect.GetHeadDistance();
    ASSERT_GT(head, 150.0f);
    ASSERT_LT(head, 350.0f);
    BeginFrame();
    effect.Draw();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(150, 300), 0xFF0000, 8));
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(100 + int(head) - 20, 303), 0xFF0000, 8));
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(100 + int(head) + 30, 300), 0x000000, 4));
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(150, 320), 0x000000, 4));  // 8 pixels each side of the line

    effect.Update(1.0f);  // at 0.4 s: the whole path, flickering
    BeginFrame();
    effect.Draw();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(480, 300), 0xFF0000, 8));

    effect.Update(1.0f);  // finished: nothing is drawn
    ASSERT_TRUE(effect.IsFinished());
    BeginFrame();
    effect.Draw();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(300, 300), 0x000000, 4));
}

}  // namespace
