// The bonus-levels screen: its pages of icons and page buttons, the unlock
// rule and star total, the page slide and what waits for it, the money it
// pays and the level a press starts.
#include "popups/BonusIcons.h"
#include "popups/Bonuses.h"

#include "../state/GameStateFixture.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/TextTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "widgets/FlyText.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets up a player, two level files and plain coloured textures, and leaves building the panel to
// Make, because the tests need different level counts. Messages go straight to the panel; Run
// moves its time on.
class BonusesTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        ResetGameState();
        // The slide progress is shared by the whole program and 1 means at rest. A slide left half
        // done by another test would make the panel refuse paging and presses.
        BonusListShared::listProgress = 1.0f;
        icon = WidgetTest::FreshId("BonusIcon");
        // Blue for the icon, grey for the page and empty star, yellow for the earned star: the
        // drawing test tells them apart by colour alone.
        WidgetTest::DeclareTexture(icon, WidgetTest::Picture(128, 128, [](int, int) { return 0xFF3060C0u; }));
        page = WidgetTest::FreshId("BonusPage");
        WidgetTest::DeclareTexture(page, WidgetTest::Picture(20, 20, [](int, int) { return 0xFFC0C0C0u; }));
        earned = WidgetTest::FreshId("BonusEarned");
        WidgetTest::DeclareTexture(earned, WidgetTest::Picture(20, 20, [](int, int) { return 0xFFFFD020u; }));
        inFolder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        std::filesystem::create_directories(dir.File("Match3Levels"));
        // Only levels 1 and 2 get a file, so level 3 can be unlocked and still have nothing to
        // load.
        for (const char* level : {"bonus_st001", "bonus_st002"})
            TestSupport::WriteWholeFile(dir.File(std::string("Match3Levels/") + level + ".xml"), "<level/>");
        TestSupport::WriteWholeFile(dir.File("TankMatch3Settings.xml"),
                                    "<s><info name='BonusMoneyPanel' x='120' y='730'>"
                                    "<background textureId='" + page + "' x='0' y='0'/></info></s>");
        // The settings file has to be written by now, since this reads the descriptions.
        gameInfo.LoadDescriptionInfo();
        player = std::make_shared<PlayerInfo>("Reef");
        player->AddTankInfo();
        // The player must be active before Make runs, as building the panel already grows and
        // reads the player's list of bonus levels.
        GameInfoTestAccess::Activate("Ann", player);
    }
    void TearDown() override
    {
        // The panel goes first, so whatever it may still queue is drained with the rest and does
        // not reach the next test.
        panel.reset();
        Message drained;
        while (Core::messageManager.TakeMessage(drained)) {
        }
        BonusListShared::listProgress = 1.0f;
        // Leaves the temporary folder before the dir member deletes it.
        inFolder.reset();
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }
    // Builds a new panel for the given number of levels and destroys the one before, so references
    // and icon pointers from an earlier call are dead afterwards.
    Bonuses& Make(int levels)
    {
        // Set before the construction, which makes one icon for each level of this count.
        gameInfo.setGlobalInt("ConutBonusLevels", levels);
        // Three row templates, 150 apart from the top down: y is 450, 300 and 150 for rows 1 to 3.
        std::string rows;
        for (int row = 1; row <= 3; ++row)
            rows += "<icon_button_" + std::to_string(row) + " move_command='MoveList'><position x='150' y='" +
                    std::to_string(600 - 150 * row) + "'/><state normal='" + icon + "' active='" + icon +
                    "' pressed='" + icon + "'/></icon_button_" + std::to_string(row) + ">";
        TiXmlDocument document;
        document.Parse(("<Bonuses name='Bonuses' icon_font='BonusFont'><text_stars x='512' y='700'/>"
                        "<star_info x='20' y='10' id_active='" + earned + "' id_normal='" + page + "' step_x='30'/>" +
                        rows + "<page_button><position x='0' y='40'/><state on='" + page + "' off='" + page +
                        "'/></page_button></Bonuses>")
                           .c_str());
        panel = std::make_unique<Bonuses>("Bonuses", *document.RootElement());
        return *panel;
    }
    // The icons in the order of the panel's children, which is level order, so level n is at index
    // n - 1. The panel keeps ownership.
    std::vector<BonusContentIcon*> Icons() const
    {
        std::vector<BonusContentIcon*> icons;
        for (const auto& child : panel->GetChildren())
            if (auto* level = dynamic_cast<BonusContentIcon*>(child.get()))
                icons.push_back(level);
        return icons;
    }
    std::vector<BonusCheckButton*> PageButtons() const
    {
        std::vector<BonusCheckButton*> buttons;
        for (const auto& child : panel->GetChildren())
            if (auto* button = dynamic_cast<BonusCheckButton*>(child.get()))
                buttons.push_back(button);
        return buttons;
    }
    std::vector<int> EnabledLevels() const
    {
        std::vector<int> levels;
        for (BonusContentIcon* level : Icons())
            if (level->IsEnabled())
                levels.push_back(level->GetLevelNumber());
        return levels;
    }
    // Cuts the time into frames of 0.1. Tests that want a finished slide run 1.1 seconds, a frame
    // more than the slide lasts.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.1f)
            panel->UpdateWithChildren(0.1f);
    }

    // Declared ahead of the folder switch and the panel: members are destroyed in reverse, so the
    // folder outlives what uses it.
    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> inFolder;
    std::string icon, page, earned;
    std::shared_ptr<PlayerInfo> player;
    std::unique_ptr<Bonuses> panel;
};

TEST_F(BonusesTest, PagesOfFifteenIconsWithCentredPageButtons)
{
    struct Case {
        int levels, pages, firstButtonX, iconsOnLastPage;
    };
    // Fifteen icons fill a page: 100 levels make six full pages and a seventh with 10. Each added
    // page moves the first button 13 to the left, half the step of 26: 503 for one page, 477 for
    // three, 425 for seven.
    for (const Case& c : {Case{45, 3, 477, 15}, Case{100, 7, 425, 10}, Case{1, 1, 503, 1}}) {
        Bonuses& bonuses = Make(c.levels);
        EXPECT_EQ(bonuses.GetLastPage(), c.pages - 1) << c.levels;
        const std::vector<BonusCheckButton*> buttons = PageButtons();
        ASSERT_EQ(int(buttons.size()), c.pages) << c.levels;
        for (int k = 0; k < c.pages; ++k) {
            EXPECT_EQ(buttons[std::size_t(k)]->GetName(), "Page_" + std::to_string(k));
            EXPECT_EQ(buttons[std::size_t(k)]->position.x, c.firstButtonX + 26 * k);
            EXPECT_EQ(buttons[std::size_t(k)]->checked, k == 0);
        }
        const std::vector<BonusContentIcon*> icons = Icons();
        ASSERT_EQ(int(icons.size()), c.levels);
        int onLastPage = 0;
        // A page is 960 wide and its first column is at 150, so the last of seven pages begins at
        // 150 + 5760 = 5910.
        for (BonusContentIcon* level : icons)
            onLastPage += level->position.x >= 150 + 960 * (c.pages - 1) ? 1 : 0;
        EXPECT_EQ(onLastPage, c.iconsOnLastPage) << c.levels;
    }
    // Level 22: page 1, row (21 mod 15) div 5 = 1, column 1.
    Make(45);
    BonusContentIcon* level22 = Icons()[21];
    EXPECT_EQ(level22->GetName(), "BonusLevel_22");
    // Page 1 adds 960 and column 1 adds 160 to the x of 150; the second row template gives y = 600
    // - 300.
    EXPECT_EQ(level22->position, IPoint(150 + 960 + 160, 300));
}

TEST_F(BonusesTest, StarsUnlockTheNextLevelAndAddUp)
{
    Make(45);
    EXPECT_EQ(EnabledLevels(), std::vector<int>{1}) << "a new player plays level 1 alone";
    // Three stars can be earned in each level: 45 * 3 = 135.
    EXPECT_EQ(panel->GetStarText(), "0/135");
    EXPECT_EQ(player->bonusLevels.size(), 46u) << "the list grows to the level count + 1 before it is read";

    // The entry's index is the level number. Levels 2 to 4 have no stars, yet they open too: the
    // highest level with a star decides, and the one after it is the last to open.
    player->bonusLevels[5].stars = 2;
    // The stars were written straight into the player, so the panel has to be told to work out
    // locks and total again.
    panel->AcceptMessage(Message("CalculateBonusInfo"));
    EXPECT_EQ(EnabledLevels(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(panel->GetStarText(), "2/135");
}

TEST_F(BonusesTest, AnUnlockedIconShowsItsStarsALockedOneOnlyItsFace)
{
    Make(45);
    player->bonusLevels[1].stars = 2;
    panel->AcceptMessage(Message("CalculateBonusInfo"));
    BeginFrame();
    panel->DrawWithChildren();
    EndFrame();
    // Level 1 at (150, 450): stars from (20, 10), 30 apart; level 2 (unlocked,
    // no stars) 160 to the right; level 3 locked beyond it.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(150 + 30, 450 + 20), 0xFFFFD020u, 8)) << "the first star earned";
    // The second star covers x from 150 + 20 + 30 = 200 to 220 and y from 460 to 480; the pixel
    // read is its middle.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(150 + 60, 450 + 20), 0xFFFFD020u, 8)) << "the second";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(150 + 90, 450 + 20), 0xFFC0C0C0u, 8)) << "the third empty";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(310 + 30, 450 + 20), 0xFFC0C0C0u, 8));
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(470 + 30, 450 + 20), 0xFF3060C0u, 8)) << "a locked icon has no stars";
}

TEST_F(BonusesTest, ACountLoweredSinceConstructionReadsNoEntryPastTheList)
{
    Make(45);
    // Now 45 icons stand against a count of 10. The list grows to 11 entries only, so icons 11 to
    // 45 have none and the recount must leave them out.
    player->bonusLevels.clear();
    gameInfo.setGlobalInt("ConutBonusLevels", 10);
    panel->AcceptMessage(Message("CalculateBonusInfo"));
    EXPECT_EQ(player->bonusLevels.size(), 11u);
    EXPECT_EQ(panel->GetTotalStars(), 0);
}

TEST_F(BonusesTest, PagesSlideForASecondAndWaitForTheSlide)
{
    Make(45);
    BonusContentIcon* first = Icons()[0];
    // The page number changes at once and the progress drops to 0; the icons follow in the
    // updates.
    panel->AcceptMessage(Message("Next", "press"));
    EXPECT_EQ(panel->GetCurrentPage(), 1);
    EXPECT_FLOAT_EQ(BonusListShared::listProgress, 0.0f);
    panel->AcceptMessage(Message("Next", "press"));
    // The wheel reports false when it is refused, while the two messages are simply ignored.
    EXPECT_FALSE(panel->MouseWheel(1));
    panel->AcceptMessage(Message("Page_2", "On"));
    EXPECT_EQ(panel->GetCurrentPage(), 1) << "paging waits while the list slides";

    Run(0.5f);
    EXPECT_GT(first->position.x, 150 - 960);
    EXPECT_LT(first->position.x, 150);
    Run(0.6f);
    EXPECT_EQ(first->position.x, 150 - 960);
    EXPECT_TRUE(PageButtons()[1]->checked);
    EXPECT_FALSE(PageButtons()[0]->checked);

    EXPECT_TRUE(panel->MouseWheel(1));
    EXPECT_EQ(panel->GetCurrentPage(), 2);
    Run(1.1f);
    panel->AcceptMessage(Message("Next", "press"));
    EXPECT_EQ(panel->GetCurrentPage(), 2) << "the last page stays";
    // Lets the list come to rest, so the next step holds whether or not the refused press started
    // a slide.
    Run(1.1f);
    // A page button can skip pages: the first icon travels from 150 - 1920 back to 150 in a single
    // slide.
    panel->AcceptMessage(Message("Page_0", "On"));
    EXPECT_EQ(panel->GetCurrentPage(), 0);
    Run(1.1f);
    EXPECT_EQ(first->position.x, 150);
    panel->AcceptMessage(Message("Prev", "press"));
    EXPECT_EQ(panel->GetCurrentPage(), 0);
}

TEST_F(BonusesTest, MoneyHandedOverFliesInAndIsPaidOnceWithinTheLimit)
{
    Make(45);
    player->setInt("Money", 1000);
    Message show("OnShowBonuses");
    show.getVariables().setInt("Money", 500);
    panel->AcceptMessage(show);
    EXPECT_EQ(player->getInt("Money", 0), 1500);
    ASSERT_EQ(panel->GetMoneyPanel().GetFlyTexts().size(), 1u);
    EXPECT_FLOAT_EQ(panel->GetMoneyPanel().GetFlyTexts()[0]->GetStartDelay(), 0.5f);

    panel->AcceptMessage(Message("OnShowBonuses"));
    EXPECT_EQ(player->getInt("Money", 0), 1500) << "no money without \"Money\"";

    player->setInt("Money", 9999800);
    // The same message pays again when it is sent again. 9999800 + 500 would be 10000300, so the
    // sum is cut to the limit of 10000000.
    panel->AcceptMessage(show);
    EXPECT_EQ(player->getInt("Money", 0), 10000000);
}

TEST_F(BonusesTest, APressStartsTheLevelItsFileOrTheFirst)
{
    Make(45);
    // One star in level 2 opens level 3, so the second case fails for want of a file and not
    // because of a lock.
    player->bonusLevels[2].stars = 1;
    panel->AcceptMessage(Message("CalculateBonusInfo"));
    struct Case {
        const char* icon;
        int level;
        const char* id;
    };
    // Level 2 has its file. Level 3 has none and level 99 is beyond the 45 levels, so both fall
    // back to level 1 with its number and its id.
    for (const Case& c : {Case{"BonusLevel_2", 2, "bonus_st002"}, Case{"BonusLevel_3", 1, "bonus_st001"},
                          Case{"BonusLevel_99", 1, "bonus_st001"}}) {
        panel->AcceptMessage(Message(c.icon, "press"));
        EXPECT_EQ(gameInfo.getLocalInt("BonusLevel", -1), c.level) << c.icon;
        EXPECT_EQ(gameInfo.getLocalString("BonusLevelId", ""), c.id) << c.icon;
    }
    // The id is wiped first, so that the check below notices if the press writes it.
    gameInfo.setLocalString("BonusLevelId", "");
    panel->AcceptMessage(Message("Next", "press"));
    panel->AcceptMessage(Message("BonusLevel_2", "press"));
    EXPECT_EQ(gameInfo.getLocalString("BonusLevelId", ""), "") << "no start while the list slides";
}

TEST_F(BonusesTest, ALockedIconTakesThePressWithoutAnnouncingIt)
{
    Make(45);
    BonusContentIcon* locked = Icons()[4];
    ASSERT_FALSE(locked->IsEnabled());
    const IPoint inside = locked->position + IPoint(60, 60);
    // A locked icon still claims the press, so it does not pass to something beneath; what it
    // leaves out is the message.
    EXPECT_TRUE(locked->MouseDown(inside));
    locked->MouseUp(inside);
    Message message;
    while (Core::messageManager.TakeMessage(message))
        EXPECT_NE(message.getPublisher(), "BonusLevel_5") << message.getData();
    // Icons stand 160 apart, so 400 to the left is well outside this one and the press is not
    // claimed.
    EXPECT_FALSE(locked->MouseDown(locked->position + IPoint(-400, 0)));
}

TEST_F(BonusesTest, TheShownPageButtonCannotBeSwitchedOff)
{
    Make(45);
    BonusCheckButton* shown = PageButtons()[0];
    BonusCheckButton* other = PageButtons()[1];
    // The offset of 10 is the middle of the 20 x 20 button, so the refusal comes from its being
    // checked and not from a missed hit.
    EXPECT_FALSE(shown->MouseDown(shown->position + IPoint(10, 10)));
    EXPECT_TRUE(shown->checked);
    EXPECT_TRUE(other->MouseDown(other->position + IPoint(10, 10)));
    EXPECT_TRUE(other->checked);
}

}  // namespace
