/*
 * Feeds a round button mouse points, messages and time steps, then reads its fields and the global
 * message queue to see what it did. The fixture builds one button from XML and sets its rectangle
 * and circle by hand, because the XML names no picture to take a size from. The queue outlives a
 * single test, so it is emptied before and after. Tests that need other attributes build their own
 * button with the same helper, and the last one first loads the global effect library that its
 * button refers to.
 */
#include "gui/RoundButton.h"

#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RecordingDevice.h"
#include "gui/InputSystemImpl.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The parsed document is destroyed on return, so the button has to take what it needs from the
// element inside its constructor.
std::unique_ptr<GUI::RoundButton> MakeButton(const std::string& xml)
{
    Xml::TiXmlDocument document;
    document.Parse(xml.c_str());
    const Xml::TiXmlElement* element = document.RootElement();
    EXPECT_NE(element, nullptr) << xml;
    return std::make_unique<GUI::RoundButton>(element->Attribute("name"), *element);
}

class RoundButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::messageManager.ClearAll();
        button = MakeButton("<RoundButton name=\"ball\"><position x=\"100\" y=\"100\"/></RoundButton>");
        // A ball of 100 pixels: what a "core" picture of that width gives.
        button->SetClientRect(IRect(100, 100, 100, 100));
        // The circle that fills the rectangle: radius 100 / 2 = 50, centre 100 + 50 = 150 on both
        // axes.
        button->radius = 50;
        button->centre = IPoint(150, 150);
    }
    void TearDown() override { Core::messageManager.ClearAll(); }

    // Drains the queue, so a second call gives just what was sent after the first. An entry is the
    // publisher, a space and the data.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            sent.push_back(message.getPublisher() + " " + message.getData());
        return sent;
    }

    // Declared before the button, so it is destroyed after it and is there for the button's whole
    // life.
    RecordingDevice device;
    std::unique_ptr<GUI::RoundButton> button;
};

TEST_F(RoundButtonTest, IsHitInsideItsCircleOnly)
{
    struct Case {
        IPoint p;
        bool inside;
    };
    // The edge counts as inside: (200, 150) is exactly 50 from the centre and (201, 150) is 51. On
    // the diagonal, (185, 185) gives 35² + 35² = 2450, under 50² = 2500, while (105, 105) gives
    // 45² + 45² = 4050 and misses although it lies in the rectangle.
    const Case cases[] = {
        {IPoint(150, 150), true}, {IPoint(100, 150), true},  {IPoint(200, 150), true}, {IPoint(150, 200), true},
        {IPoint(150, 100), true}, {IPoint(105, 105), false}, {IPoint(195, 195), false}, {IPoint(201, 150), false},
        {IPoint(185, 185), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(button->IsInCircle(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST_F(RoundButtonTest, APressOverTheCircleSendsDownAndTheReleasePressThenBounces)
{
    EXPECT_TRUE(button->MouseDown(IPoint(150, 150)));
    button->MouseUp(IPoint(150, 150));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"ball down", "ball press"}));
    EXPECT_TRUE(button->clickAnim);
    // Seven steps reach 0.35 s and the next one 0.41 s, so neither check sits on the 0.4 s limit,
    // where float rounding would decide.
    for (int i = 0; i < 7; ++i)
        button->Update(0.05f);
    EXPECT_TRUE(button->clickAnim) << "the bounce lasts 0.4 s";
    button->Update(0.06f);
    EXPECT_FALSE(button->clickAnim);
    EXPECT_EQ(button->pressAnim, 0.0f);
}

TEST_F(RoundButtonTest, APressOnACornerOutsideTheCircleIsTakenButSendsNothing)
{
    // (102, 102) is in the rectangle but 48 away from the centre on both axes, about 68 pixels in
    // all. MouseDown still answers true, so the return value alone does not tell whether the
    // button was pressed.
    EXPECT_TRUE(button->MouseDown(IPoint(102, 102)));
    button->MouseUp(IPoint(102, 102));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RoundButtonTest, ActiveZeroSilencesItAndActiveOneTakesTheHoverAtOnce)
{
    button->AcceptMessage(Message("Active", 0));
    button->MouseDown(IPoint(150, 150));
    button->MouseUp(IPoint(150, 150));
    EXPECT_TRUE(Sent().empty());
    button->MouseMove(IPoint(150, 150));
    EXPECT_FALSE(button->mouseOver);

    // The input system must hold a position before Active 1 arrives, because the button then looks
    // up the mouse itself instead of waiting for a move. The expected value is computed from that
    // same position, so the check does not depend on how OnMouseMove converts y.
    Core::inputSystem.OnMouseMove(150, 768 - 150);
    button->AcceptMessage(Message("Active", 1));
    EXPECT_EQ(button->mouseOver, button->IsInCircle(Core::inputSystem.GetMousePos()));
}

TEST_F(RoundButtonTest, BlendFactorAndAngleComeFromMessageAndElement)
{
    // The message carries 0 to 255 and the field a fraction: 128 / 255 = 0.502.
    button->AcceptMessage(Message("BlendFactor", 128));
    EXPECT_NEAR(button->blendFactor, 0.502f, 0.001f);
    // An angle of 1 leaves rotation off, while 1.5 turns it on.
    EXPECT_FALSE(MakeButton("<RoundButton name=\"a\"><ball angle=\"1\"/></RoundButton>")->rotate);
    EXPECT_TRUE(MakeButton("<RoundButton name=\"b\"><ball angle=\"1.5\"/></RoundButton>")->rotate);
    auto hidden = MakeButton("<RoundButton name=\"c\" visible=\"false\" active=\"0\"/>");
    EXPECT_FALSE(hidden->visible);
    EXPECT_FALSE(hidden->active);
}

TEST_F(RoundButtonTest, HoverSwellsInAFifthOfASecondAndFadesInTwoFifths)
{
    button->MouseMove(IPoint(150, 150));
    ASSERT_TRUE(button->mouseOver);
    for (int i = 0; i < 4; ++i)
        button->Update(0.05f);
    EXPECT_NEAR(button->hoverAnim, 1.0f, 1e-5f);
    button->MouseMove(IPoint(10, 10));
    // Four steps of 0.05 s filled the hover from 0 to 1; the same 0.2 s outside takes off just
    // half, which gives the 0.4 s fade.
    for (int i = 0; i < 4; ++i)
        button->Update(0.05f);
    EXPECT_NEAR(button->hoverAnim, 0.5f, 1e-5f);
}

TEST_F(RoundButtonTest, WithoutPicturesItDrawsNothingAndDoesNotFail)
{
    button->Update(0.1f);
    button->Draw();
    EXPECT_TRUE(device.quads.empty());
}

}  // namespace

namespace {

TEST_F(RoundButtonTest, ItsEffectsAreItsOwnAndDrawnOnceInsideItsTurn)
{
    TestSupport::TempDir dir;
    Core::EffectLibrary::Clear();
    TestSupport::WriteWholeFile(dir.File("e.xml"), R"(<Effects version="1">
  <Effect name="sparkle"><ParticleSystem numOfParticles="3" lifeInitial="0.5"/></Effect>
</Effects>)");
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(dir.File("e.xml"), "Common"));
    {
        // Built in an inner scope so that the button and its effects are gone before the library
        // is cleared. Both attributes name the same effect, yet two separate ones are expected in
        // ownEffects.
        auto magical = MakeButton(R"(<RoundButton name="magic"><position x="0" y="0"/>)"
                                  R"(<ball magic="sparkle" activeMagic="sparkle"/></RoundButton>)");
        ASSERT_NE(magical->magic, nullptr);
        ASSERT_NE(magical->activeMagic, nullptr);
        EXPECT_EQ(magical->effects.Count(), 0u)
            << "the widget's shared container, drawn again by DrawWithChildren, holds none of them";
        EXPECT_EQ(magical->ownEffects.Count(), 2u);
        magical->DrawWithChildren();
        EXPECT_TRUE(magical->ownEffects.IsAlive(magical->activeMagic));
    }
    Core::effectObserver.Update(0.0f);
    Core::EffectLibrary::Clear();
}

}  // namespace
