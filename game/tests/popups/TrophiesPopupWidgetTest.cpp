// The trophies popup: word forms and duration texts, the favourite chip, the
// scrolling of the achievements (wheel, track, thumb), the page buttons with
// their counters, the page rendered into its target in the update, and the
// order in which the tabs are drawn.
#include "../state/GameStateFixture.h"
#include "../widgets/PopupTestSupport.h"

#include "fixtures/RecordingDeviceScope.h"
#include "popups/TrophiesPopupWidget.h"
#include "render/Target.h"
#include "state/Achievement.h"
#include "widgets/Popup.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

using WidgetTest::PopupTest;

// The form is a number from 1 to 3. English takes form 1 for exactly 1, so 21 is already form 2.
// Russian goes by the last digit, but 11 to 14 are exceptions: 21 and 101 take form 1, while 11,
// 12, 111 and 112 take form 3. German stands for a language without a rule of its own and gets
// form 2 even for 1.
TEST(TrophiesWordForm, FollowsTheLanguage)
{
    const struct {
        const char* language;
        std::vector<int> counts;
        int form;
    } cases[] = {
        {"English", {1}, 1},
        {"English", {0, 2, 21}, 2},
        {"Russian", {1, 21, 101}, 1},
        {"Russian", {2, 3, 4, 22}, 2},
        {"Russian", {0, 5, 10, 11, 12, 14, 19, 20, 25, 111, 112}, 3},
        {"German", {1, 2, 5}, 2},
    };
    for (const auto& c : cases)
        for (int n : c.counts)
            EXPECT_EQ(TrophiesPopupWidget::WordForm(n, c.language), c.form) << c.language << " " << n;
}

// Counters that are all 0 still give a type, 15, so the result alone does not tell whether a chip
// was ever matched; the popup has to find that out separately to show "?". With 3 at both 2 and 5
// the later type wins, until a 4 at type 0 beats them outright.
TEST(TrophiesFavouriteChip, TheLargestCounterALaterTypeWinningTies)
{
    std::array<int, TrophiesPopupWidget::kChipTypes> counters{};
    EXPECT_EQ(TrophiesPopupWidget::FavouriteChipType(counters), 15) << "all 0";
    counters[2] = 3;
    counters[5] = 3;
    EXPECT_EQ(TrophiesPopupWidget::FavouriteChipType(counters), 5);
    counters[0] = 4;
    EXPECT_EQ(TrophiesPopupWidget::FavouriteChipType(counters), 0);
}

// The arguments are scroll, track length, number of rows and row margin. Rows beyond five are
// scrolled in proportion to the thumb: (9 - 5) * 120 * 100 / 100 = 480. For the last case (6 - 5)
// * 4 * 1 / 8 = 0.5, which gives 1. A track length of 0 has to be caught before the division.
TEST(TrophiesRowsOffset, ScrollsOnlyWhatDoesNotFit)
{
    EXPECT_EQ(TrophiesPopupWidget::RowsOffset(100, 100, 5, 120.0f), 0) << "five rows never scroll";
    EXPECT_EQ(TrophiesPopupWidget::RowsOffset(40, 0, 9, 120.0f), 0) << "a track without length";
    EXPECT_EQ(TrophiesPopupWidget::RowsOffset(100, 100, 9, 120.0f), 480);
    EXPECT_EQ(TrophiesPopupWidget::RowsOffset(1, 8, 6, 4.0f), 1) << "0.5 rounds away from zero";
}

// A device, texts for the words of durations and the achievements, the
// popup "TrophiesPopup" with a track of length 100 at (800, 100) and four
// statistics rows 40 high, and a player "Ann" with achievements.
class TrophiesPopupTest : public PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        ResetGameState();
        // Each text is its word followed by the form number, so "Minute2" in an expected value
        // shows that form 2 was chosen.
        for (const char* word : {"Day", "Hour", "Minute"})
            for (int form = 1; form <= 3; ++form)
                Core::resourceManager.SetText(std::string(word) + "_Form" + std::to_string(form),
                                              new TText(std::string(word) + std::to_string(form), ""));
        WritePopups("<TrophiesPopup x=\"100\" y=\"50\"><background textureId=\"PopupBack\"/>"
                    "<AchievementsList x=\"140\" y=\"660\"/>"
                    "<Achievements><Achievement x=\"60\" y=\"100\" margin=\"120\"/>"
                    "<ScrollBack x=\"800\" y=\"100\" begin=\"10\" height=\"100\"/>"
                    "<ButtonBack x=\"10\" y=\"300\"/></Achievements>"
                    "<Statistics><Entry height=\"40\" descX=\"20\" valueX=\"500\" font=\"PopupMono\"/>"
                    "<ButtonBack x=\"200\" y=\"300\"/>"
                    "<Stat name=\"TotalGameTime\" textId=\"PopupTitle\"/>"
                    "<Stat name=\"MoneyEarned\" textId=\"PopupTitle\"/>"
                    "<Stat name=\"FavouriteChip\" textId=\"PopupTitle\"/>"
                    "<Stat name=\"Levels\" textId=\"PopupTitle\"/></Statistics></TrophiesPopup>");
        auto player = std::make_shared<PlayerInfo>("Reef");
        GameInfoTestAccess::Activate("Ann", player);
        Xml::TiXmlElement element("TrophiesPopupWidget");
        popup = std::make_unique<TrophiesPopupWidget>("TrophiesPopupWidget", element);
    }
    void TearDown() override
    {
        // The popup is destroyed first, while the game state and the base fixture it was built on
        // still stand.
        popup.reset();
        ResetGameState();
        PopupTest::TearDown();
    }
    // Puts the achievements under the keys 1 to count in the active player, so SetUp must have
    // activated one. More than five are needed before the list has anything to scroll.
    void AddAchievements(int count)
    {
        for (int number = 1; number <= count; ++number) {
            Xml::TiXmlElement record("Achievement");
            record.SetAttribute("iconId", "AchievementCup");
            record.SetAttribute("intermediate", 5);
            gameInfo.GetActivePlayerInfo()->achievements[number] = std::make_shared<Achievement>(number, &record);
        }
    }
    // Sends the request and checks that the popup opened. A failed ASSERT leaves only this helper,
    // so the test that called it carries on. To open a second time, the tests first send
    // SetInactive from PopupGroupLayer.
    void Open()
    {
        Message init("TrophiesPopupLayer", "Init");
        init.getVariables().setString("name", "TrophiesPopup");
        init.getVariables().setString("callingLayerName", "TankLayer");
        init.getVariables().setString("callingWidgetName", "TankWidget");
        popup->AcceptMessage(init);
        ASSERT_TRUE(popup->IsActive());
    }
    std::string Value(const std::string& name) const
    {
        for (const auto& entry : popup->GetStatEntries())
            if (entry->name == name)
                return entry->value;
        return "<none>";
    }

    std::unique_ptr<TrophiesPopupWidget> popup;
};

TEST_F(TrophiesPopupTest, DurationsWriteTheMinutesAlwaysAndDaysAndHoursWhenNotZero)
{
    // 90061 seconds are 86400 + 3600 + 60 + 1, and the odd second is dropped. Likewise 3599 gives
    // 59 minutes rather than a rounded hour.
    EXPECT_EQ(TrophiesPopupWidget::DurationText(90061, "English"), "1 Day1, 1 Hour1, 1 Minute1");
    EXPECT_EQ(TrophiesPopupWidget::DurationText(3599, "English"), "59 Minute2");
    EXPECT_EQ(TrophiesPopupWidget::DurationText(59, "English"), "0 Minute2");
    // No hours are left between the days and the minutes, so that part goes together with its
    // comma. The Russian rule picks form 2 for 2 and form 3 for 5.
    EXPECT_EQ(TrophiesPopupWidget::DurationText(2 * 86400 + 5 * 60, "Russian"), "2 Day2, 5 Minute3");
    EXPECT_EQ(TrophiesPopupWidget::DurationText(-30, "English"), "0 Minute2") << "a damaged counter";
}

TEST_F(TrophiesPopupTest, StatisticsValuesAndTheFavouriteChip)
{
    gameInfo.IncreaseStat("TotalGameTime", 3660);
    gameInfo.IncreaseStat("MoneyEarned", 1234);
    gameInfo.IncreaseStat("Levels", 7);
    {
        // The capture is limited to this block, so the second one below sees only what the next
        // opening logs.
        LogCapture log;
        Open();
        EXPECT_EQ(Value("FavouriteChip"), "?");
        EXPECT_EQ(popup->GetChipAnimation(), nullptr);
        EXPECT_EQ(log.Text().find("ChipAnimation"), std::string::npos)
            << "a player who matched no chip asks for no chip's animation";
    }
    EXPECT_EQ(Value("TotalGameTime"), "1 Hour1, 1 Minute1");
    EXPECT_EQ(Value("MoneyEarned"), "1234");
    EXPECT_EQ(Value("Levels"), "7");
    ASSERT_EQ(popup->GetStatEntries().size(), 4u);
    EXPECT_EQ(popup->GetStatEntries()[0]->description->GetPlainText(), "Title");

    // Types 2 and 5 tie at 3, so type 5 is the favourite. The popup is closed and opened again to
    // take in the new counters.
    gameInfo.IncreaseStat("ChipType2", 3);
    gameInfo.IncreaseStat("ChipType5", 3);
    popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    {
        LogCapture log;
        Open();
        // The value is empty rather than "?" because a matched chip is shown by its animation, not
        // by text.
        EXPECT_EQ(Value("FavouriteChip"), "") << "type 5 has a counter";
        EXPECT_NE(log.Text().find("Resource not found. id=ChipAnimation5"), std::string::npos)
            << "its missing animation is logged";
    }
    for (int i = 0; i < 20; ++i)
        popup->Update(0.5f);  // the chip's missing animation is never touched

    // In this mode the entry reads the statistic named FavouriteChip. The test never raised it, so
    // it is 0 although two chip types have counters.
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    Open();
    EXPECT_EQ(Value("FavouriteChip"), "0") << "the hidden-object mode shows the counter itself";
}

// A negative step moves the thumb forward and a positive one back. The scroll is held between 0
// and the track length: from 12, five steps give 12 + 60 = 72, three more would give 108 and stop
// at 100, and nine back would give -8 and stop at 0. The turns build on one another, so their
// order matters. No achievements were added, and the thumb moves all the same.
TEST_F(TrophiesPopupTest, TheWheelMovesTheThumbByTwelveWithinTheTrack)
{
    Open();
    ASSERT_EQ(popup->GetTrackLength(), 100);
    const struct {
        int steps;
        int scroll;
    } turns[] = {{1, 0}, {-1, 12}, {-5, 72}, {-3, 100}, {1, 88}, {-1, 100}, {9, 0}};
    for (const auto& turn : turns) {
        popup->MouseWheel(turn.steps);
        EXPECT_EQ(popup->GetScroll(), turn.scroll) << turn.steps;
    }
}

TEST_F(TrophiesPopupTest, APressOnTheTrackStripStartsADrag)
{
    AddAchievements(9);
    Open();
    // The strip takes presses from x 802 to 816, both included; 801 and 817 are just outside. The
    // popup itself stands at x 100, so the track's x is not counted from the popup's corner.
    const struct {
        int dx;
        bool drags;
    } presses[] = {{1, false}, {2, true}, {16, true}, {17, false}};
    for (const auto& press : presses) {
        const IPoint point(800 + press.dx, 100 + 300);
        EXPECT_EQ(popup->MouseDown(point), press.drags) << press.dx;
        EXPECT_EQ(popup->IsDragging(), press.drags) << press.dx;
        // The cursor is asked for before MouseUp, while the drag is still on.
        EXPECT_EQ(popup->GetCursorState(point), press.drags ? 1 : 0) << press.dx;
        popup->MouseUp(point);
        EXPECT_FALSE(popup->IsDragging());
    }
    popup->AcceptMessage(Message("Statistics", "up"));
    // The same place, 8 pixels into the strip, would start a drag on the achievements page.
    EXPECT_FALSE(popup->MouseDown(IPoint(808, 400))) << "the statistics page has no track";
}

TEST_F(TrophiesPopupTest, ThePageButtonsSwitchPagesCountAndTheTargetIsRenderedInTheUpdate)
{
    // Set before Open, because the opening itself is counted.
    gameInfo.SetNeedStat(true);
    Open();
    DataStore& counters = playerStatistics.GetValues();
    EXPECT_EQ(counters.getInt("Show_TrophyWidget:Achievements", 0), 1);
    EXPECT_EQ(popup->GetListTarget(), nullptr);
    popup->Update(0.1f);
    ASSERT_NE(popup->GetListTarget(), nullptr) << "made on demand in the update";
    EXPECT_EQ(popup->GetListTarget()->width, TrophiesPopupWidget::kTargetWidth);
    EXPECT_EQ(popup->GetListTarget()->height, TrophiesPopupWidget::kTargetHeight);
    // Release drops the target, and Upload makes it again at once, without waiting for an Update.
    popup->AcceptMessage(Message("Release"));
    EXPECT_EQ(popup->GetListTarget(), nullptr);
    popup->AcceptMessage(Message("Upload"));
    EXPECT_NE(popup->GetListTarget(), nullptr);

    // The button of the page being shown is the inactive one, so the two buttons swap states with
    // the page.
    EXPECT_EQ(popup->GetPageButton(0).GetState(), Button::kInactive);
    popup->AcceptMessage(Message("Statistics", "up"));
    EXPECT_EQ(popup->GetPage(), 1);
    EXPECT_EQ(popup->GetPageButton(1).GetState(), Button::kInactive);
    EXPECT_NE(popup->GetPageButton(0).GetState(), Button::kInactive);
    EXPECT_EQ(counters.getInt("ButtonClick_Statistics", 0), 1);

    popup->AcceptMessage(Message("TrophiesPopupOk", "up"));
    popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    Open();
    EXPECT_EQ(popup->GetPage(), 1) << "the page survives closing";
    // The page was shown twice but counted once: opening the popup counts a show, while a click on
    // a page button counts only its ButtonClick entry.
    EXPECT_EQ(counters.getInt("Show_TrophyWidget:Statistics", 0), 1);
    popup->AcceptMessage(Message("Achievements", "up"));
    EXPECT_EQ(popup->GetPage(), 0);
    EXPECT_EQ(counters.getInt("ButtonClick_Achievements", 0), 1);
}

// The y of each recorded rectangle in the colour, in call order.
std::vector<int> RectanglesIn(const std::vector<std::string>& calls, const std::string& colour)
{
    std::vector<int> ys;
    for (const std::string& call : calls) {
        if (call.find(colour) == std::string::npos)
            continue;
        // "DrawQuadAltUV([x y z], ...": the first corner's y.
        std::istringstream corner(call.substr(call.find("([") + 2));
        float x = 0.0f, y = 0.0f;
        corner >> x >> y;
        ys.push_back(int(y));
    }
    return ys;
}

TEST_F(TrophiesPopupTest, StatisticsRowsRunDownFromTheTopWithStripsOnEvenRows)
{
    Open();
    popup->AcceptMessage(Message("Statistics", "up"));
    // The recording starts after the popup is open and switched, so it holds only what RenderPage
    // draws.
    RecordingDeviceScope recording;
    popup->RenderPage();
    popup->AcceptMessage(Message("Release"));  // the target belongs to the recording device
    const std::vector<std::string> quads = recording.Calls({"DrawQuad"});
    // Rows of 40 from 589 down: strips on rows 0 and 2 at y 549 and 469.
    const std::vector<int> strips = RectanglesIn(quads, "0x32BAF6FA");
    EXPECT_EQ(strips, (std::vector<int>{549, 469}));
    // The lines come in pairs that fit the strips, one at the strip's y + 39 and one at its y: 588
    // and 549, then 508 and 469.
    const std::vector<int> lines = RectanglesIn(quads, "0x3264E0EE");
    EXPECT_EQ(lines, (std::vector<int>{588, 549, 508, 469}));
    // One begin and one end: the device must not be left drawing into the target.
    EXPECT_EQ(recording.device.Count("BeginRenderToTarget"), 1);
    EXPECT_EQ(recording.device.Count("EndRenderToTarget"), 1);
}

TEST_F(TrophiesPopupTest, TheOtherPagesTabIsDrawnFirstAndTinted)
{
    Open();
    // The updates render the page into its target before the recording starts, so Draw only has to
    // show the finished picture.
    for (int i = 0; i < 10; ++i)
        popup->Update(0.1f);
    RecordingDeviceScope recording;
    popup->Draw();
    popup->AcceptMessage(Message("Release"));
    const std::vector<std::string> quads = recording.Calls({"DrawQuad"});
    // An ASSERT, because the checks below index up to quads[4] and must not run on a shorter list.
    ASSERT_GE(quads.size(), 5u);
    // The page picture, the statistics tab (popup + (200, 300)) and its
    // button tinted, the popup's background, then the achievements tab
    // (popup + (10, 300)) untinted.
    EXPECT_EQ(quads[0].find("DrawQuadAltUV([0 0 0], [743 0 0]"), 0u) << quads[0];
    EXPECT_EQ(quads[1].find("DrawQuadAltUV([300 350 0]"), 0u) << quads[1];
    // 0xC8 is 200 of 255 in red, green and blue with alpha left at 0xFF, so the tab of the page
    // not shown is darker but still opaque.
    EXPECT_NE(quads[1].find("0xFFC8C8C8"), std::string::npos) << quads[1];
    EXPECT_NE(quads[2].find("0xFFC8C8C8"), std::string::npos) << "the statistics button";
    EXPECT_EQ(quads[3].find("DrawQuadAltUV([100 50 0], [500 50 0]"), 0u) << quads[3];
    EXPECT_EQ(quads[4].find("DrawQuadAltUV([110 350 0]"), 0u) << quads[4];
    EXPECT_NE(quads[4].find("0xFFFFFFFF"), std::string::npos) << quads[4];
    const std::vector<std::string> moves = recording.Calls({"Translate([139 91"});
    EXPECT_EQ(moves.size(), 1u) << "the target's top-left at (listPos.x - 1, listPos.y + 30)";
}

}  // namespace
