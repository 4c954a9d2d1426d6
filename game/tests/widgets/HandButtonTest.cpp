#include "widgets/HandButton.h"

#include "fixtures/WidgetPictures.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/ButtonFace.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RenderTest::ColourNear;

// 40 x 20 pictures, opaque but for the 4 x 4 lower-left corner.
class HandButtonTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        Drain();
        base = WidgetTest::FreshId("Hand");
        Declare("Up", 0xFF2040C0);
        Declare("Over", 0xFF20C040);
        Declare("Down", 0xFFC04020);
    }
    void TearDown() override
    {
        Drain();
        RenderTest::DeviceTest::TearDown();
    }
    void Declare(const std::string& kind, std::uint32_t colour)
    {
        WidgetTest::DeclareTexture(base + kind, WidgetTest::Picture(40, 20, [colour](int x, int y) {
                                       return x < 4 && y < 4 ? 0x00000000u : colour;
                                   }));
    }
    static std::vector<std::string> Drain()
    {
        std::vector<std::string> events;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            events.push_back(message.getPublisher() + " " + message.getData());
        return events;
    }
    Render::Texture* Picture(const std::string& kind) { return Core::resourceManager.GetTexture(base + kind); }

    std::string base;
};

TEST_F(HandButtonTest, TheHitRectangleFollowsTheOwnersOffsetAndScale)
{
    HandButtonSimple button("Skip", nullptr, IPoint(60, 50), base, false);
    button.Draw(IPoint(100, 0), 0.5f);
    const IRect hit = button.GetHitRect();
    EXPECT_EQ(hit.x, 120);
    EXPECT_EQ(hit.y, 20);
    EXPECT_EQ(hit.width, 20);
    EXPECT_EQ(hit.height, 10);
    // The hover test reads the picture at the point's distance from (120,
    // 20), unscaled: (121, 21) is in the transparent corner.
    button.MouseMove(IPoint(121, 21));
    EXPECT_FALSE(button.IsOver());
    button.MouseMove(IPoint(130, 25));
    EXPECT_TRUE(button.IsOver());
    button.MouseMove(IPoint(140, 25));  // past the scaled rectangle
    EXPECT_FALSE(button.IsOver());

    // Drawn unscaled by the button itself, around its centre.
    BeginFrame();
    button.Draw(IPoint(0, 0), 1.0f);
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(60, 50), 0x2040C0, 3));
    EXPECT_TRUE(ColourNear(Pixel(41, 41), 0x000000, 0));
    EXPECT_TRUE(ColourNear(Pixel(79, 59), 0x2040C0, 3));
    EXPECT_TRUE(ColourNear(Pixel(80, 59), 0x000000, 0));
}

TEST_F(HandButtonTest, AClickPostsDownPressAndUpAndAPressOffTheButtonIsNotTaken)
{
    HandButtonSimple button("Skip", nullptr, IPoint(60, 50), base, false);
    button.Draw(IPoint(0, 0), 1.0f);
    EXPECT_FALSE(button.MouseDown(IPoint(60, 50)));  // no move reported yet
    button.MouseMove(IPoint(60, 50));
    EXPECT_TRUE(button.MouseDown(IPoint(60, 50)));
    EXPECT_TRUE(button.IsPressed());
    for (int i = 0; i < 3; ++i)
        button.Update(1.0f);
    EXPECT_EQ(button.GetFace()->GetImage(), Picture("Down"));
    EXPECT_TRUE(button.MouseUp(IPoint(60, 50)));
    for (int i = 0; i < 3; ++i)
        button.Update(1.0f);
    EXPECT_EQ(button.GetFace()->GetImage(), Picture("Over"));
    EXPECT_EQ(Drain(), (std::vector<std::string>{"Skip down", "Skip press", "Skip up"}));

    // Pressed, then released away: nothing but the press is posted.
    EXPECT_TRUE(button.MouseDown(IPoint(60, 50)));
    button.MouseMove(IPoint(300, 300));
    EXPECT_FALSE(button.MouseUp(IPoint(300, 300)));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(Drain(), std::vector<std::string>{"Skip down"});

    // Disabled: no hit rectangle, no events.
    button.SetEnabled(false);
    button.Draw(IPoint(0, 0), 1.0f);
    EXPECT_EQ(button.GetHitRect().width, 0);
    button.MouseMove(IPoint(60, 50));
    EXPECT_FALSE(button.MouseDown(IPoint(60, 50)));
    EXPECT_TRUE(Drain().empty());
}

// SetPulse(true, 2, 1, 0): hidden 0.5 s, shown 1 s, in turn; hovering keeps
// it shown, and switching the pulse off lets it end shown.
TEST_F(HandButtonTest, ThePulseHidesThePictureInTurns)
{
    HandButtonSimple button("Skip", nullptr, IPoint(60, 50), base, false);
    button.SetPulse(true, 2.0f, 1.0f, 0.0f);
    const float dt = 0.0625f;  // exact in binary
    std::vector<bool> hidden;
    for (int i = 0; i < 48; ++i) {  // 3 s
        button.Update(dt);
        hidden.push_back(button.IsHiddenByPulse());
    }
    // Hidden after 0.0625 to 0.4375 s, shown from 0.5 to 1.5 s, hidden
    // again from 1.5625 to 1.9375 s, shown at 2 s.
    for (int i = 0; i < 48; ++i) {
        const float t = dt * float(i + 1);
        const bool expected = (t > 0.0f && t < 0.5f) || (t > 1.5f && t < 2.0f) || (t > 3.0f);
        EXPECT_EQ(hidden[i], expected) << t;
    }

    // Hidden: nothing drawn but the hit rectangle still follows.
    button.SetPulse(true, 2.0f, 1.0f, 0.2f);
    BeginFrame();
    button.Draw(IPoint(0, 0), 1.0f);
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(60, 50), 0x000000, 0));
    EXPECT_EQ(button.GetHitRect().width, 40);

    button.SetPulse(false, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 40; ++i)
        button.Update(dt);
    EXPECT_FALSE(button.IsHiddenByPulse());
    EXPECT_FLOAT_EQ(button.GetPulse(), 1.0f);
}

TEST_F(HandButtonTest, HoveringKeepsThePulsingPictureShown)
{
    HandButtonSimple button("Skip", nullptr, IPoint(60, 50), base, false);
    button.Draw(IPoint(0, 0), 1.0f);
    button.SetPulse(true, 2.0f, 1.0f, -0.5f);
    button.MouseMove(IPoint(60, 50));  // before the hidden half: stays shown
    EXPECT_FLOAT_EQ(button.GetPulse(), 1.0f);
    EXPECT_FALSE(button.IsLooping());
    for (int i = 0; i < 20; ++i) {
        button.Update(0.1f);
        EXPECT_FALSE(button.IsHiddenByPulse());
    }
    button.MouseMove(IPoint(500, 500));  // away: the pulse resumes
    EXPECT_TRUE(button.IsLooping());
    button.Update(0.1f);
    button.Update(1.1f);
    EXPECT_TRUE(button.IsHiddenByPulse());
}

}  // namespace
