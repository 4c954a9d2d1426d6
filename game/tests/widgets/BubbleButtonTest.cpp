/*
 * Drives a BubbleButton as an owner would, through Update, mouse events and Draw on a live render
 * device, and checks its bubbles, text scale and drawn pixels. The fixture declares pictures under
 * one name base, and each test builds a button centred on (500, 400) from it. Input state, posted
 * messages and the multitexturing option are global, so the fixture clears them around every test.
 */
#include "widgets/BubbleButton.h"

#include "BubbleTestSupport.h"
#include "fixtures/WidgetPictures.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "widgets/Bubble2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using RenderTest::ColourNear;

// A 200 x 180 button: a dark background (its over picture lighter), a
// glass that is opaque only along its 6 px rim, a small text picture.
class BubbleButtonTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        Core::inputSystem.OnLeftButtonUp();
        BubbleTest::DeclareBubblePictures();
        base = WidgetTest::FreshId("Bubble");
        const auto solid = [](std::uint32_t colour) { return [colour](int, int) { return colour; }; };
        WidgetTest::DeclareTexture(base + "UpBackground", WidgetTest::Picture(200, 180, solid(0xFF102030)));
        WidgetTest::DeclareTexture(base + "OverBackground", WidgetTest::Picture(200, 180, solid(0xFF203040)));
        WidgetTest::DeclareTexture(base + "UpGlass", WidgetTest::Picture(200, 180, [](int x, int y) {
                                       // The far edges are 200 - 6 = 194 and 180 - 6 = 174; inside
                                       // them alpha is 0, so what lies under the glass can show
                                       // through.
                                       const bool rim = x < 6 || y < 6 || x >= 194 || y >= 174;
                                       return rim ? 0xFF808080u : 0x00000000u;
                                   }));
        WidgetTest::DeclareTexture(base + "UpText", WidgetTest::Picture(40, 20, solid(0xFFF0E000)));
        gameInfo.setGlobalBool("UseMultitexturing", false);
    }
    void TearDown() override
    {
        gameInfo.setGlobalBool("UseMultitexturing", false);
        Message message;
        while (Core::messageManager.TakeMessage(message)) {
        }
        BubbleTest::ReleaseBubblePictures();
        RenderTest::DeviceTest::TearDown();
    }
    // Over the button long enough for bubbles to rise into the glass.
    static void Hover(BubbleButton& button, float seconds)
    {
        // A step of zero opens a new frame for the state change without moving time on; the move
        // then puts the button in its over state.
        button.Update(0.0f);
        button.MouseMove(IPoint(500, 400));
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f)
            button.Update(1.0f / 30.0f);
    }

    std::string base;
};

TEST_F(BubbleButtonTest, TheGlassSizesTheTargetsAndTheBubblesStartUnderIt)
{
    BubbleButton button("Play", base, IPoint(500, 400), FPoint(0.0f, 10.0f), 1.0f);
    EXPECT_EQ(button.GetHalfSize().x, 100);
    EXPECT_EQ(button.GetHalfSize().y, 90);
    EXPECT_EQ(button.GetTargetSize().x, 256);
    EXPECT_EQ(button.GetTargetSize().y, 256);
    // 128 is the middle of the 256 target and 100 the half width: k = -0.7 gives x = 198, k = 0.5
    // gives 78, and y is 18 for each k.
    for (float k : {-0.7f, 0.0f, 0.5f}) {
        EXPECT_FLOAT_EQ(button.BubbleStart(k).x, 128.0f - 100.0f * k);
        EXPECT_FLOAT_EQ(button.BubbleStart(k).y, 18.0f);
    }
}

// Without the option the bubbles spawn and move, but no target is made
// and nothing of them is drawn.
TEST_F(BubbleButtonTest, BubblesRiseWhileHoveredAndNeedMultitexturingToShow)
{
    BubbleButton button("Play", base, IPoint(500, 400), FPoint(0.0f, 0.0f), 1.0f);
    Hover(button, 2.0f);
    EXPECT_EQ(button.GetState(), Button::kOver);
    EXPECT_GE(button.GetBubbles().size(), 3u);
    EXPECT_FALSE(button.HasTargets());
    for (const auto& bubble : button.GetBubbles())
        EXPECT_LE(bubble->GetBottomPos().y, 256.0f);  // risen out of the target: dropped

    BeginFrame();
    button.Draw();
    EndFrame();
    const std::vector<std::uint32_t> plain = ReadBackBuffer();

    // The option takes effect on a living button: the next Update makes the targets, so it has to
    // run before the Draw that is to show bubbles.
    gameInfo.setGlobalBool("UseMultitexturing", true);
    button.Update(1.0f / 30.0f);
    EXPECT_TRUE(button.HasTargets());
    BeginFrame();
    button.Draw();
    EndFrame();
    const std::vector<std::uint32_t> bubbly = ReadBackBuffer();
    int brighter = 0;
    // The button covers x 400 to 599 and y 310 to 489; leaving out the 6 px rim limits the count
    // to the part where the glass is transparent.
    for (int y = 316; y < 484; ++y)
        for (int x = 406; x < 594; ++x) {
            const std::size_t i = std::size_t(y) * 1024 + std::size_t(x);
            // Compares the lowest colour byte: a pixel at 0x40 in the plain picture counts only
            // from 0x69 on, so slight changes between the two frames are left out.
            brighter += (bubbly[i] & 0xFF) > (plain[i] & 0xFF) + 40;
        }
    EXPECT_GT(brighter, 20);
    // Outside the background the bubbles are not drawn.
    EXPECT_TRUE(ColourNear(Pixel(300, 400), 0x000000, 0));

    button.FreeRenderTargets(true);
    EXPECT_FALSE(button.HasTargets());
    button.Reset();
    EXPECT_TRUE(button.GetBubbles().empty());
}

TEST_F(BubbleButtonTest, TheTextWobblesWhileOverAndShrinksWhilePressed)
{
    BubbleButton button("Play", base, IPoint(500, 400), FPoint(0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(button.GetTextScale(), 1.0f);
    button.Update(0.0f);
    button.MouseMove(IPoint(500, 400));
    EXPECT_FLOAT_EQ(button.GetPhase(), 0.0f);
    button.Update(0.5f);
    // The phase starts at 0 on the move and gains 3 a second: 0.5 s gives 1.5 and a scale of about
    // 1.03.
    EXPECT_FLOAT_EQ(button.GetTextScale(), 1.0f + 0.03f * std::sin(1.5f));
    Core::inputSystem.OnLeftButtonDown();
    EXPECT_TRUE(button.MouseDown(IPoint(500, 400)));
    EXPECT_EQ(button.GetState(), Button::kDown);
    EXPECT_FLOAT_EQ(button.GetTextScale(), 0.95f);
    Core::inputSystem.OnLeftButtonUp();
}

TEST_F(BubbleButtonTest, APressOffTheVisiblePixelsIsNotTakenAndPushesNothing)
{
    BubbleButton button("Play", base, IPoint(500, 400), FPoint(0.0f, 0.0f), 1.0f);
    Hover(button, 1.0f);
    ASSERT_FALSE(button.GetBubbles().empty());
    std::vector<FPoint> before;
    for (const auto& bubble : button.GetBubbles())
        before.push_back(bubble->GetVelocity());
    EXPECT_FALSE(button.HitTest(IPoint(399, 400)));
    Core::inputSystem.OnLeftButtonDown();
    EXPECT_FALSE(button.MouseDown(IPoint(399, 400)));
    // No Update runs between the two readings, so the list keeps its order and an index names the
    // same bubble in both.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(button.GetBubbles()[i]->GetVelocity().x, before[i].x);
    // On the button, a press near a bubble pushes it.
    const std::shared_ptr<Bubble2D>& bubble = button.GetBubbles().front();
    const FPoint centre = bubble->GetCentre();
    // Bubble positions are in target pixels with 128 at the button's centre, so subtracting 128
    // and adding 500 or 400 gives the screen point. The further 10 to the left makes the push
    // point right, hence the greater x velocity below.
    const IPoint press(int(centre.x) - 128 + 500 - 10, int(centre.y) - 128 + 400);
    button.MouseMove(press);
    EXPECT_TRUE(button.MouseDown(press));
    EXPECT_GT(bubble->GetVelocity().x, before.front().x);
    Core::inputSystem.OnLeftButtonUp();
}

}  // namespace
