/*
 * Checks the picture button: where it is drawn and hit, how its picture follows its state, and how
 * it loads from XML. Mouse calls change the state, a state change queues a picture on the button's
 * face, and Update advances the fade until the queued picture becomes the image. Update also opens
 * a new frame, which matters because state changes within one frame are limited. The input system
 * and the message queue are global, so the fixture puts both back in order around a test.
 */
#include "widgets/UsualButton.h"

#include "fixtures/WidgetPictures.h"
#include "WidgetTestSupport.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/ButtonFace.h"
#include "gui/InputSystemImpl.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RenderTest::ColourNear;

// Alpha is the top byte and is full in all four, so the corners cut out by CorneredPicture are the
// transparent part.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;

// A 64 x 33 picture of one colour whose 4 x 4 corners at the lower left
// and the upper right are transparent.
std::string CorneredPicture(std::uint32_t colour)
{
    return WidgetTest::Picture(64, 33, [colour](int x, int y) -> std::uint32_t {
        const bool lowerLeft = x < 4 && y < 4, upperRight = x >= 60 && y >= 29;
        return lowerLeft || upperRight ? 0x00000000 : colour;
    });
}

// The four pictures share one base id and differ by the suffix of their state, which is how the
// button finds them from the base alone.
class UsualButtonTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        // The mouse button's state is global; it starts released here, whatever ran before.
        Core::inputSystem.OnLeftButtonUp();
        base = WidgetTest::FreshId("UsualButtonTest");
        WidgetTest::DeclareTexture(base + "Up", CorneredPicture(kRed));
        WidgetTest::DeclareTexture(base + "Over", CorneredPicture(kGreen));
        WidgetTest::DeclareTexture(base + "Down", CorneredPicture(kBlue));
        WidgetTest::DeclareTexture(base + "Inactive", CorneredPicture(kGrey));
    }
    void TearDown() override
    {
        Message message;
        // Clicks leave messages in the global queue. They are taken out so that a later test does
        // not read them as its own.
        while (Core::messageManager.TakeMessage(message)) {
        }
        Core::inputSystem.OnLeftButtonUp();
        RenderTest::DeviceTest::TearDown();
    }
    // Draws one frame and returns a pixel of it. Later Pixel calls read the same frame, so a test
    // draws once and then probes several places.
    std::uint32_t Drawn(UsualButton& button, int x, int y)
    {
        BeginFrame();
        button.Draw();
        EndFrame();
        return Pixel(x, y);
    }
    Render::Texture* Texture(const std::string& state) { return Core::resourceManager.GetTexture(base + state); }

    std::string base;
};

TEST_F(UsualButtonTest, ItsPictureSitsAroundItsCentreAndIsHitOnlyOnOpaquePixels)
{
    UsualButton button("Ok", IPoint(100, 100), 3.0f, base, false, -1);
    // 33 / 2 rounds down to 16, so the picture reaches 16 pixels below its centre and 16 above the
    // centre's own row.
    EXPECT_TRUE(WidgetTest::SamePoint(button.GetHalfSize(), IPoint(32, 16)));
    // The picture covers (68, 84) to (131, 116); its lower-left corner is transparent.
    EXPECT_TRUE(ColourNear(Drawn(button, 72, 88), 0xFF0000, 2));
    EXPECT_TRUE(ColourNear(Pixel(69, 85), 0x000000, 2));
    EXPECT_TRUE(ColourNear(Pixel(131, 100), 0xFF0000, 2));
    EXPECT_TRUE(ColourNear(Pixel(132, 100), 0x000000, 2));
    EXPECT_TRUE(ColourNear(Pixel(67, 100), 0x000000, 2));
    EXPECT_TRUE(ColourNear(Pixel(100, 84), 0xFF0000, 2));
    EXPECT_TRUE(ColourNear(Pixel(100, 83), 0x000000, 2));
    EXPECT_TRUE(ColourNear(Pixel(100, 116), 0xFF0000, 2));
    EXPECT_TRUE(ColourNear(Pixel(100, 117), 0x000000, 2));

    EXPECT_FALSE(button.HitTest(IPoint(68, 84)));  // the transparent corner
    // The transparent corner covers x 68 to 71 and y 84 to 87: this is its last pixel, and (72,
    // 88) is the first opaque one on the diagonal.
    EXPECT_FALSE(button.HitTest(IPoint(71, 87)));
    EXPECT_TRUE(button.HitTest(IPoint(72, 88)));
    EXPECT_TRUE(button.HitTest(IPoint(68, 100)));
    EXPECT_FALSE(button.HitTest(IPoint(130, 115)));  // the upper-right corner
    EXPECT_FALSE(button.HitTest(IPoint(67, 100)));

    // An offset moves picture and hit area alike, rounded to whole pixels.
    button.SetOffset(FPoint(200.4f, -0.5f));
    // 200.4 rounds to 200 and -0.5 to -1, which puts the centre at (300, 99).
    EXPECT_TRUE(ColourNear(Drawn(button, 300, 99), 0xFF0000, 2));
    EXPECT_TRUE(ColourNear(Pixel(100, 100), 0x000000, 2));
    EXPECT_FALSE(button.HitTest(IPoint(100, 100)));
    EXPECT_TRUE(button.HitTest(IPoint(300, 99)));
    EXPECT_FALSE(button.HitTest(IPoint(268, 83)));  // corner at (268, 83): y 84 - 1
}

TEST_F(UsualButtonTest, ThePictureCrossFadesToTheNewStateAndTheScaleGrowsIt)
{
    UsualButton button("Ok", IPoint(100, 100), 3.0f, base, true, -1);
    // A step of zero opens a new frame, and with it a new state change, without moving a fade.
    button.Update(0.0f);
    button.MouseMove(IPoint(100, 100));
    EXPECT_EQ(button.GetState(), Button::kOver);
    button.Update(0.5f / 21.0f);  // half the fade of 1 / (7 x 3) s
    // The state is already over, but the image changes when its fade is complete and not when it
    // begins.
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Up"));
    Core::inputSystem.OnLeftButtonDown();
    EXPECT_TRUE(button.MouseDown(IPoint(100, 100)));  // within the fade: both pictures queued
    EXPECT_EQ(button.GetFace()->GetPending().size(), 2u);
    // 0.5 + 0.6 = 1.1 fade lengths finish the first picture; the 1.1 lengths of the next step
    // finish the second.
    button.Update(0.6f / 21.0f);
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Over"));
    button.Update(1.1f / 21.0f);
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Down"));
    EXPECT_TRUE(ColourNear(Drawn(button, 100, 100), 0x0000FF, 2));

    button.Disable();  // at once, without a fade
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Inactive"));
    EXPECT_TRUE(button.GetFace()->GetPending().empty());
    EXPECT_TRUE(button.HitTest(IPoint(100, 100)));  // hit on the inactive picture's pixels

    button.Update(0.0f);
    // (-1, -1) is off the button, so it comes back as normal with the up picture. A point on the
    // button would make it over.
    button.Enable(IPoint(-1, -1));
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Up"));

    button.SetScale(math::Vector3(2.0f, 2.0f, 1.0f));
    EXPECT_TRUE(ColourNear(Drawn(button, 40, 100), 0xFF0000, 2));  // 64 wide doubled: 36 to 164
    EXPECT_TRUE(ColourNear(Pixel(34, 100), 0x000000, 2));
}

// The picture changes only with the state: a change the one-change rule
// refuses leaves both as they were.
TEST_F(UsualButtonTest, ARefusedChangeKeepsPictureAndStateTogether)
{
    UsualButton button("Ok", IPoint(100, 100), 3.0f, base, true, -1);
    button.Update(0.0f);
    Core::inputSystem.OnLeftButtonDown();
    EXPECT_TRUE(button.MouseDown(IPoint(100, 100)));  // normal to down takes the frame's change
    button.Disable();                                   // from down: refused until the next frame
    EXPECT_EQ(button.GetState(), Button::kDown);
    // No time has passed since the press, so the up picture is still the image and the down
    // picture waits in the queue.
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Up"));
    // An ASSERT, because the next line takes the last element, which an empty list does not have.
    ASSERT_EQ(button.GetFace()->GetPending().size(), 1u);
    EXPECT_EQ(button.GetFace()->GetPending().back().texture, Texture("Down"));
    // Leaving the button would normally change its state, but the frame's change is used up, so
    // neither state nor queue moves.
    button.MouseMove(IPoint(500, 500));  // a further change in the frame: refused too
    EXPECT_EQ(button.GetState(), Button::kDown);
    EXPECT_EQ(button.GetFace()->GetPending().size(), 1u);

    button.Update(0.0f);
    Core::inputSystem.OnLeftButtonUp();
    EXPECT_TRUE(button.MouseUp(IPoint(100, 100)));
    EXPECT_EQ(button.GetState(), Button::kOver);
    // The limit depends on the state being left: from over a second change in the frame is let
    // through, from down it is not.
    button.Disable();  // from over: passes a second time, at once
    EXPECT_EQ(button.GetState(), Button::kInactive);
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Inactive"));
    EXPECT_TRUE(button.GetFace()->GetPending().empty());

    button.Update(0.0f);
    // The pointer is on the button this time, so enabling leads straight to over.
    button.Enable(IPoint(100, 100));
    EXPECT_EQ(button.GetState(), Button::kOver);
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Over"));  // from inactive: at once
    button.Update(0.0f);
    button.Reset();  // normal, and the up picture without a fade
    EXPECT_EQ(button.GetState(), Button::kNormal);
    EXPECT_EQ(button.GetFace()->GetImage(), Texture("Up"));
    EXPECT_TRUE(button.GetFace()->GetPending().empty());
}

// Press and release follow the arrival without an Update between them, as when one slow frame
// collects several mouse events. The click must still be sent, though the frame's changes are used
// up.
TEST_F(UsualButtonTest, APressInTheFrameThePointerArrivesClicksIt)
{
    UsualButton button("Ok", IPoint(100, 100), 3.0f, base, true, -1);
    button.Update(0.0f);
    button.MouseMove(IPoint(100, 100));  // normal to over takes the frame's change
    Core::inputSystem.OnLeftButtonDown();
    EXPECT_TRUE(button.MouseDown(IPoint(100, 100)));
    EXPECT_EQ(button.GetState(), Button::kDown) << "over to down passes in the same frame";
    EXPECT_TRUE(button.IsPressed());
    Core::inputSystem.OnLeftButtonUp();
    EXPECT_TRUE(button.MouseUp(IPoint(100, 100)));
    Message message;
    bool clicked = false;
    // Other messages may stand around the click, so the whole queue is read and the flag keeps a
    // match once found.
    while (Core::messageManager.TakeMessage(message))
        clicked = clicked || message.is("Ok", "up");
    EXPECT_TRUE(clicked);
}

TEST_F(UsualButtonTest, WithoutAnInactivePictureItShowsUpAndCannotBeDisabled)
{
    UsualButton button("Ok", IPoint(100, 100), 3.0f, base, false, -1);
    // The up picture stands in for the inactive state, but Disable still has no effect and the
    // state stays normal.
    EXPECT_EQ(button.GetStateTexture(Button::kInactive), Texture("Up"));
    button.Disable();
    EXPECT_EQ(button.GetState(), Button::kNormal);
}

TEST_F(UsualButtonTest, LoadReadsPositionPicturesAndSpeed)
{
    WidgetTest::XmlDocument plain("<buttonOk x='300' y='40' up='" + base + "Up' over='" + base + "Over' down='" +
                                  base + "Down'/>");
    // This constructor takes no pictures: until Load there is no face to draw, and the speed is 1.
    UsualButton ok("StatOk", false, 13);
    EXPECT_EQ(ok.GetSpeed(), 1.0f);
    EXPECT_EQ(ok.GetFace(), nullptr);
    ok.Load(plain.Root());
    // The element has no speed attribute, so Load sets 3 in place of the 1 from the constructor.
    EXPECT_EQ(ok.GetSpeed(), 3.0f);
    EXPECT_EQ(ok.GetPosition().x, 300.0f);
    EXPECT_EQ(ok.GetPosition().y, 40.0f);
    EXPECT_EQ(ok.GetStateTexture(Button::kInactive), Texture("Up"));
    EXPECT_EQ(ok.GetFace()->GetImage(), Texture("Up"));
    EXPECT_TRUE(WidgetTest::SamePoint(ok.GetHalfSize(), IPoint(32, 16)));
    // The key code comes from the constructor, and Load leaves it alone.
    EXPECT_EQ(ok.GetKeyCode(), 13);

    WidgetTest::XmlDocument full("<buttonReplay x='0' y='0' up='" + base + "Up' over='" + base + "Over' down='" +
                                 base + "Down' inactive='" + base + "Inactive' speed='1.5'/>");
    // With true the inactive picture is read from its own attribute instead of being taken from
    // up.
    UsualButton replay("StatReplay", true, -1);
    replay.Load(full.Root());
    EXPECT_EQ(replay.GetSpeed(), 1.5f);
    EXPECT_EQ(replay.GetStateTexture(Button::kInactive), Texture("Inactive"));
    EXPECT_EQ(replay.GetUpTexture(), Texture("Up"));
}

}  // namespace
