// The cursor tools of the tank screen: the food jar's shakes and drops, the
// tools' agreement through the screen's messages, the put-back press, the
// landing net's first-use hint and the move tool's hand.
#include "HudPanelFixture.h"

#include "tankscreen/FoodPanel.h"
#include "tankscreen/HandToolPanels.h"

#include <gtest/gtest.h>

namespace {

// Drives the food jar, the landing net and the move tool together, as the tank screen would. A
// tool is taken by its button or by a message, announces itself with SetCursorMode, and the other
// panels registered in screenPanels hear that and give up their turn. The tests read direct
// messages from sent and posted ones from the message queue, and TakeSent empties sent between
// steps. Time passes only through Update, so glides, shakes and drops are checked at exact
// moments.
const char* const kFoodElement =
    "<panel x='100' y='50' nPieces='3'><rect x='100' y='50' width='60' height='60'/>"
    "<foodPiece textureId='Flake' satietyGiven='2'/><button name='food' x='0' y='0' textureIdBase='T'/>"
    "<jar textureId='Jar'/><jarShift x='5' y='6'/></panel>";

// The panel and its rectangle share x and the button has no offset, so a picture that starts at
// the button starts at x itself, 300 for the net. The draw shift of (10, -10) makes the picture's
// target differ from the mouse.
std::string HandToolElement(int x, const std::string& button)
{
    return "<panel x='" + std::to_string(x) + "' y='50'><rect x='" + std::to_string(x) +
           "' y='50' width='60' height='60'/><button name='" + button +
           "' x='0' y='0' textureIdBase='T'/><shift_draw x='10' y='-10'/></panel>";
}

class CursorToolPanelsTest : public HudPanelTest {
protected:
    void SetUp() override
    {
        HudPanelTest::SetUp();
        // The script stands for the game's fear check: it counts the calls and keeps the last
        // point, which the hand's test reads back as numbers.
        Run("fear = 0\nfunction CheckFishesFear(p) fear = fear + 1; fearX = p.x; fearY = p.y end");
        Load(food, kFoodElement);
        Load(net, HandToolElement(300, "net"));
        Load(move, HandToolElement(400, "move"));
        // The casts give the three different panel types one pointer type, which the braced list
        // needs.
        for (Panel* panel : {static_cast<Panel*>(&food), static_cast<Panel*>(&net), static_cast<Panel*>(&move)}) {
            panel->Update(kFrame);  // no appearance curves: shown at once
            // Registration lets a message sent by one tool reach all three, the sender included;
            // without it no tool would learn that another was taken.
            screenPanels.push_back(panel);
        }
    }
    // Frames until the time has passed; answers the seconds at which the
    // first food fell (-1: none).
    float RunFood(float seconds)
    {
        // The drop time is the end of the frame in which food first appears in sent. Food still
        // there from an earlier step would count as a drop in the first frame, so empty sent
        // before using the answer.
        float firstDrop = -1.0f;
        for (float t = 0.0f; t < seconds; t += kFrame) {
            food.Update(kFrame);
            if (firstDrop < 0.0f && CountSent("AddFood") > 0)
                firstDrop = t + kFrame;
        }
        return firstDrop;
    }

    FoodPanel food{3};
    LandingNetPanel net{5};
    MoveDecorationPanel move{6};
};

// The shake phase runs from 0 to 1 and is at least 1 at rest. A press at height 250 starts
// nothing, while one at 300 sets the phase to 0. The three pieces fall when the phase passes 0.5,
// at the mouse's x and 40 below it: 300 - 40 = 260.
TEST_F(CursorToolPanelsTest, AShakeAboveTheBottomDropsTheHandfulBelowTheMouseAtItsMiddle)
{
    ASSERT_EQ(food.GetState(), Panel::kShown);
    food.AcceptMessage(Message("food", "up"));
    ASSERT_EQ(TakeSent(), std::vector<std::string>{"SetCursorMode:FoodPanel"});
    EXPECT_TRUE(food.IsActive());

    Mouse(400, 250);
    EXPECT_FALSE(Press(food)) << "presses pass on to the tank";
    EXPECT_GE(food.GetShakePhase(), 1.0f) << "no shake at the bottom 250 pixels";
    EXPECT_EQ(RunFood(1.0f), -1.0f);

    Mouse(400, 300);
    EXPECT_FALSE(Press(food));
    EXPECT_FLOAT_EQ(food.GetShakePhase(), 0.0f);
    const float drop = RunFood(1.0f);
    EXPECT_NEAR(drop, 0.5f / FoodPanel::kShakeSpeed, 0.011f);
    ASSERT_EQ(CountSent("AddFood"), 3);
    for (Message piece : sent) {
        EXPECT_EQ(piece.getVariables().getFPoint("appearancePoint").x, 400.0f);
        EXPECT_EQ(piece.getVariables().getFPoint("appearancePoint").y, 260.0f);
        EXPECT_EQ(piece.getVariables().getString("textureId"), "Flake");
        EXPECT_EQ(piece.getVariables().getInt("satietyGiven"), 2);
    }
    EXPECT_EQ(food.GetTilt(), 0.0f) << "at rest after the shake";
}

// Covers both kinds of press during a shake. In the first half presses are only counted, and any
// number of them gives one more shake. In the second half the phase is mirrored, so the jar swings
// back through the middle and drops again.
TEST_F(CursorToolPanelsTest, PressesInTheFirstHalfGiveOneMoreShakeAndOneInTheSecondHalfRunsItBack)
{
    food.AcceptMessage(Message("food", "up"));
    Mouse(400, 400);
    Press(food);
    // After 0.2 seconds the shake is still before its middle, so its own handful falls after sent
    // is cleared and belongs to the six pieces.
    RunFood(0.2f);
    for (int i = 0; i < 3; ++i)
        Press(food);
    EXPECT_EQ(food.GetPendingShakes(), 3);
    sent.clear();
    RunFood(2.0f);
    EXPECT_EQ(CountSent("AddFood"), 6) << "two handfuls: the shake and one more for the three presses";
    EXPECT_EQ(food.GetPendingShakes(), 0);

    Press(food);
    sent.clear();
    // One long step carries the phase past 0.5 to 0.7, and the handful still falls exactly once.
    food.Update(0.7f / FoodPanel::kShakeSpeed);
    EXPECT_NEAR(food.GetShakePhase(), 0.7f, 1e-4f);
    EXPECT_EQ(CountSent("AddFood"), 3);
    const float tilt = food.GetTilt();
    Press(food);
    // The press turns 0.7 into 1 - 0.7 = 0.3. The tilt is the same at both phases, so the picture
    // does not jump, and the middle is passed a second time.
    EXPECT_NEAR(food.GetShakePhase(), 0.3f, 1e-4f);
    EXPECT_NEAR(food.GetTilt(), tilt, 1e-3f) << "the tilt goes on without a jump";
    RunFood(1.0f);
    EXPECT_EQ(CountSent("AddFood"), 6) << "a second handful";
}

// Walks through net, move tool, food and net again. A tool that is displaced sends no cursor
// message of its own, which would undo the new tool's mode. The move tool also posts
// RemoveDecorationPanel when it is put down; the net posts nothing.
TEST_F(CursorToolPanelsTest, EachToolTakenPutsTheOtherDownAndOnlyTheMoveToolClosesTheDecorationPanel)
{
    gameInfo.setLocalInt("LandingNetFirstCount", 0);
    Mouse(500, 500);
    net.AcceptMessage(Message("net", "up"));
    EXPECT_TRUE(net.HasHint()) << "no fish sold yet";
    move.AcceptMessage(Message("move", "up"));
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"SetCursorMode:LandingNetPanel", "SetCursorMode:MoveDecorationPanel"}))
        << "the net gives up without a word";
    EXPECT_FALSE(net.IsActive());
    EXPECT_FALSE(net.HasHint());
    EXPECT_TRUE(move.IsActive());
    EXPECT_TRUE(TakeQueuedMessages().empty());
    EXPECT_TRUE(gameInfo.TutorialWasShow("MoveItem"));

    food.AcceptMessage(Message("food", "up"));
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"SetCursorMode:FoodPanel"});
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(food.IsActive()) << "its own message echoed back changes nothing";
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].is("Decoration", "RemoveDecorationPanel"));

    gameInfo.setLocalInt("LandingNetFirstCount", 1);
    // The restore message takes the net without its button. The announcement carries the draw
    // priority 5 given to the net's constructor.
    net.AcceptMessage(Message("LandingNetPanelRestore"));
    EXPECT_TRUE(net.IsActive());
    EXPECT_FALSE(net.HasHint()) << "after the first sale";
    Message restored = sent.at(0);
    EXPECT_EQ(restored.getVariables().getInt("drawPriority"), 5);
}

// Putting back needs three things: the tool in the hand, the mouse over its own panel and the
// right button up. The press checks the panel's place itself, as HitTest answers false there while
// the tool is held.
TEST_F(CursorToolPanelsTest, APressOnTheToolsOwnPanelWithTheRightButtonUpPutsItBack)
{
    net.AcceptMessage(Message("net", "up"));
    TakeSent();
    Mouse(300, 50);
    EXPECT_FALSE(Press(net, true)) << "the right button held: no put-back";
    EXPECT_TRUE(net.IsActive());
    Mouse(300, 200);
    EXPECT_FALSE(Press(net)) << "outside the panel: the press goes to the tank";
    EXPECT_FALSE(net.HitTest(IPoint(300, 50))) << "no hit while in the hand";
    Mouse(300, 50);
    EXPECT_TRUE(Press(net));
    EXPECT_FALSE(net.IsActive());
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"ActivateCursorMode:"});
}

// The net reaches its place after 0.125 + 0.13 = 0.255 seconds, just over its quarter of a second,
// and the target is (600 + 10, 500 - 10). The hand needs 0.1 seconds, so one step of 0.11 is
// enough.
TEST_F(CursorToolPanelsTest, ToolPicturesGlideFromTheButtonToTheMouseAndTheHandScaresTheFishEveryFrame)
{
    Mouse(600, 500);
    net.AcceptMessage(Message("net", "up"));
    EXPECT_EQ(net.GetGlide().GetValue().x, 300.0f) << "from the button";
    net.Update(0.125f);
    EXPECT_TRUE(net.GetGlide().IsChanging());
    net.Update(0.13f);
    EXPECT_FALSE(net.GetGlide().IsChanging()) << "a quarter of a second";
    EXPECT_EQ(net.GetGlide().GetValue().x, 610.0f) << "the mouse plus the draw shift";
    EXPECT_EQ(net.GetGlide().GetValue().y, 490.0f);
    EXPECT_FLOAT_EQ(net.GetNetScale().GetValue(), LandingNetPanel::kNetScale);

    // Taken by a message instead of its button, the move tool becomes active but does not mark the
    // MoveItem tutorial as shown.
    move.AcceptMessage(Message("SetCursorMode", "MoveDecorationPanel"));
    EXPECT_TRUE(move.IsActive()) << "another party named the tool";
    EXPECT_FALSE(gameInfo.TutorialWasShow("MoveItem"));
    move.Update(0.11f);
    EXPECT_FALSE(move.GetGlide().IsChanging()) << "the hand is faster: a tenth of a second";
    move.Update(kFrame);
    move.Update(kFrame);
    // Three updates since the tool was taken give three fear calls, whatever their length. The
    // point is the mouse itself, 600, without the draw shift.
    EXPECT_EQ(Number("fear"), 3);
    EXPECT_EQ(Number("fearX"), 600);
    move.AcceptMessage(Message("MakeDecoartinoMoverTransparent"));
    move.Update(0.2f);
    EXPECT_FLOAT_EQ(move.GetHandAlpha().GetValue(), MoveDecorationPanel::kTranslucentHand);
}

}  // namespace
