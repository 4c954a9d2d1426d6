// A trophy's notice told on the screen before a scene (the tank's rank
// trophy, shown as the player presses Play) takes its leave as the scene
// starts, instead of covering its start; one told during the scene stays.
#include "ScreenFixture.h"

#include "render/text/TText.h"
#include "state/AchievementPopups.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SceneStartNoticesTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Install("Achievments_Settings.xml", "<root><AchievementPopup totalTime='6' appearanceTime='0.4'/></root>");
    }
    void TearDown() override
    {
        achievementPopups.Clear();
        ScreenTest::TearDown();
    }

    static void Tell() { achievementPopups.Show(std::make_shared<TText>("High Rank won!", ""), "", ""); }
    static bool NoticeShown() { return achievementPopups.GetFront() || achievementPopups.GetCurrent(); }
    void RunFor(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.1f)
            screen->Update(0.1f);
    }
};

TEST_F(SceneStartNoticesTest, ANoticeFromBeforeTheSceneLeavesAsItStartsAndOneDuringItStays)
{
    Tell();
    achievementPopups.Update(1.0f);  // on screen for a second before Play
    ASSERT_TRUE(NoticeShown());
    Start(0, 60, 0, 10);
    RunFor(0.6f);
    EXPECT_FALSE(NoticeShown()) << "the notice has left within its leaving time";

    Tell();
    RunFor(2.0f);
    EXPECT_TRUE(NoticeShown()) << "a notice of the scene's own stays its time";
}

}  // namespace
