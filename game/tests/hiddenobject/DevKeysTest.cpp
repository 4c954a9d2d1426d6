/*
 * Sends developer keys to the hidden-object screen as KeyPress messages and reads their effect
 * from the screen's fields and from gameInfo. The keys count only while the global devMode is set,
 * so a test sets it, starts a level of some kind and then presses. F9 is seen in DebugLevelMode,
 * the walk-through in the level name and designerIndex, and F4 in the count of finished levels.
 */
#include "ScreenFixture.h"

#include "hiddenobject/ISpyDefinitions.h"
#include "state/GameInfo.h"

#include <gmock/gmock.h>

namespace {

// Function keys arrive as negative codes, one lower for each key; F4 in the last test is -115 in
// the same run.
constexpr int kF8 = -119, kF9 = -120;

// Three levels whose files are missing: the walk-through's steps are seen
// in the level name and index alone.
class DevKeysTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Install("ISpyLevels.xml", "<LevelMap><level id='cave' path='ISpy/Levels/cave.xml'/>"
                                  "<level id='reef' path='ISpy/Levels/reef.xml'/>"
                                  "<level id='wreck' path='ISpy/Levels/wreck.xml'/></LevelMap>");
        // The field is created after the list is installed; the empty-list test likewise has to
        // call CreateField again for its own list to count.
        screen->CreateField();
        // -1 stands for no forced kind, and gameInfo outlives a test, so an earlier test's mode is
        // wiped here.
        gameInfo.setLocalInt("DebugLevelMode", -1);
    }
    void TearDown() override
    {
        // devMode is global as well; left on, it would let keys act in tests that expect them to
        // be dead.
        gameInfo.setGlobalBool("devMode", false);
        ScreenTest::TearDown();
    }

    // The code travels as decimal text, for characters too: '*' is sent as "42" and '/' as "47".
    void Press(int key) { screen->AcceptMessage(Message("KeyPress", std::to_string(key))); }
    int DebugLevelMode() { return gameInfo.getLocalInt("DebugLevelMode", -1); }
};

TEST_F(DevKeysTest, WithoutDeveloperModeTheKeysDoNothing)
{
    Start(ISpyLevelKind::Normal, 100, 0, 10);
    screen->levelName = "reef";
    // The cast makes every element an int; a braced list of mixed int and char would not compile
    // in a range-for.
    for (int key : {kF8, kF9, int('/'), -113, -114})
        Press(key);
    EXPECT_EQ(DebugLevelMode(), -1);
    EXPECT_EQ(screen->levelKind, ISpyLevelKind::Normal);
    EXPECT_EQ(screen->levelName, "reef");
    EXPECT_EQ(screen->designerIndex, -1);
    EXPECT_FALSE(screen->field->IsEditorOn());
}

TEST_F(DevKeysTest, F9StepsTheForcedKindByTheLevelsKind)
{
    gameInfo.setGlobalBool("devMode", true);
    const struct {
        int kind;
        int mode;
    } cases[] = {{ISpyLevelKind::Normal, 4}, {ISpyLevelKind::Silhouette, 5}, {ISpyLevelKind::Dark, 3},
                 {ISpyLevelKind::Diver, 2}, {ISpyLevelKind::GoldRush, 0}};
    for (const auto& c : cases) {
        Start(c.kind, 100, 0, 10);
        screen->levelName = "reef";
        // Reset before each press, so the mode that follows can come only from the kind of level
        // on the screen and not from the mode of the case before.
        gameInfo.setLocalInt("DebugLevelMode", -1);
        Press(kF9);
        EXPECT_EQ(DebugLevelMode(), c.mode) << "kind " << c.kind;
        EXPECT_EQ(screen->levelName, c.kind == ISpyLevelKind::GoldRush ? "" : "reef") << "kind " << c.kind;
    }
    // These kinds have no place in the cycle, so F9 leaves the mode at -1.
    for (int kind : {1, int(ISpyLevelKind::Designer)}) {
        Start(kind, 100, 0, 10);
        gameInfo.setLocalInt("DebugLevelMode", -1);
        Press(kF9);
        EXPECT_EQ(DebugLevelMode(), -1) << "kind " << kind;
    }
}

TEST_F(DevKeysTest, TheWalkThroughWrapsBothWays)
{
    gameInfo.setGlobalBool("devMode", true);
    Start(ISpyLevelKind::Normal, 100, 0, 10);
    screen->levelName = "wreck";
    Press(kF8);  // starts at the current level
    EXPECT_EQ(screen->levelKind, ISpyLevelKind::Designer);
    EXPECT_EQ(screen->designerIndex, 2);
    EXPECT_EQ(screen->field->levelKind, ISpyLevelKind::Designer);

    // No updates run between the presses, so the test itself puts the play state back to Playing
    // before each step.
    ISpyPlayState = ISpyPlayStates::Playing;
    // With three levels the index goes from 2 to 0 here, and the step back below takes it from 0
    // to 2.
    Press('*');  // last -> first
    EXPECT_EQ(screen->levelName, "cave");
    EXPECT_EQ(screen->designerIndex, 0);
    // Compared by address: the field points at the entry in the screen's own map and not at a
    // copy.
    EXPECT_EQ(screen->field->level, &screen->levels["cave"]);

    ISpyPlayState = ISpyPlayStates::Playing;
    Press('/');  // first -> last
    EXPECT_EQ(screen->levelName, "wreck");
    EXPECT_EQ(screen->designerIndex, 2);
    EXPECT_EQ(screen->finishedLevels, 0) << "the walk-through has no level end";
}

TEST_F(DevKeysTest, AWalkThroughOverAnEmptyListDoesNothing)
{
    Install("ISpyLevels.xml", "<LevelMap/>");
    screen->CreateField();
    gameInfo.setGlobalBool("devMode", true);
    Start(ISpyLevelKind::Normal, 100, 0, 10);
    // With no levels there is no index to start at or wrap to, so the field must be left without a
    // level.
    Press(kF8);
    EXPECT_EQ(screen->field->level, nullptr);
    EXPECT_EQ(screen->levelName, "");
}

TEST_F(DevKeysTest, F4EndsTheLevelAsWonUntilTheTimeOutWasHandled)
{
    gameInfo.setGlobalBool("devMode", true);
    Start(ISpyLevelKind::Normal, 100, 0, 10);
    Press(-115);
    EXPECT_EQ(screen->finishedLevels, 1);
    // Once the time-out was handled the level counts as over, and a second F4 must not count it
    // again.
    screen->timeOutHandled = true;
    Press(-115);
    EXPECT_EQ(screen->finishedLevels, 1);
}

}  // namespace
