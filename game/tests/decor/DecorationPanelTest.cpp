// The decoration panel: size steps, repeat, wheel, mirror and sell requests.
#include "MoverFixture.h"

#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

namespace {

// The panel is made without a decoration: tests hand it the button messages and mouse calls
// directly and read the results from the panel. The id 7 ends the button names it listens to.
class DecorationPanelTest : public MoverTest {
protected:
    // A shown panel of the unique id 7 anchored at (300, 200); its
    // background's lower-left corner lies at (250, 170).
    std::unique_ptr<DecorationPanel> MakePanel(float minimum, float maximum, float multiplier)
    {
        auto panel = std::make_unique<DecorationPanel>(0, minimum, maximum);
        panel->Load(GameInfoTestAccess::CommonDescriptions()->GetRoot()->first_node("decorationPanel"), 7,
                    multiplier, false);
        panel->SetAnchor(FPoint(300.0f, 200.0f));
        // One second is enough for the panel to finish appearing. Before that it would not count
        // as shown and the input tests would not hold.
        panel->Update(1.0f);
        return panel;
    }
    static IPoint Plus() { return IPoint(260, 180); }
    static IPoint Rotate() { return IPoint(260, 210); }
};

// An index is the multiplier divided by the step of 0.05, so 0.95 is 19. In floats such a quotient
// can fall just short, and cutting 13.99 down would give 13 where 14 is meant.
TEST_F(DecorationPanelTest, MultipliersMapToIndicesWithAGuardAgainstFloatError)
{
    EXPECT_EQ(DecorationPanel::IndexForMultiplier(1.0f), 20);
    EXPECT_EQ(DecorationPanel::IndexForMultiplier(0.95f), 19);
    EXPECT_EQ(DecorationPanel::IndexForMultiplier(0.7f), 14);
    auto panel = MakePanel(0.7f, 1.4f, 0.95f);
    EXPECT_EQ(panel->GetTargetIndex(), 19);
    EXPECT_FLOAT_EQ(panel->GetSizeMultiplier(), 0.95f);
    EXPECT_EQ(panel->GetPlusButton()->GetName(), "PlusButton7");
    EXPECT_EQ(panel->GetSellButton()->GetName(), "SellButton7");
}

// With minimum and maximum both at index 20 there is no room either way, for the buttons or the
// wheel.
TEST_F(DecorationPanelTest, EqualBoundsNeverResize)
{
    auto panel = MakePanel(1.0f, 1.0f, 1.0f);
    panel->AcceptMessage(Message("PlusButton7", "down"));
    panel->MouseWheel(3);
    panel->AcceptMessage(Message("MinusButton7", "down"));
    panel->MouseWheel(-2);
    EXPECT_EQ(panel->GetTargetIndex(), 20);
}

TEST_F(DecorationPanelTest, AHeldPlusStepsAtThePressThenEveryTenthOfASecond)
{
    auto panel = MakePanel(0.5f, 2.0f, 1.0f);
    // The mouse press makes the button count as held, which the repeat depends on. The "down"
    // message then makes the first step, from 20 to 21.
    ASSERT_TRUE(panel->MouseDown(Plus()));
    panel->AcceptMessage(Message("PlusButton7", "down"));
    EXPECT_EQ(panel->GetTargetIndex(), 21);
    panel->Update(0.05f);
    EXPECT_EQ(panel->GetTargetIndex(), 21);
    // The waits add up: 0.05 + 0.06 = 0.11 s passes the tenth of a second and gives one step.
    panel->Update(0.06f);
    EXPECT_EQ(panel->GetTargetIndex(), 22);
    panel->Update(0.11f);
    EXPECT_EQ(panel->GetTargetIndex(), 23);
    // Released: the timer runs on but steps no more.
    panel->MouseUp(Plus());
    // These 0.55 s would be enough for five more steps if the button were still held. They also
    // let the glide end at 23 * 0.05 = 1.15.
    for (int step = 0; step < 5; ++step)
        panel->Update(0.11f);
    EXPECT_EQ(panel->GetTargetIndex(), 23);
    // The index glides in 0.3 s.
    EXPECT_NEAR(panel->GetSizeMultiplier(), 1.15f, 1e-5f);
}

// The wheel moves the target by its step count and sign at once: 20 + 2 = 22, then 22 - 3 = 19.
TEST_F(DecorationPanelTest, TwoWheelStepsMoveTheIndexByTwo)
{
    auto panel = MakePanel(0.5f, 2.0f, 1.0f);
    panel->MouseWheel(2);
    EXPECT_EQ(panel->GetTargetIndex(), 22);
    panel->MouseWheel(-3);
    EXPECT_EQ(panel->GetTargetIndex(), 19);
}

// The two kinds of button react to opposite halves of a click, so the "up" of the plus and the
// "down" of the mirror must do nothing. The plain "Mirror" message carries no id and toggles too.
TEST_F(DecorationPanelTest, MirrorTogglesOnTheReleaseAndSizeStepsOnThePress)
{
    auto panel = MakePanel(0.5f, 2.0f, 1.0f);
    panel->AcceptMessage(Message("RotateButton7", "down"));
    EXPECT_FALSE(panel->IsMirrored());
    panel->AcceptMessage(Message("RotateButton7", "up"));
    EXPECT_TRUE(panel->IsMirrored());
    panel->AcceptMessage(Message("Mirror"));
    EXPECT_FALSE(panel->IsMirrored());
    panel->AcceptMessage(Message("PlusButton7", "up"));
    EXPECT_EQ(panel->GetTargetIndex(), 20);
    // Another decoration's buttons are not this panel's.
    panel->AcceptMessage(Message("PlusButton8", "down"));
    panel->AcceptMessage(Message("RotateButton8", "up"));
    EXPECT_EQ(panel->GetTargetIndex(), 20);
    EXPECT_FALSE(panel->IsMirrored());
}

// Taking the request clears it, so a caller that asks on each update starts one sale per click.
TEST_F(DecorationPanelTest, TheSellRequestIsTakenOnce)
{
    auto panel = MakePanel(0.5f, 2.0f, 1.0f);
    EXPECT_FALSE(panel->TakeSellRequest());
    panel->AcceptMessage(Message("SellButton7", "up"));
    EXPECT_TRUE(panel->TakeSellRequest());
    EXPECT_FALSE(panel->TakeSellRequest());
}

TEST_F(DecorationPanelTest, HiddenItIgnoresInputAndAReleaseBesideItsButtonsHidesIt)
{
    auto panel = MakePanel(0.5f, 2.0f, 1.0f);
    ASSERT_EQ(panel->GetState(), Panel::kShown);
    // The background begins at x = 250, so this is its column 70, while the point below is column
    // 90.
    EXPECT_TRUE(panel->HitTest(IPoint(320, 200)));
    EXPECT_FALSE(panel->HitTest(IPoint(340, 200)));  // transparent columns of the background
    // The global is set by hand, as no decoration showed this panel. Hiding must clear it, or it
    // would go on naming a panel that is no longer shown.
    currentDecorationPanel = panel.get();
    EXPECT_FALSE(panel->MouseDown(IPoint(300, 200)));
    panel->MouseUp(IPoint(300, 200));
    EXPECT_EQ(panel->GetState(), Panel::kDisappearing);
    EXPECT_EQ(currentDecorationPanel, nullptr);
    // While it disappears the panel already refuses presses, hits and the cursor, though it may
    // still be drawn.
    EXPECT_FALSE(panel->MouseDown(Plus()));
    EXPECT_FALSE(panel->HitTest(IPoint(320, 200)));
    EXPECT_EQ(panel->GetCursorState(Plus()), 0);
}

TEST_F(DecorationPanelTest, PassingOverThePanelPostsTheMoverToolsTransparency)
{
    auto panel = MakePanel(0.5f, 2.0f, 1.0f);
    // Messages from making the panel are thrown away first, since reading the posted ones also
    // empties the list.
    Posted();
    panel->MouseMove(IPoint(320, 200));
    // This move stays on the panel and posts nothing. Only entering and leaving do, hence two
    // messages for three moves.
    panel->MouseMove(IPoint(321, 200));
    panel->MouseMove(IPoint(600, 600));
    std::vector<Message> posted;
    for (const Message& message : Posted())
        if (message.getPublisher().rfind("MakeDecoartinoMover", 0) == 0)
            posted.push_back(message);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_TRUE(posted[0].is("MakeDecoartinoMoverTransparent"));
    EXPECT_TRUE(posted[1].is("MakeDecoartinoMoverVisible"));
}

}  // namespace
