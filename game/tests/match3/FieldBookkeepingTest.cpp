// The field step's bookkeeping: the cell tooltip, the play-time and move
// statistics with their achievements, and the sparkles over iced pieces and
// treasures.
#include "FieldFixture.h"

#include "fixtures/RecordingDeviceScope.h"
#include "gui/InputSystemImpl.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "widgets/Tooltip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A field that records the sparkles it asks the pieces for.
class SparkleField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;

    // Kept in call order, which the sparkle tests rely on to tell the iced piece from the
    // treasure.
    std::vector<std::pair<int, int>> shines, secondShines;

protected:
    // Only records the cell and does not call the base, so a test sees the request and no effect
    // is started.
    void StartPieceShine(int x, int y) override { shines.emplace_back(x, y); }
    void StartPieceSecondShine(int x, int y) override { secondShines.emplace_back(x, y); }
};

// A motion that stands a few pixels away from its cell.
class StandingMotion : public BoardMotion {
public:
    // Speed, position and stage are constant, so a piece given this motion counts as moving
    // because the motion is there, not because it gets anywhere.
    bool Update(float) override { return false; }
    float GetSpeed() const override { return 0.0f; }
    FPoint GetPosition() const override { return FPoint(5.0f, 5.0f); }
    int GetStage() const override { return 0; }
    float GetScale() const override { return 1.0f; }
};

class FieldBookkeepingTest : public FieldTest {
protected:
    FieldBookkeepingTest()
    {
        // The tooltip and playSeconds are shared by all fields. A leftover fraction of a second
        // would shift the counts in the play-time test.
        Tooltip::ResetGlobal();
        RifGameFieldWidget::playSeconds = 0.0f;
    }
    ~FieldBookkeepingTest() override { Tooltip::ResetGlobal(); }

    // A 3 x 3 board whose middle cell is given; the goals stay open.
    std::unique_ptr<SparkleField> StartWithMiddle(const LevelCell& middle, const LevelCell& others = LevelCell())
    {
        LevelRows rows = Board(3, 3, others);
        // Replaces the centre, cell (1, 1), which the tooltip tests point at.
        rows[1][1] = middle;
        InstallLevel("st001", rows);
        Xml::TiXmlElement element("RifGameFieldWidget");
        element.SetAttribute("name", "RifGameFieldWidget");
        auto field = std::make_unique<SparkleField>("RifGameFieldWidget", element);
        field->levelId = "st001";
        field->StartLevel(false);
        // Set after StartLevel, so these are the values the test runs with. One open money cell
        // keeps the goals unmet, and the two flags below let the tooltip appear.
        field->levelNumber = 1;
        field->moneyCellsLeft = 1;
        field->fieldShown = true;
        field->mouseMoved = true;
        return field;
    }

    // The mouse over the centre of a cell.
    static void PointAt(const RifGameFieldWidget& field, int x, int y)
    {
        const int cx = field.position.x + CELL_SIZE * x + CELL_SIZE / 2;
        // Rows count from the top while the field's position is its bottom edge, hence the flip.
        // With the field at y 100 and 3 rows, row 1 gives 100 + 60 + 30 = 190.
        const int cy = field.position.y + CELL_SIZE * (field.fieldHeight - y - 1) + CELL_SIZE / 2;
        // Mouse coordinates run downwards, so a centre at y 190 is sent as 767 - 190 = 577.
        Core::inputSystem.OnMouseMove(cx, 767 - cy);
    }

    // Steps of 0.05 s until the tooltip shows; -1 when it has not within 8 s.
    static float SecondsUntilShown(RifGameFieldWidget& field)
    {
        // 160 steps of 0.05 s make the 8 s. The step in which the tooltip appears is not counted,
        // so one seen in step 49 reports 2.4 s.
        for (int step = 1; step <= 160; ++step) {
            field.UpdateTooltip(0.05f);
            if (Tooltip::Global()->IsVisible())
                return 0.05f * static_cast<float>(step - 1);
        }
        return -1.0f;
    }

    void GiveAchievement(int number)
    {
        // A minimal element for building the achievement; an entry already held under this number
        // is replaced.
        Xml::TiXmlDocument document;
        document.Parse(("<Achievement id=\"" + std::to_string(number) + "\" iconId=\"a\" intermediate=\"100\"/>").c_str());
        player->achievements[number] = std::make_shared<Achievement>(number, document.RootElement());
    }

    // The result is used without a null check, so a test installs the number with GiveAchievement
    // first.
    static int Progress(int number) { return GetPlayerAchievement(number)->GetProgress(); }

    // As a member it exists before the constructor body runs and outlives the destructor body, so
    // both tooltip resets happen while it is in place.
    RecordingDeviceScope device;
};

// Lock, ice and ground each have a tooltip of their own, so this cell shows which one wins and
// whether the ice still lengthens the delay.
LevelCell LockedIcedGround()
{
    LevelCell cell;
    cell.locks = 1;
    cell.ice = 1;
    cell.color = 0;
    cell.ground = "GROUND_WITH_STONES";
    return cell;
}

TEST_F(FieldBookkeepingTest, ALockedIcedCellWithGroundShowsTheLocksTextAfterTheIceDelay)
{
    auto field = StartWithMiddle(LockedIcedGround());
    PointAt(*field, 1, 1);
    const float shown = SecondsUntilShown(*field);
    EXPECT_EQ(Tooltip::Global()->GetTextId(), "Match3LockTooltip");
    // The tolerance is a little more than one 0.05 s step, the finest the measurement can resolve.
    EXPECT_NEAR(shown, 2.4f, 0.06f) << "the delay of level 1 (2 s) times 1.2 for the ice";
}

TEST_F(FieldBookkeepingTest, TheLastRuleThatAppliesNamesTheCell)
{
    // The fields stand in the order of the rules: ground, ice, locks, bonus, box. A later one that
    // applies replaces the name found so far, so {2, 1, 1, 3, 2} ends as BoxEmpty although all
    // five are set.
    struct Case {
        int ground, ice, locks, bonusKind, box;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, ""},           {1, 0, 0, 0, 0, "GroundEmpty"},   {14, 0, 0, 0, 0, "GroundWithLightning"},
        {15, 0, 0, 0, 0, ""},          {2, 2, 0, 0, 0, "DoubleIce"},     {2, 1, 2, 0, 0, "DoubleLock"},
        {2, 1, 1, 3, 0, "Dynamit"},    {2, 1, 1, 3, 2, "BoxEmpty"},      {0, 0, 0, 5, 0, "Lightning"},
    };
    auto field = StartWithMiddle(LevelCell());
    auto& piece = field->pieces[1][1];
    ASSERT_TRUE(piece);
    for (const Case& c : cases) {
        // Written straight into the piece and the cell, so one started level serves every case.
        // Each case sets all five values and nothing carries over from the one before.
        piece->groundType = c.ground;
        piece->ice = c.ice;
        piece->box = c.box;
        field->cells[1][1].locks = c.locks;
        field->cells[1][1].bonusKind = c.bonusKind;
        float delay = 0.0f;
        EXPECT_EQ(field->CellTooltipName(1, 1, delay), c.name)
            << "ground " << c.ground << ", ice " << c.ice << ", locks " << c.locks << ", bonus " << c.bonusKind
            << ", box " << c.box;
    }
}

TEST_F(FieldBookkeepingTest, TheDelayGrowsWithTheLevelFromTwoToFiveSeconds)
{
    // The delays fit 2 + (level - 1) / 3 seconds, capped at 5: level 7 gives 4, level 40 still 5.
    // Ice multiplies by 1.2 after the cap, so level 10 reaches 6, and two layers count no more
    // than one.
    const struct {
        int levelNumber, ice;
        float delay;
    } cases[] = {{1, 0, 2.0f}, {4, 0, 3.0f}, {7, 0, 4.0f}, {10, 0, 5.0f}, {40, 0, 5.0f}, {10, 1, 6.0f}, {1, 2, 2.4f}};
    LevelCell ground;
    // Ground gives the cell a tooltip name even in the cases without ice.
    ground.ground = "GROUND_EMPTY";
    auto field = StartWithMiddle(ground);
    for (const auto& c : cases) {
        field->levelNumber = c.levelNumber;
        field->pieces[1][1]->ice = c.ice;
        float delay = 0.0f;
        field->CellTooltipName(1, 1, delay);
        EXPECT_FLOAT_EQ(delay, c.delay) << "level " << c.levelNumber << ", ice " << c.ice;
    }
}

TEST_F(FieldBookkeepingTest, AMovingPieceAMissingCellOrMetGoalsShowNoTooltip)
{
    // Each case breaks a single condition of a setup that otherwise shows its tooltip after 2.4 s,
    // so the 8 s wait is long enough to prove it stays away.
    const std::vector<std::pair<const char*, std::function<void(RifGameFieldWidget&)>>> cases = {
        {"moving piece", [](RifGameFieldWidget& f) { f.pieces[1][1]->move = std::make_shared<StandingMotion>(); }},
        {"missing cell", [](RifGameFieldWidget& f) { f.cells[1][1].color = kNoCell; }},
        {"goals met", [](RifGameFieldWidget& f) { f.moneyCellsLeft = f.treasuresLeft = 0; }},
        {"mouse not moved", [](RifGameFieldWidget& f) { f.mouseMoved = false; }},
    };
    for (const auto& [what, prepare] : cases) {
        Tooltip::ResetGlobal();
        auto field = StartWithMiddle(LockedIcedGround());
        prepare(*field);
        PointAt(*field, 1, 1);
        EXPECT_EQ(SecondsUntilShown(*field), -1.0f) << what;
        EXPECT_EQ(Tooltip::Global()->GetTextId(), "") << what;
    }
}

TEST_F(FieldBookkeepingTest, ACellInTheLowerHalfGetsItsTooltipAboveItAndOneInTheUpperHalfBelow)
{
    auto field = StartWithMiddle(LockedIcedGround());
    field->setPosition(IPoint(100, 100));  // the cell's centre at y 190
    PointAt(*field, 1, 1);
    SecondsUntilShown(*field);
    // y grows upwards here and half a cell is 30, so the tooltip's point must lie beyond the
    // cell's upper edge, and in the second half of the test beyond its lower edge.
    EXPECT_GT(Tooltip::Global()->GetBoardPoint().y, 190.0f + 30.0f);

    Tooltip::ResetGlobal();
    field->setPosition(IPoint(100, 500));  // the cell's centre at y 590
    PointAt(*field, 1, 1);
    SecondsUntilShown(*field);
    EXPECT_LT(Tooltip::Global()->GetBoardPoint().y, 590.0f - 30.0f);
}

TEST_F(FieldBookkeepingTest, ALongFrameAddsOneSecondOfPlayAndTheRestFollowsOnePerStep)
{
    auto field = StartWithMiddle(LevelCell());
    const int before = gameInfo.GetStat("TotalGameTime");
    // One call books at most one second: 2.5 leaves 1.5, the next call leaves 0.5, and the last
    // 0.5 completes the third second.
    field->UpdatePlayStatistics(2.5f);
    EXPECT_EQ(gameInfo.GetStat("TotalGameTime"), before + 1);
    EXPECT_EQ(gameInfo.GetStat("TotalMatch3Time"), 1);
    field->UpdatePlayStatistics(0.0f);
    EXPECT_EQ(gameInfo.GetStat("TotalGameTime"), before + 2);
    field->UpdatePlayStatistics(0.0f);
    EXPECT_EQ(gameInfo.GetStat("TotalGameTime"), before + 2) << "half a second is left over";
    field->UpdatePlayStatistics(0.5f);
    EXPECT_EQ(gameInfo.GetStat("TotalMatch3Time"), 3);
}

TEST_F(FieldBookkeepingTest, PlayedHoursAndChipsClearedOnASettledBoardRaiseTheirAchievements)
{
    GiveAchievement(16);
    GiveAchievement(30);
    // 3.5 hours count as 3, since only whole hours raise the progress.
    player->totalPlayerTime = 3.5f * 3600.0f;
    auto field = StartWithMiddle(LevelCell());
    field->chipsDestroyed = 7;
    // Holds back the chip count for the first call but not the played hours. The second call hands
    // over the 7 chips and zeroes the counter.
    field->settleTime = 0.05f;
    field->UpdatePlayStatistics(0.1f);
    EXPECT_EQ(Progress(30), 3);
    EXPECT_EQ(Progress(16), 0) << "the board has not settled yet";
    field->UpdatePlayStatistics(0.1f);
    EXPECT_EQ(Progress(16), 7);
    EXPECT_EQ(field->chipsDestroyed, 0);
    // The progress keeps the best single count: 4 neither replaces 7 nor is added to it.
    field->chipsDestroyed = 4;
    field->UpdatePlayStatistics(0.1f);
    EXPECT_EQ(Progress(16), 7) << "only a larger count raises it";
}

TEST_F(FieldBookkeepingTest, ThreeMovesWithinTenSecondsRaiseAchievementTwelveToThree)
{
    GiveAchievement(12);
    auto field = StartWithMiddle(LevelCell());
    // The chip statistic is named after chipColors[selectedColor], so index 0 has to exist.
    ASSERT_FALSE(field->chipColors.empty());
    field->selectedColor = 0;
    const float times[] = {0.0f, 4.0f, 8.0f};
    for (float t : times) {
        field->fieldTime = t;
        // Set again for each move because recording a move zeroes the counter.
        field->chipsDestroyed = 3;
        field->RecordMoveStatistics();
    }
    EXPECT_EQ(Progress(12), 3);
    // At 11 s the times 4, 8 and 11 remain, again three, so the progress does not rise to four.
    field->fieldTime = 11.0f;  // the first move has left the window
    field->RecordMoveStatistics();
    EXPECT_EQ(field->matchTimes.size(), 3u);
    EXPECT_EQ(Progress(12), 3);
    EXPECT_EQ(gameInfo.GetStat("Matches"), 4);
    // Three moves of 3 chips; the fourth found the counter at zero and added nothing. The ChipType
    // statistic below rises by one per move, not per chip, hence 4.
    EXPECT_EQ(gameInfo.GetStat("ChipsDestroyed"), 9);
    EXPECT_EQ(gameInfo.GetStat("ChipType" + std::to_string(field->chipColors[0])), 4);
    EXPECT_EQ(field->chipsDestroyed, 0);
}

TEST_F(FieldBookkeepingTest, TheMusicDipRunsItsPhaseAndTheFieldClockAdvances)
{
    auto field = StartWithMiddle(LevelCell());
    field->musicDuckPhase = 0.0f;
    field->musicDuckSpeed = 0.15f;
    field->musicDuckDepth = 3.0f;
    // The phase grows by speed times step, 0.15 x 2 = 0.3. The next step would bring it to 1.8 and
    // is capped at 1, while the field clock takes the full 12 s.
    field->UpdateMusicDip(2.0f);
    EXPECT_FLOAT_EQ(field->musicDuckPhase, 0.3f);
    field->UpdateMusicDip(10.0f);
    EXPECT_FLOAT_EQ(field->musicDuckPhase, 1.0f);
    EXPECT_FLOAT_EQ(field->fieldTime, 12.0f);
}

class SparkleTest : public FieldBookkeepingTest {
protected:
    SparkleTest()
    {
        // Equal min and max make the random periods exact, 4 s for ice and 2 s for treasures, so
        // the remaining times can be computed. The first firing comes after 1 s.
        InstallDescription(R"(<iceShining min="4" max="4" timeLeft="1" quantityMultiplier="0.5"/>
            <jewelShining min="2" max="2" timeLeft="1" quantityMultiplier="1.0"/>)");
    }
};

TEST_F(SparkleTest, AFiringTimerStartsOneSparkleAndComesSoonerTheMorePiecesThereAre)
{
    LevelCell iced;
    iced.ice = 1;
    iced.color = 0;
    LevelCell gold;
    gold.ground = "GROUND_WITH_GOLD";
    LevelRows rows = Board(3, 3);
    // Four iced pieces and two treasures, the counts by which the periods are divided below.
    rows[0][0] = rows[0][1] = rows[0][2] = rows[1][0] = iced;
    rows[2][0] = rows[2][2] = gold;
    InstallLevel("st001", rows);
    Xml::TiXmlElement element("RifGameFieldWidget");
    SparkleField field("RifGameFieldWidget", element);
    field.levelId = "st001";
    field.StartLevel(false);

    field.UpdateSparkles(0.5f);
    EXPECT_TRUE(field.shines.empty()) << "no timer has fired yet";
    // 1.5 s in all, so every timer has fired once. The two calls also show that elapsed time adds
    // up between steps.
    field.UpdateSparkles(1.0f);
    ASSERT_EQ(field.shines.size(), 2u) << "one iced piece and one treasure";
    ASSERT_TRUE(field.pieces[field.shines[0].first][field.shines[0].second]);
    // The first recorded sparkle must be the iced piece and the second the treasure, so these
    // checks depend on ice being handled before treasures.
    EXPECT_EQ(field.pieces[field.shines[0].first][field.shines[0].second]->GetIce(), 1);
    ASSERT_TRUE(field.pieces[field.shines[1].first][field.shines[1].second]);
    EXPECT_TRUE(field.pieces[field.shines[1].first][field.shines[1].second]->IsTreasure());
    ASSERT_EQ(field.secondShines.size(), 1u);
    // Fired at 1 s, 0.5 s past: the next period (4 s, 2 s) less 0.5, divided
    // by 4 iced x 0.5 and by 2 treasures x 1.0.
    EXPECT_FLOAT_EQ(field.iceShiningTimer->GetTimeLeft(), 3.5f / 2.0f);
    EXPECT_FLOAT_EQ(field.jewelShiningA->GetTimeLeft(), 1.5f / 2.0f);
    EXPECT_FLOAT_EQ(field.jewelShiningB->GetTimeLeft(), 1.5f / 2.0f);
}

TEST_F(SparkleTest, WithoutIcedPiecesOrTreasuresTheTimersRunUndivided)
{
    InstallLevel("st001", Board(3, 3));
    Xml::TiXmlElement element("RifGameFieldWidget");
    SparkleField field("RifGameFieldWidget", element);
    field.levelId = "st001";
    field.StartLevel(false);
    // The timers fire and restart although there is nothing to sparkle. A count of zero must not
    // become a divisor, so the full periods less the 0.5 s overshoot remain: 3.5 and 1.5.
    field.UpdateSparkles(1.5f);
    EXPECT_TRUE(field.shines.empty());
    EXPECT_TRUE(field.secondShines.empty());
    EXPECT_FLOAT_EQ(field.iceShiningTimer->GetTimeLeft(), 3.5f);
    EXPECT_FLOAT_EQ(field.jewelShiningA->GetTimeLeft(), 1.5f);
}

}  // namespace
