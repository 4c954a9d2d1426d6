/*
 * Drives the two button widgets, GUI::SmoothButton and the older GUI::Button, through mouse calls
 * and messages. Most buttons are built straight from layer-file XML, and one is loaded inside a
 * layer. The tests then compare the messages sent, the state, the requested pictures and the hit
 * area. TakeMessages empties the list it returns, so each check sees what was sent since the one
 * before.
 */
#include "GuiTestSupport.h"
#include "WidgetKitSupport.h"

#include "gui/Button.h"
#include "gui/ButtonFace.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetTypeRegistry.h"
#include "gui/InputSystemImpl.h"
#include "gui/SmoothButton.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pictures of 100 x 40: the buttons below sit at (100, 100).
class ButtonsTest : public GuiLuaTest {
protected:
    // The picture files must exist before a button is made, because a button without a rectangle
    // of its own takes its size from its picture.
    void SetUp() override
    {
        GuiLuaTest::SetUp();
        Core::RegisterEngineWidgetTypes();
        for (const char* file : {"n.png", "a.png", "p.png", "d.png"})
            WritePicture(file, 100, 40);
    }

    // The buttons cover x 100 to 200 and y 100 to 140, so this point is their centre and the next
    // one is clear of them.
    const IPoint inside{150, 120};
    const IPoint outside{400, 400};
};

TEST_F(ButtonsTest, SmoothButtonSendsDownAtEveryPressButPressAtMostOnceASecond)
{
    // The clock starts at the first press. The second click comes 0.5 s later and sends only "ok
    // down"; the third comes at 1.1 s and sends "ok press" again. It is just 0.6 s after the
    // second, so a click that was held back does not restart the wait.
    auto button = MakeWidget<GUI::SmoothButton>(
        "<Button name='ok'><position x='100' y='100'/><state normal='n.png' active='a.png' pressed='p.png'/></Button>");
    EXPECT_EQ(button->clientRect, IRect(100, 100, 100, 40));
    EXPECT_TRUE(button->freeze);
    LogCapture log;
    button->MouseMove(inside);
    EXPECT_TRUE(button->MouseDown(inside));
    button->MouseUp(inside);
    button->Update(0.5f);
    EXPECT_TRUE(button->MouseDown(inside));
    button->MouseUp(inside);
    EXPECT_THAT(TakeMessages(), ElementsAre("ok down", "ok press", "ok down"));
    button->Update(0.6f);  // a second after the first press
    button->MouseDown(inside);
    button->MouseUp(inside);
    EXPECT_THAT(TakeMessages(), ElementsAre("ok down", "ok press"));
    // No such samples are loaded here, so the complaint in the log is the evidence that the button
    // asked for the sound.
    EXPECT_NE(log.Text().find("Sample not found: ButtonClick"), std::string::npos) << "the click sound";
    EXPECT_NE(log.Text().find("Sample not found: ButtonOnMouse"), std::string::npos) << "the hover sound";

    button->MouseDown(outside);
    button->MouseUp(outside);
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(ButtonsTest, SmoothButtonRefusesPressesWhileTheRightButtonIsHeldOrWhenDisabled)
{
    auto button = MakeWidget<GUI::SmoothButton>(
        "<Button name='ok'><position x='100' y='100'/><state normal='n.png' pressed='p.png'/><noUseSound/></Button>");
    // The input system is a global shared by all tests, so the right button has to be released
    // again or the presses that follow would be refused too.
    Core::inputSystem.OnRightButtonDown();
    EXPECT_FALSE(button->MouseDown(inside));
    Core::inputSystem.OnRightButtonUp();
    EXPECT_THAT(TakeMessages(), IsEmpty());

    button->AcceptMessage(Message("Disable"));
    EXPECT_FALSE(button->IsEnabled());
    // An ASSERT, because back() on an empty queue is undefined. The last entry is the one to
    // check, as it is the look the face ends on.
    ASSERT_FALSE(button->GetFace().GetPending().empty());
    EXPECT_EQ(button->GetFace().GetPending().back().texture, button->pressedTexture)
        << "without a deactive picture it shows the pressed one";
    // The return value says that the press was taken, not that it was signalled: a disabled button
    // returns true and still sends nothing.
    EXPECT_TRUE(button->MouseDown(inside)) << "the base still takes the press";
    button->MouseUp(inside);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    button->AcceptMessage(Message("Enable"));
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(button->GetFace().GetPending().back().texture, button->normalTexture);
}

TEST_F(ButtonsTest, SmoothButtonActiveZeroDisablesAndTheNextMoveShowsTheDeactiveLook)
{
    auto button = MakeWidget<GUI::SmoothButton>(
        "<Button name='ok'><position x='100' y='100'/><state normal='n.png' deactive='d.png'/></Button>");
    // Unlike "Disable", which requests the new look at once, "Active" with 0 changes only the
    // enabled state. The picture follows with the next mouse move.
    button->AcceptMessage(Message("Active", 0));
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_TRUE(button->GetFace().GetPending().empty()) << "the look stays";
    button->MouseMove(inside);
    ASSERT_EQ(button->GetFace().GetPending().size(), 1u);
    EXPECT_EQ(button->GetFace().GetPending().back().texture, button->deactiveTexture);
}

TEST_F(ButtonsTest, SmoothButtonReadsItsLayerFileItems)
{
    auto button = MakeWidget<GUI::SmoothButton>(
        "<Button name='b'><position x='10' y='20'/><state normal='n.png'/><rectangle x='5' y='6' width='30' height='8'/>"
        "<orient angle='90'/><textPosition><point x='3' y='4'/></textPosition><text>Go</text></Button>");
    // The rectangle's corner is 10 + 5 = 15 and 20 + 6 = 26, and the quarter turn swaps 30 x 8
    // into 8 x 30. The text position is neither moved nor turned.
    EXPECT_EQ(button->clientRect, IRect(15, 26, 8, 30)) << "moved by the position, then turned";
    EXPECT_EQ(button->textPosition, IPoint(3, 4));
    EXPECT_EQ(button->orient, 1);
    EXPECT_EQ(button->pressedText.GetSource(), button->text.GetSource()) << "the pressed caption copies the caption";
    EXPECT_TRUE(button->GetFace().GetCurrent().hasText);
}

// Actions: m / M move inside / outside, d press inside, u / U release inside / outside.
std::vector<std::string> Drive(GUI::Button& button, const std::string& actions)
{
    // The same points as the fixture's, which a free function cannot reach. Other letters are
    // skipped, and an empty string just collects the messages already waiting.
    const IPoint in(150, 120), out(400, 400);
    for (char action : actions) {
        switch (action) {
        case 'm': button.MouseMove(in); break;
        case 'M': button.MouseMove(out); break;
        case 'd': button.MouseDown(in); break;
        case 'u': button.MouseUp(in); break;
        case 'U': button.MouseUp(out); break;
        }
    }
    return TakeMessages();
}

TEST_F(ButtonsTest, OldButtonSignalsFollowTheSignalMode)
{
    // With "input" a press begun inside counts even when released outside. With "both" leaving
    // sends "b up" and coming back while held sends "b down", so a release outside gives no "b
    // press". With "output" hovering alone sends "b down" and "b up", and a release inside
    // completes the press without any mouse-down.
    struct Case {
        const char* signal;
        const char* actions;
        std::vector<std::string> messages;
    } cases[] = {
        {"input", "mdMU", {"b down", "b up", "b press"}},
        {"input", "mdu", {"b down", "b up", "b press"}},
        {"both", "mdMmu", {"b down", "b up", "b down", "b up", "b press"}},
        {"both", "mdMU", {"b down", "b up"}},
        {"both", "Mm", {}},  // entering without the button held
        {"output", "mMmu", {"b down", "b up", "b down", "b up", "b press"}},
        {"strange", "mdu", {"b down", "b up", "b press"}},
    };
    for (const Case& c : cases) {
        // A new button for every case, so that no held or hovered state carries over.
        auto button = MakeWidget<GUI::Button>(std::string("<OldButton name='b' signal='") + c.signal +
                                              "'><position x='100' y='100'/><state normal='n.png' pressed='p.png'/>"
                                              "<sample over='Hover' press='Click'/></OldButton>");
        EXPECT_EQ(Drive(*button, c.actions), c.messages) << c.signal << " " << c.actions;
    }
}

TEST_F(ButtonsTest, OldButtonWithAnActivePictureIsPressedOnlyWhileActiveAndLeavesDeactiveOnlyByEnable)
{
    auto button = MakeWidget<GUI::Button>(
        "<OldButton name='b'><position x='100' y='100'/><state normal='n.png' active='a.png' pressed='p.png' "
        "deactive='d.png'/></OldButton>");
    // The button has an active picture but is still in the Normal state, so a whole click sends
    // nothing.
    EXPECT_THAT(Drive(*button, "mdu"), IsEmpty());
    button->AcceptMessage(Message("Active", 1));
    EXPECT_EQ(button->GetState(), GUI::Button::Active);
    EXPECT_THAT(Drive(*button, "mdu"), ElementsAre("b down", "b up", "b press"));

    button->AcceptMessage(Message("Disable"));
    EXPECT_EQ(button->GetState(), GUI::Button::Deactive);
    button->AcceptMessage(Message("Active", 1));
    EXPECT_EQ(button->GetState(), GUI::Button::Deactive);
    EXPECT_THAT(Drive(*button, "mdu"), IsEmpty());
    // Enable leads to Normal, not to Active: the "Active" message received while deactive was
    // dropped, not stored for later.
    button->AcceptMessage(Message("Enable"));
    EXPECT_EQ(button->GetState(), GUI::Button::Normal);
}

TEST_F(ButtonsTest, OldButtonSendsItsCustomMessageToItsLayerAndMakesItselfTheActiveWidget)
{
    // This button is loaded through a layer because the test needs one to receive the custom
    // message and to record the active widget.
    LoadLayerText("buttons.xml", "<Layers><Layer name='Menu'><Controls>"
                                 "<OldButton name='b'><position x='100' y='100'/><state normal='n.png' pressed='p.png'/>"
                                 "<clientRect x='0' y='0' width='10' height='10'/></OldButton>"
                                 "</Controls></Layer></Layers>");
    Layer* layer = Core::guiManager.getLayer("Menu");
    ASSERT_NE(layer, nullptr);
    auto* button = dynamic_cast<GUI::Button*>(layer->getWidget("b"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->customHitRect);
    EXPECT_EQ(button->position, IPoint(100, 100)) << "the hit rectangle alone moves";
    // The custom rectangle is relative to the position, so the hit area starts at (100, 100) and
    // is 10 x 10. The point (150, 120) lies on the 100 x 40 picture and still misses, while (105,
    // 105) hits.
    button->AcceptMessage(Message("SetCustomMessage", "go"));
    EXPECT_FALSE(button->HitTest(IPoint(150, 120))) << "outside the custom rectangle";
    EXPECT_THAT(Drive(*button, ""), IsEmpty());
    button->MouseMove(IPoint(105, 105));
    button->MouseDown(IPoint(105, 105));
    // Checked before the release, since the press alone makes the button the active widget.
    EXPECT_EQ(layer->activeWidget, button);
    button->MouseUp(IPoint(105, 105));
    // The custom message takes the place of "b press" and is addressed to the layer.
    EXPECT_THAT(TakeMessages(), ElementsAre("b down", "b up", "b go @Menu"));
}

}  // namespace
