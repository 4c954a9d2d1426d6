/*
 * Builds fields from XML and level rows that the cases install, then reads the field's members and
 * the log to see what construction and level start made of them. Data goes in first, because it is
 * read while the field is built or its level starts: Install before MakeField, InstallLevel before
 * Start or StartLevel. Cases that must send a message before the level starts set levelId and call
 * StartLevel themselves. The gameInfo flags and the panel factory are global, so a case that
 * depends on them sets them before it makes its field.
 */
#include "FieldFixture.h"
#include "RecordingEditor.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "match3board/Match3Panels.h"
#include "match3fx/Match3FxRegistration.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"
#include "widgets/Panel.h"

#include <gmock/gmock.h>

#include <cmath>

using ::testing::HasSubstr;

TEST_F(FieldTest, TuningScalesGravityAndPieceSpeedAndDerivesTheColumnFall)
{
    InstallDescription(R"(<iceShining min="1" max="2" quantityMultiplier="0.5"/>)");
    auto field = MakeField();
    EXPECT_FLOAT_EQ(field->iceShiningQuantity, 0.5f);
    EXPECT_THAT(Log(), HasSubstr("no \"jewelShining\" element"));
    EXPECT_FLOAT_EQ(Match3Gravity, 60.0f);
    EXPECT_FLOAT_EQ(Match3PieceSpeed, 0.0f);
    // sqrt(60 * 660) / 60 equals sqrt(660 / 60), so a fall of 660 under gravity 60 takes sqrt(11),
    // about 3.317 seconds. The speed two lines on is 660 / 3.317 = 199, so a change of gravity
    // moves both values.
    EXPECT_NEAR(field->settings.columnFallTime, std::sqrt(60.0f * 660.0f) / 60.0f, 1e-4f);
    EXPECT_NEAR(field->settings.columnFallTime, 3.317f, 1e-3f);
    EXPECT_NEAR(field->settings.columnFallSpeed, 199.0f, 0.05f);
    EXPECT_FLOAT_EQ(field->settings.LEVEL_SHOW_TIME, 0.2f);
    EXPECT_EQ(field->settings.TO_LIGHTNING_ENOUGH, 1);
    EXPECT_EQ(field->prices.at("Bomb"), 20);
    EXPECT_EQ(field->bonusNames, (std::vector<std::string>{"Firecracker", "Bomb", "Dynamite", "Nuke", "Lightning"}));
}

TEST_F(FieldTest, AMissingTuningFileOrSettingIsLoggedAndReadAsZero)
{
    Install("Match3Description.xml", "<Match3Description><settings><GRAVITY value=\"38\"/></settings>"
                                     "</Match3Description>");
    auto field = MakeField();
    // One absent setting reads as 0 and does not spoil the others: GRAVITY 38 alone still gives
    // the 3.317 seconds of the full tuning.
    EXPECT_EQ(field->settings.HIDE_TIME, 0.0f);
    EXPECT_NEAR(field->settings.columnFallTime, 3.317f, 1e-3f);
    EXPECT_THAT(Log(), HasSubstr("the setting HIDE_TIME is missing"));
    EXPECT_THAT(Log(), HasSubstr("no \"prices\" element"));

    // Without the file the gravity is zero as well, and it is the divisor of the fall time. Both
    // derived values have to be plain zeros here; a NaN would fail the comparison, since it equals
    // nothing.
    std::filesystem::remove(install.File("Match3Description.xml"));
    auto bare = MakeField();  // no gravity either: no division by zero
    EXPECT_EQ(bare->settings.columnFallTime, 0.0f);
    EXPECT_EQ(bare->settings.columnFallSpeed, 0.0f);
}

TEST_F(FieldTest, CenterFieldPlacesTheBoardOnTheScreen)
{
    auto field = MakeField();
    field->fieldWidth = 8;
    field->fieldHeight = 9;
    // The size is set by hand, so no level is needed. At 60 pixels a cell the board is 480 by 540,
    // which puts its centre at (242 + 240, 84 + 270) = (482, 354).
    field->CenterField();
    EXPECT_EQ(XY(field->position), std::make_pair(242, 84));
}

TEST_F(FieldTest, TheAppearanceWaveOfOneCellHasNoDelayAndHalfTheShowTime)
{
    InstallLevel("st001", {{LevelCell{}}});
    auto field = Start("st001");
    EXPECT_EQ(field->appearDelays[0][0], 0.0f);
    // With a single cell the longest delay is 0, so the period is just half of LEVEL_SHOW_TIME,
    // 0.1 seconds, and the timer's own delay is shortened by that same 0.1 to 2.4.
    EXPECT_FLOAT_EQ(field->appearTimer->period, 0.2f / 2.0f);
    EXPECT_FLOAT_EQ(field->appearTimer->delay, 2.5f - 0.1f);
    EXPECT_TRUE(field->appearTimer->once);
}

TEST_F(FieldTest, TheAppearanceWaveSpreadsFromOneCellAndSkipsHoles)
{
    LevelRows rows = Board(5, 3);
    for (auto& cell : rows[1])  // a full row of holes cuts the board in two
        cell.exists = false;
    InstallLevel("st001", rows);
    // Seeded before Start, so that random choices made while the level starts repeat from run to
    // run.
    Core::SeedRand(5);
    auto field = Start("st001");
    // Every delay is minus half a distance; one cell starts at 0.
    float nearest = -100.0f;
    for (int x = 0; x < 5; ++x)
        for (int y : {0, 2})
            nearest = std::max(nearest, field->appearDelays[x][y]);
    // The largest delay being exactly 0 proves two things at once: some cell starts immediately,
    // and no cell has a positive delay. The search begins at -100, below the delays a board this
    // small can have.
    EXPECT_EQ(nearest, 0.0f);

    float distances[kMaxFieldWidth * kMaxFieldHeight];
    std::fill(std::begin(distances), std::end(distances), 155.0f);
    // The array is flat, with cell (x, y) at x * kMaxFieldHeight + y, and 155 marks a cell not
    // reached yet. Starting from (0, 0) at distance 0, cell (4, 0) is four steps away, while (0,
    // 2) keeps its 155 because the row of holes blocks the way.
    field->FillDistances(0, 0, distances, 0.0f);
    EXPECT_EQ(distances[4 * kMaxFieldHeight + 0], 4.0f);
    EXPECT_EQ(distances[0 * kMaxFieldHeight + 2], 155.0f);  // the island beyond the holes
}

TEST_F(FieldTest, ALevelWithoutCellsGetsNoAppearanceWave)
{
    LevelRows rows = Board(3, 2);
    for (auto& row : rows)
        for (auto& cell : row)
            cell.exists = false;
    InstallLevel("st001", rows);
    auto field = Start("st001");  // returns: no endless search for a cell
    EXPECT_EQ(field->appearTimer->period, 0.0f);

    // A level with no rows at all is a different case from one made of holes: here even the width
    // and height are 0, so there is nothing to index.
    InstallLevel("st002", {});
    auto empty = Start("st002");
    EXPECT_EQ(empty->fieldWidth, 0);
    EXPECT_EQ(empty->fieldHeight, 0);
}

TEST_F(FieldTest, WithTheEditorOnNoAppearanceWaveIsPrepared)
{
    InstalledRecordingEditor installed;
    gameInfo.setGlobalBool("match3_editor", true);
    gameInfo.setGlobalBool("devMode", true);
    InstallLevel("st001", Board(2, 2));
    auto field = MakeField();
    // The editor's resources are loaded during construction, before any connect message, so the
    // recording editor has to be installed before MakeField.
    EXPECT_EQ(installed.editor->resourceLoads, 1);
    field->AcceptMessage(Message("ConnectMatch3Editor"));
    ASSERT_TRUE(field->EditorActive());
    // Holding a copy of the shared pointer keeps the old timer alive, so a new timer could not
    // reuse its address and pass the comparison below by chance.
    const auto before = field->appearTimer;
    field->levelId = "st001";
    field->StartLevel(false);
    EXPECT_EQ(field->appearTimer, before);
    // With no wave to wait for, the field counts as shown as soon as StartLevel returns.
    EXPECT_TRUE(field->fieldShown);
}

TEST_F(FieldTest, SparkleTimersAreBuiltFromTheirElementsAndMissingOnesStayEmpty)
{
    InstallDescription(R"(<jewelShining min="2" max="3" timeLeft="0.5" quantityMultiplier="0.25"/>)");
    auto field = MakeField();
    EXPECT_EQ(field->iceShiningTimer, nullptr);
    EXPECT_FLOAT_EQ(field->iceShiningQuantity, 0.0f);
    EXPECT_THAT(Log(), HasSubstr("no \"iceShining\" element"));
    ASSERT_TRUE(field->jewelShiningA && field->jewelShiningB);
    // One element feeds two timers. They must be separate objects, or updating one would also
    // advance the other.
    EXPECT_NE(field->jewelShiningA, field->jewelShiningB);
    for (const auto& timer : {field->jewelShiningA, field->jewelShiningB}) {
        EXPECT_FLOAT_EQ(timer->GetMinPeriod(), 2.0f);
        EXPECT_FLOAT_EQ(timer->GetMaxPeriod(), 3.0f);
        EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 0.5f);
    }
    EXPECT_FLOAT_EQ(field->jewelShiningQuantity, 0.25f);
    // Each timer runs on its own.
    EXPECT_EQ(field->jewelShiningA->Update(1.0f), 1);
    // A had 0.5 seconds left, so an update of 1 second fired it once; the next firing is at least
    // 2 seconds later. B was not updated and still has its 0.5.
    EXPECT_FLOAT_EQ(field->jewelShiningB->GetTimeLeft(), 0.5f);
}

TEST_F(FieldTest, WithoutAnEditorConnectingItLogsAndTheFieldPlaysOn)
{
    gameInfo.setGlobalBool("match3_editor", true);
    gameInfo.setGlobalBool("devMode", true);
    auto field = MakeField();
    field->AcceptMessage(Message("ConnectMatch3Editor"));
    EXPECT_FALSE(field->EditorActive());
    EXPECT_THAT(Log(), HasSubstr("Can't attaching match3 editor! Check match3_editor option in settings.xml and "
                                 "existing file \"ForDelete\\EditorMatch3Res.xml\"."));
}

TEST_F(FieldTest, AnActiveEditorTakesMessagesPressesAndDrags)
{
    InstalledRecordingEditor installed;
    gameInfo.setGlobalBool("devMode", true);
    gameInfo.setGlobalBool("match3_editor", true);
    InstallLevel("st005", Board(2, 2));
    // The field's layer on top of the screen, where a press reaches the board.
    class TopField : public RifGameFieldWidget {
    public:
        using RifGameFieldWidget::RifGameFieldWidget;

    protected:
        bool IsOnTopLayer() const override { return true; }
    };
    // MakeField is not used here because the case needs its own subclass, so the XML element the
    // constructor takes is put together by hand.
    Xml::TiXmlElement element("RifGameFieldWidget");
    element.SetAttribute("name", "RifGameFieldWidget");
    auto field = std::make_unique<TopField>("RifGameFieldWidget", element);
    field->levelId = "st005";
    field->StartLevel(false);
    field->AcceptMessage(Message("ConnectMatch3Editor"));
    ASSERT_TRUE(field->EditorActive());
    field->AcceptMessage(Message("SomethingForTheEditor"));
    // The recorded list holds this one message: ConnectMatch3Editor made the editor active but was
    // not passed on to it.
    EXPECT_EQ(installed.editor->messages, std::vector<std::string>{"SomethingForTheEditor"});
    // The board's lower left corner and its cells of 60 pixels.
    const IPoint corner = field->position;
    EXPECT_TRUE(field->MouseDown(corner + IPoint(70, 10)));
    ASSERT_EQ(installed.editor->presses.size(), 1u);
    // 70 / 60 gives column 1. Rows count from the top while y grows upwards, so 10 pixels above
    // the lower edge of a two-row board is row 1, not row 0.
    EXPECT_EQ(installed.editor->presses[0].column, 1);
    EXPECT_EQ(installed.editor->presses[0].row, 1);
    EXPECT_TRUE(installed.editor->presses[0].cellExists);
    field->MouseMove(corner + IPoint(-10, 130));
    // The point is 10 pixels left of the board and 10 above its height of 120. The drag still
    // reaches the editor, with both indices at -1. Plain integer division of -10 by 60 would
    // truncate to 0 and name a real cell instead.
    ASSERT_EQ(installed.editor->drags.size(), 1u);
    EXPECT_EQ(installed.editor->drags[0].column, -1);
    EXPECT_EQ(installed.editor->drags[0].row, -1);
    EXPECT_FALSE(installed.editor->drags[0].cellExists);
}

namespace {

// A panel that keeps the publisher of each message it accepts, in order of arrival, after the base
// class has handled it. The name is set in the constructor because the field finds its panels by
// name.
class RecordingPanel : public Panel {
public:
    explicit RecordingPanel(std::string panelName) : Panel(0) { name = std::move(panelName); }
    void AcceptMessage(const Message& message) override
    {
        Panel::AcceptMessage(message);
        messages.push_back(message.getPublisher());
    }
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(FieldTest, PanelsAreBuiltInFileOrderThroughTheFactoryAndUnknownNamesAreSkipped)
{
    Install("Match3Panels.xml", R"(<root><panel name="Match3TimerPanel"/><panel name="Other"/>
        <panel name="Match3MoneyPanel"/><panel name="Match3MenuPanel"/></root>)");
    SetMatch3PanelFactory(nullptr);  // another case may have left the game's own
    {
        auto withoutFactory = MakeField();
        EXPECT_TRUE(withoutFactory->panels.empty());
    }
    // This factory builds a panel for whatever name it is given, so the absence of "Other" from
    // the result shows that the field filters the names before it asks the factory.
    SetMatch3PanelFactory([](const std::string& name, rapidxml::xml_node<char>*) {
        return std::make_shared<RecordingPanel>(name);
    });
    auto field = MakeField();
    // The factory is needed just while the field is being built. Clearing it keeps the lambda from
    // leaking into later cases, and the three panels already made stay with the field.
    SetMatch3PanelFactory(nullptr);
    ASSERT_EQ(field->panels.size(), 3u);
    std::vector<std::string> names;
    for (const auto& panel : field->panels)
        names.push_back(panel->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Match3TimerPanel", "Match3MoneyPanel", "Match3MenuPanel"}));
    EXPECT_EQ(field->menuPanel, field->panels[2]);
    EXPECT_EQ(field->eyePanel, nullptr);
    // The name matches but the class does not: timerPanel is filled for a real timer panel, while
    // menuPanel above accepts any panel of the right name.
    EXPECT_EQ(field->timerPanel, nullptr) << "a panel of another class is no timer";

    InstallLevel("st001", Board(2, 2));
    field->levelId = "st001";
    field->StartLevel(false);
    EXPECT_EQ(static_cast<RecordingPanel&>(*field->panels[1]).messages,
              std::vector<std::string>{"Set_STATE_APPEARANCE"});
    field->AcceptMessage(Message("AppearMatch3Panels"));
    // Every panel gets the field's messages too, before the field acts.
    EXPECT_EQ(static_cast<RecordingPanel&>(*field->panels[1]).messages,
              (std::vector<std::string>{"Set_STATE_APPEARANCE", "AppearMatch3Panels", "Set_STATE_APPEARANCE"}));
}

TEST_F(FieldTest, SharedOperationsOfTheBoard)
{
    // Top row: hole, cell, hole, hole; below every cell exists.
    LevelRows rows = Board(4, 3);
    // Level rows are indexed row first and the field's cells column first, so rows[1][2] here
    // becomes cells[2][1] below.
    rows[0][0].exists = rows[0][2].exists = rows[0][3].exists = false;
    rows[1][1].ground = "GROUND_EMPTY";
    rows[1][2].ground = "GROUND_WITH_GRANITE";
    rows[1][3].box = "BOX_EMPTY";
    InstallLevel("st001", rows);
    auto field = Start("st001");

    // Row 0 is the highest: with three rows its offset is 2 * 60 = 120, and the bottom row lies at
    // 0.
    EXPECT_EQ(XY(field->CellPosition(0, 0)), std::make_pair(0, 120));
    EXPECT_EQ(XY(field->CellPosition(3, 2)), std::make_pair(180, 0));

    // A cell is a born point when none of the three places above it, straight or diagonal, holds a
    // cell. Places outside the board count as empty, which is why the top row's cell qualifies.
    field->ResetBornPoints();
    EXPECT_TRUE(field->cells[1][0].isBornPoint);
    EXPECT_FALSE(field->cells[0][1].isBornPoint);  // (1, 0) lies above to the right
    EXPECT_TRUE(field->cells[3][1].isBornPoint);   // holes at (2, 0), (3, 0) and nothing at (4, 0)
    EXPECT_FALSE(field->cells[2][1].isBornPoint);  // (1, 0) exists

    EXPECT_TRUE(field->IsPlainPieceCell(0, 1));
    EXPECT_FALSE(field->IsPlainPieceCell(1, 1));  // ground
    EXPECT_FALSE(field->IsPlainPieceCell(3, 1));  // box
    EXPECT_FALSE(field->IsPlainPieceCell(0, 0));  // hole
    // Coordinates outside the 4 by 3 board have to answer false rather than read beyond it.
    EXPECT_FALSE(field->IsPlainPieceCell(9, 9));

    // Ground forces fallingDown at reading; granite too, so make one without.
    field->cells[2][1].fallingDown = false;
    // With reachable set, the checks below differ in one condition at a time: not falling blocks
    // the piece, falling lets it through, and a single lock blocks it again.
    field->cells[2][1].reachable = true;
    EXPECT_FALSE(field->CanPassPiece(2, 1, true));
    field->cells[2][1].fallingDown = true;
    EXPECT_TRUE(field->CanPassPiece(2, 1, true));
    field->cells[2][1].locks = 1;
    EXPECT_FALSE(field->CanPassPiece(2, 1, true));
    EXPECT_FALSE(field->CanPassPiece(-1, 0, false));
}

TEST_F(FieldTest, ItemPricesGrowWithTheShownLevel)
{
    auto field = MakeField();
    struct Case {
        const char* level;
        int factor;
    };
    // The factor is 1 plus the shown level divided by 70 without remainder: 69 gives 1 + 0, 70
    // gives 1 + 1 and 140 gives 1 + 2. The pairs sit on both sides of the first step.
    for (const Case& c : {Case{"st001", 1}, Case{"st069", 1}, Case{"st070", 2}, Case{"st140", 3}}) {
        field->levelId = c.level;
        EXPECT_EQ(field->GetItemPrice("Bomb"), 20 * c.factor) << c.level;
    }
    gameInfo.setLocalInt("Match3:Journey", 5);  // shown level 1 + 630
    field->levelId = "st001";
    // Shown level 631 gives 1 + 631 / 70 = 10, so the price of 20 becomes 200.
    EXPECT_EQ(field->GetItemPrice("Bomb"), 200);  // capped at ten times
    EXPECT_EQ(field->GetItemPrice("Unknown"), 0);
}

TEST_F(FieldTest, PendingMessagesCountDownInOrderAndFlaggedOnesAreDropped)
{
    auto field = MakeField();
    field->PostPendingMessage({"NoLayer", "NoWidget", "first", 1.0f, false});
    field->PostPendingMessage({"NoLayer", "NoWidget", "second", 0.5f, true});
    field->PostPendingMessage({"NoLayer", "NoWidget", "third", 2.0f, false});
    field->UpdatePendingMessages(0.6f);
    // After 0.6 seconds "first" has 0.4 left and "third" 1.4, while the 0.5 of "second" has run
    // out. Removing it from the middle must keep the order of the others.
    ASSERT_EQ(field->pendingMessages.size(), 2u);
    EXPECT_EQ(field->pendingMessages[0].messageName, "first");
    EXPECT_NEAR(field->pendingMessages[0].delay, 0.4f, 1e-5f);
    field->UpdatePendingMessages(0.4f);  // a missing layer drops the message
    ASSERT_EQ(field->pendingMessages.size(), 1u);
    EXPECT_EQ(field->pendingMessages[0].messageName, "third");
}

TEST_F(FieldTest, TheGroundRemovalSweepClearsThePendingRequests)
{
    LevelRows rows = Board(2, 2, LevelCell{});
    rows[1][0].ground = "GROUND_EMPTY";
    InstallLevel("st001", rows);
    auto field = Start("st001");
    ASSERT_TRUE(field->pieces[0][1]);
    // The request is set by hand on the piece in column 0, row 1, whose cell has the ground, so
    // the message below has something to clear.
    field->pieces[0][1]->groundRemovalPending = true;
    field->AcceptMessage(Message("AddGroundRemovingEffect"));
    EXPECT_FALSE(field->pieces[0][1]->groundRemovalPending);
}

TEST_F(FieldTest, TheLevelStartResetsTheMoneyPanelAndStartsTheTimerWithTheLevelsClockAndCoins)
{
    Install("Match3Panels.xml", R"(<root><panel name="Match3TimerPanel" x="0" y="0"/>
        <panel name="Match3MoneyPanel" x="0" y="0"/></root>)");
    // Registration has to come before MakeField, because the field asks the factory for its panels
    // while it is built. With the real classes the typed pointers timerPanel and moneyPanel are
    // filled.
    RegisterMatch3FxTypes();
    auto field = MakeField();
    SetMatch3PanelFactory(nullptr);
    ASSERT_TRUE(field->timerPanel && field->moneyPanel);
    // Gives the panel an amount that the level start must wipe out; without it the later check for
    // 0 would pass even if nothing were reset.
    field->moneyPanel->AddMoney(50);

    InstallLevel("st001", Board(2, 2),
                 "timeLimit=\"90\" chipSetId=\"1\" goldCoinFallingTime=\"0.5\" silverCoinFallingTime=\"0.25\"");
    field->levelId = "st001";
    field->StartLevel(false);
    EXPECT_EQ(field->moneyPanel->GetMoney(), 0);
    EXPECT_FLOAT_EQ(field->timerPanel->GetTimeLimit(), 90.0f);
    EXPECT_FLOAT_EQ(field->timerPanel->GetTimeLeft(), 90.0f);
    // The coins go under at the level's shares: gold once half the time is
    // gone (45 s), silver at three quarters (67.5 s).
    auto playSeconds = [&](int seconds) {
        for (int step = 0; step < seconds * 60; ++step)
            field->timerPanel->CountDown(1.0f / 60.0f, false);
    };
    // The coin times are shares of the clock still left: gold at 0.5 goes after 90 * (1 - 0.5) =
    // 45 seconds, silver at 0.25 after 67.5. Checking at 44 and 46 seconds leaves a full second on
    // either side, so rounding in the summed steps of 1/60 cannot tip the result.
    playSeconds(44);
    EXPECT_FALSE(field->timerPanel->IsGoldCoinLost());
    playSeconds(2);
    EXPECT_TRUE(field->timerPanel->IsGoldCoinLost());
    EXPECT_FALSE(field->timerPanel->IsSilverCoinLost());
}
