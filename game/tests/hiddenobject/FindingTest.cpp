// Finding items on the screen: the found-item procedure's sounds, money,
// speed bonus and level end, and the fine of a run of misses.
#include "ScreenFixture.h"

#include "core/math/Random.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyItem.h"
#include "match3fx/MoneyIncreasing.h"
#include "sprites/Sprite2D.h"
#include "state/Achievement.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FindingTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Start(ISpyLevelKind::Normal, 300, 0, 10);
        screen->field->settings.setFloat("SpeedRate", 3.9f);
        ISpyField::playSample = [this](const std::string& id) { samples.push_back(id); };
        Core::SeedRand(3);
    }
    void TearDown() override
    {
        ISpyField::playSample = [](const std::string&) {};
        ScreenTest::TearDown();
    }

    // A findable item worth 10 at the point, listed.
    std::shared_ptr<ISpyItem> Item(const IPoint& at, const std::string& group = "")
    {
        auto item = std::make_shared<ISpyItem>(std::make_shared<Sprite2D>("", FPoint(at)));
        item->displayName = "thing";
        item->group = group;
        item->hasGroup = !group.empty();
        item->money = 10;
        ISpyField& field = *screen->field;
        field.objects.push_back(item);
        field.items.push_back(item);
        field.allItems.push_back(item);
        field.listItems.push_back(item);
        return item;
    }

    std::string LastText() const
    {
        const auto& texts = screen->field->floatingTexts;
        return texts.empty() ? "" : texts.back()->GetText();
    }

    std::vector<std::string> samples;
};

TEST_F(FindingTest, AShellPlaysThreeSamplesAndPaysNothing)
{
    auto shell = Item(IPoint(100, 100), "shells");
    screen->field->FindItem(shell);
    EXPECT_THAT(samples, ElementsAre("ispy_item_click", "ispy_item_up_bubble", "ispy_shell_click"));
    EXPECT_TRUE(Money()->amounts.empty());
    EXPECT_EQ(ISpyField::foundCount, 0);
    EXPECT_EQ(gameInfo.GetStat("FoundShells"), 1);
    EXPECT_EQ(shell->state, ISpyItem::Collecting);
    EXPECT_EQ(GetPlayerAchievement(32) ? GetPlayerAchievement(32)->GetProgress() : 1, 1);
}

// A find within a second of the last pays the item, then the bonus, in one
// text; later finds and gold-rush finds pay the item alone.
TEST_F(FindingTest, AQuickFindPaysTheSpeedBonus)
{
    struct Case {
        int kind;
        float pause;  // seconds between the two finds
        std::vector<int> paid;
        const char* text;
    };
    const Case cases[] = {
        {ISpyLevelKind::Normal, 0.5f, {10, 10, 3}, "10 + 3 \n speed bonus!"},
        {ISpyLevelKind::Normal, 1.5f, {10, 10}, "10"},
        {ISpyLevelKind::GoldRush, 0.5f, {10, 10}, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " after " + std::to_string(c.pause));
        screen->field->Clear();
        screen->field->floatingTexts.clear();
        screen->field->speedBonusTimer = 0.0f;
        screen->field->levelKind = c.kind;
        Money()->amounts.clear();
        ISpyField::itemsToFind = 10;
        screen->field->FindItem(Item(IPoint(100, 100)));
        screen->field->Update(c.pause);
        screen->field->FindItem(Item(IPoint(300, 100)));
        EXPECT_EQ(Money()->amounts, c.paid);
        EXPECT_EQ(screen->field->floatingTexts.size(), 2u);
        EXPECT_EQ(LastText(), c.text);
    }
}

TEST_F(FindingTest, TheLastFindEndsTheLevel)
{
    ISpyField::itemsToFind = 2;
    screen->field->FindItem(Item(IPoint(100, 100)));
    EXPECT_LT(screen->endDelay, 0.0f);
    screen->field->FindItem(Item(IPoint(300, 100)));
    EXPECT_TRUE(screen->field->AreAllFound());
    EXPECT_EQ(screen->field->levelFinished, 1);
    EXPECT_FLOAT_EQ(screen->endDelay, 1.0f);  // "EndLevel" reached the screen
    EXPECT_EQ(gameInfo.GetStat("FoundObjects"), 2);
}

// Six wrong clicks: the first opens the run, the next five count; the
// sixth locks the field, says "MissClicking" and fines 5.
TEST_F(FindingTest, SixWrongClicksLockTheFieldAndFine)
{
    gameInfo.setGlobalBool("OptionsShowHints", true);
    LayerMessages();
    for (int click = 0; click < 6; ++click)
        screen->MouseDown(IPoint(500, 300));
    EXPECT_TRUE(screen->field->IsMissLocked());
    EXPECT_THAT(LayerMessages(), HasSubstr("ISpyTutorial/Helper/5"));  // the screen heard "MissClicking"
    EXPECT_EQ(Money()->amounts, std::vector<int>{-5});
    EXPECT_EQ(LastText(), "Fine \n -5$");
    EXPECT_EQ(std::count(samples.begin(), samples.end(), "ispy_wrong_click"), 6);
}

// Three finds within the window of achievement 35's stage (3 s at stage 1)
// advance it; without a staged achievement the window never opens.
TEST_F(FindingTest, ThreeQuickFindsAdvanceTheQuickFindAchievement)
{
    Xml::TiXmlDocument document;
    document.Parse(R"(<Achievement id="35" iconId="a" hasStage="1" intermediate="10" advanced="25" expert="50"/>)");
    player->achievements[35] = std::make_shared<Achievement>(35, document.RootElement());
    const int stage = player->achievements[35]->GetStage();
    ASSERT_GE(stage, 1);
    screen->field->Update(0.1f);  // the window opens from the stage
    EXPECT_FLOAT_EQ(screen->field->quickFindWindow, 4.0f - float(std::min(stage, 4)));
    for (int find = 0; find < 3; ++find) {
        screen->field->FindItem(Item(IPoint(100 + 100 * find, 100)));
        screen->field->Update(0.2f);
    }
    EXPECT_EQ(player->achievements[35]->GetProgress(), 1);
}

TEST_F(FindingTest, FindNextFindsTheFirstListedItemButShells)
{
    auto shell = Item(IPoint(100, 100), "shells");
    auto first = Item(IPoint(300, 100));
    auto second = Item(IPoint(500, 100));
    screen->field->FindNextListedItem();
    EXPECT_EQ(shell->state, ISpyItem::ToFind);
    EXPECT_EQ(first->state, ISpyItem::Collecting);
    EXPECT_EQ(second->state, ISpyItem::ToFind);
}

}  // namespace

namespace {

TEST_F(FindingTest, ThePlusKeyFindsTheNextItemOnlyInDeveloperModeWithTheEditorOff)
{
    auto shell = Item(IPoint(100, 100), "shells");
    auto first = Item(IPoint(300, 100));
    const auto pressPlus = [this] { screen->AcceptMessage(Message("KeyPress", "43")); };
    pressPlus();
    EXPECT_EQ(first->state, ISpyItem::ToFind) << "without developer mode";
    gameInfo.setGlobalBool("devMode", true);
    screen->field->SetEditorOn(true);
    pressPlus();
    EXPECT_EQ(first->state, ISpyItem::ToFind) << "with the editor on";
    screen->field->SetEditorOn(false);
    pressPlus();
    EXPECT_EQ(shell->state, ISpyItem::ToFind);
    EXPECT_EQ(first->state, ISpyItem::Collecting);
    gameInfo.setGlobalBool("devMode", false);
}

}  // namespace
