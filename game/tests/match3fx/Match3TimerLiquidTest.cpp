#include "match3fx/Match3TimerPanel.h"

#include "Match3FxTestSupport.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "fixtures/RenderTestSupport.h"
#include "render/Distortion.h"

#include <gtest/gtest.h>

namespace {

using Match3FxTest::XmlDocument;

class TimerLiquidTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        Match3FxTest::DeclareSolidTexture("Match3TimerLiquid", 64, 200, 0xFFFFFFFF);
        for (const char* id : {"Match3TimerGlassBottom", "Match3TimerGlassTop", "Match3TimerLiquidCut",
                               "Match3TimerLiquidCut2", "Match3TimerLiquidBottomGlow", "Match3TimerLiquidMiddleGlow",
                               "Match3TimerLiquidTopGlow", "Match3TimerFloat", "Match3TimerFloatFly"})
            Match3FxTest::DeclareSolidTexture(id, 8, 8, 0x00000000);  // invisible: only the liquid shows
        Match3FxTest::DeclareSolidTexture("BubbleLittleBright", 8, 8, 0x00000000);
    }
};

// The liquid's pictures have fixed names, so the device they are uploaded
// on serves this one test.
TEST_F(TimerLiquidTest, TheLiquidStandsAtTheTimeLeftAndShimmersOnlyInItsMiddleColumn)
{
    Core::SeedRand(4);
    XmlDocument document("<panel name='Match3TimerPanel' x='100' y='100'>"
                         "<timer startX='45' startY='0' endX='45' endY='200'/></panel>");
    Match3TimerPanel panel;
    panel.Load(document.Root());
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    // Spare bubbles for as many as rise at once: 200 pixels at 50 a second,
    // one bubble every 0.75 s on average, three times over.
    const std::size_t madeAtStart = panel.GetSpareBubbleCount();
    EXPECT_EQ(madeAtStart, 17u);
    EXPECT_FALSE(panel.HasRenderTargets());
    panel.AcceptMessage(Message("Layer", "Init"));
    EXPECT_TRUE(panel.HasRenderTargets());
    panel.SetTimeLeft(50.0f);
    for (int frame = 0; frame < 240; ++frame)
        panel.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(panel.GetLiquidHeight(), 0.5f);
    EXPECT_GT(panel.GetBubbleCount(), 0u);  // a bubble every 0 to 1.5 s, gone at the top
    EXPECT_EQ(panel.GetBubbleCount() + panel.GetSpareBubbleCount(), madeAtStart);  // none made since

    const Distortion* grid = panel.GetLiquidGrid();
    ASSERT_TRUE(grid);
    for (int row = 0; row < grid->GetRows(); ++row) {
        for (int column = 0; column < grid->GetColumns(); ++column) {
            const FPoint moved = grid->GetVertexPosition(column, row, 0);
            const bool still = moved.x == 0.0f && moved.y == 0.0f;
            EXPECT_EQ(still, row == 0 || column != 1) << column << ", " << row;
        }
    }

    // Drawn: green liquid from y = 100 + 21 up to half of its 200 pixels.
    BeginFrame();
    panel.Draw(IPoint(0, 0), 1.0f);
    EndFrame();
    const std::uint32_t inside = Pixel(100 + 13 + 32, 100 + 21 + 50);
    EXPECT_TRUE(RenderTest::ColourNear(inside, 0x00BD09, 40)) << std::hex << inside;
    const std::uint32_t above = Pixel(100 + 13 + 32, 100 + 21 + 140);
    EXPECT_TRUE(RenderTest::ColourNear(above, 0x000000, 8)) << std::hex << above;

    // Leaving the screen frees the targets; the next update makes them again.
    panel.AcceptMessage(Message("Layer", "Deinit"));
    EXPECT_FALSE(panel.HasRenderTargets());
    panel.Update(1.0f / 60.0f);
    EXPECT_TRUE(panel.HasRenderTargets());
    // A press on the liquid pushes the bubbles; below the middle glow it does not.
    EXPECT_TRUE(panel.MouseDown(IPoint(140, 200)));

    // A new level ends the bubbles rising and keeps them all as spares.
    panel.StartLevel(100.0f, 0.66f, 0.33f, true);
    EXPECT_EQ(panel.GetBubbleCount(), 0u);
    EXPECT_EQ(panel.GetSpareBubbleCount(), madeAtStart);
}

}  // namespace
