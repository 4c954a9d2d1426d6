#include "ScreenFixture.h"

#include "core/math/Random.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "state/PlayerInfo.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Levels with a repeated id (the later wins), a count that is absent and one
// that is no number; variants with a repeated id (the first stays), one with
// "first" and "third" only and one without gold rush.
const char* const kLevelList =
    "<LevelMap>"
    "<level id='cave' path='old.xml' count='7'/>"
    "<level id='reef' path='ISpy/Levels/reef.xml' count='x' group='sea'/>"
    "<level id='cave' path='ISpy/Levels/cave.xml'/>"
    "<level id='wreck' path='ISpy/Levels/wreck.xml' soundFile='s.ogg'/>"
    "</LevelMap>"
    "<LevelVariant>"
    "<Level id='v1' first='cave' second='reef' goldrush='wreck'/>"
    "<Level id='v2' first='reef' second='wreck' goldrush='cave'/>"
    "<Level id='v1' first='wreck' second='wreck'/>"
    "<Level id='v3' first='wreck' third='cave'/>"
    "</LevelVariant>";

class LevelListTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Install("ISpyLevels.xml", kLevelList);
        Install("ISpyLevelPurchaseLists.xml", "<Level level='0' id='cave'><item id='lamp'/><item id='key'/></Level>"
                                              "<Level level='x' id='reef'/><Level id='wreck' level='3'/>");
        screen->CreateField();
        player->iSpyInfo->levelOrder = {"v1", "v2", "v3"};
        Core::SeedRand(11);
        log = std::make_unique<LogCapture>();  // after the fixture's own log
    }

    std::string Log() const { return log->Text(); }

    std::unique_ptr<LogCapture> log;
};

TEST_F(LevelListTest, TheListReadsLevelsVariantsOrderAndPurchaseLists)
{
    ASSERT_EQ(screen->levels.size(), 3u);
    EXPECT_EQ(screen->levels["cave"].path, "ISpy/Levels/cave.xml");
    EXPECT_EQ(screen->levels["cave"].count, 20);
    EXPECT_EQ(screen->levels["reef"].count, 0);
    EXPECT_EQ(screen->levels["reef"].group, "sea");
    EXPECT_EQ(screen->levels["wreck"].soundFile, "s.ogg");
    EXPECT_THAT(screen->levelOrder, ElementsAre(std::pair<const int, std::string>(0, "cave"),
                                                std::pair<const int, std::string>(1, "reef"),
                                                std::pair<const int, std::string>(2, "cave"),
                                                std::pair<const int, std::string>(3, "wreck")));
    ASSERT_EQ(screen->variants.size(), 3u);
    EXPECT_EQ(screen->variants["v1"].first, "cave");
    EXPECT_EQ(screen->variants["v1"].variantCount, 2);
    EXPECT_EQ(screen->variants["v3"].variantCount, 2);
    EXPECT_EQ(screen->variants["v3"].goldrush, "");
    const auto& lists = screen->field->purchaseLists;
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_THAT(lists[0].items, ElementsAre("lamp", "key"));
    EXPECT_EQ(lists[1].level, 0);
    EXPECT_EQ(lists[2].level, 3);
}

// The level of a kind by the player's passes through the order: special
// kinds of the first pass replay a won variant, gold rush plays the
// variant's gold-rush level, odd passes the second level, even ones the first.
TEST_F(LevelListTest, TheKindAndThePassesChooseTheLevel)
{
    struct Case {
        int passes, kind, levelNumber;
        const char* level;
    };
    gameInfo.CountLevelPlayed("v2");
    const Case cases[] = {
        {0, ISpyLevelKind::Normal, 0, "cave"},   {0, ISpyLevelKind::Normal, 2, "wreck"},
        {1, ISpyLevelKind::Normal, 0, "reef"},   {2, ISpyLevelKind::Normal, 0, "cave"},
        {0, ISpyLevelKind::Diver, 0, "reef"},    {0, ISpyLevelKind::GoldRush, 0, "cave"},
        {1, ISpyLevelKind::GoldRush, 0, "wreck"}, {1, ISpyLevelKind::Dark, 1, "wreck"},
        {2, ISpyLevelKind::GoldRush, 2, ""},
    };
    for (const Case& c : cases) {
        player->iSpyInfo->iter = c.passes;
        gameInfo.setLocalInt("LevelNumber", c.levelNumber);
        EXPECT_EQ(screen->ChooseLevelName(c.kind), c.level)
            << "pass " << c.passes << ", kind " << c.kind << ", number " << c.levelNumber;
        // A random replay leaves the player's position in the order.
        EXPECT_EQ(gameInfo.getLocalInt("LevelNumber", -1), c.levelNumber);
    }
    EXPECT_EQ(gameInfo.getLocalString("LevelName", ""), "v3");
}

// Random wins advance the number past the order: the next pass starts, the
// order is shuffled whole and nothing is logged as an error.
TEST_F(LevelListTest, ANumberPastTheOrderStartsTheNextPassQuietly)
{
    gameInfo.setLocalInt("LevelNumber", 5);
    const std::string level = screen->ChooseLevelName(ISpyLevelKind::Normal);
    EXPECT_EQ(player->iSpyInfo->iter, 1);
    EXPECT_EQ(gameInfo.getLocalInt("LevelNumber", -1), 0);
    EXPECT_EQ(level, screen->variants[player->iSpyInfo->levelOrder[0]].first);
    EXPECT_EQ(std::set<std::string>(player->iSpyInfo->levelOrder.begin(), player->iSpyInfo->levelOrder.end()),
              (std::set<std::string>{"v1", "v2", "v3"}));
    EXPECT_THAT(Log(), Not(HasSubstr("outside the level order")));
    EXPECT_THAT(Log(), Not(HasSubstr("ERROR")));
}

// Play counts are not saved: a first-pass special kind after a restart
// finds no won variant and the first level of the list loads.
TEST_F(LevelListTest, WithoutAWonVariantASpecialKindLoadsTheFirstLevel)
{
    EXPECT_EQ(screen->ChooseLevelName(ISpyLevelKind::Silhouette), "");
    EXPECT_THAT(Log(), HasSubstr("No hidden-object level won yet"));
    SetParameters(ISpyLevelKind::Silhouette, 60);
    screen->AcceptMessage(Message("Reload"));
    EXPECT_EQ(screen->field->level, &screen->levels["cave"]);
}

TEST_F(LevelListTest, AnEmptyListLoadsNothing)
{
    Install("ISpyLevels.xml", "<LevelMap/>");
    screen->CreateField();
    SetParameters(ISpyLevelKind::Normal, 60);
    screen->AcceptMessage(Message("Reload"));
    EXPECT_EQ(screen->field->level, nullptr);
    EXPECT_THAT(Log(), HasSubstr("no level in the level list"));
}

}  // namespace
