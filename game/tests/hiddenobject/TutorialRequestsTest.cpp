/*
 * Checks when tutorial helpers are requested, by direct calls and by events on the screen.
 * Requests travel as messages to the layer, whose script records them; LayerMessages joins the
 * record into one string and empties it. A comparison therefore covers only what was sent since
 * the previous read, and the order of messages counts. A helper request is followed by a timer
 * pause, and hiding by a resume.
 */
#include "ScreenFixture.h"

#include "hiddenobject/ISpyTutorialRequests.h"
#include "state/GameInfo.h"

namespace {

TEST_F(ScreenTest, AHelperIsRequestedOnlyWithHintsOnAndWhileTheHelperIsOn)
{
    ShowTutorialHelper(5, {}, true);
    EXPECT_EQ(LayerMessages(), "");  // "OptionsShowHints" is off by default
    gameInfo.setGlobalBool("OptionsShowHints", true);
    ShowTutorialHelper(5, {{"popup", IPoint(10, 20)}}, true);
    EXPECT_EQ(LayerMessages(), "ISpyTutorial/Helper/5 popup PauseTimer//0");
    SwitchOffTutorialHelper(5, true);
    // A refused request sends nothing at all, so the timer is not paused for a helper that never
    // appears.
    ShowTutorialHelper(5, {}, true);
    EXPECT_EQ(LayerMessages(), "");
    // The developer keys ask without the check.
    ShowTutorialHelper(5, {}, false);
    EXPECT_EQ(LayerMessages(), "ISpyTutorial/Helper/5 PauseTimer//0");
    HideTutorialHelper();
    EXPECT_EQ(LayerMessages(), "ISpyTutorial/Hide/0 ResumeTimer//0");
}

TEST_F(ScreenTest, HelpersOneAndTwelveAreSwitchedAsAPair)
{
    SwitchOffTutorialHelper(12, true);
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(1));
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(12));
    SwitchOffTutorialHelper(1, false);
    EXPECT_FALSE(IsTutorialHelperSwitchedOff(12));
    SwitchOffTutorialHelper(7, true);
    EXPECT_FALSE(IsTutorialHelperSwitchedOff(13));
}

TEST_F(ScreenTest, TheScreenAsksForItsHelpers)
{
    gameInfo.setGlobalBool("OptionsShowHints", true);
    player->setInt("AbsoluteLevelNumber", 1);
    Start(0, 60, 0, 10);
    // A normal level, the first level of the player.
    EXPECT_EQ(LayerMessages(), "ISpyTutorial/Helper/0 PauseTimer//0 ISpyTutorial/Helper/3 PauseTimer//0");
    screen->AcceptMessage(Message("MissClicking"));
    EXPECT_EQ(LayerMessages(), "ISpyTutorial/Helper/5 PauseTimer//0 ISpyTutorial/Helper/4 PauseTimer//0");
    // A press hides the helper and lets the timer run again.
    screen->MouseDown(IPoint(500, 400));
    EXPECT_EQ(LayerMessages(), "ISpyTutorial/Hide/0 ResumeTimer//0");
    struct Case {
        int kind, helper;
    };
    // The helper numbers do not follow the order of the kinds: kind 3 asks for 10, but kind 4 for
    // 9.
    for (const Case& c : {Case{2, 8}, Case{3, 10}, Case{4, 9}, Case{5, 11}}) {
        Start(c.kind, 60, 0, 10);
        // Drops what Start itself sent, so that the comparison sees only the answer to the popup's
        // removal.
        LayerMessages();
        screen->AcceptMessage(Message("RemoveStartPopup"));
        EXPECT_EQ(LayerMessages(), "ISpyTutorial/Helper/" + std::to_string(c.helper) + " PauseTimer//0");
    }
}

}  // namespace
