/*
 * Sends messages to a field and checks three outcomes: its own state, what its panels receive and
 * what it leaves in the message queue. The panel factory is swapped while the field starts, so the
 * first panel is a recorder that notes the names of messages passed on to it. The board in play is
 * 9 x 9 and the other installed level 3 x 3, which lets the field's width tell whether a level
 * change happened. Player settings such as the level id and journey live in gameInfo, and many
 * tests set them before sending a message. Level steps and music are tested on the plainer bomb
 * fixture, without the recorder.
 */
#include "BombFieldFixture.h"

#include "core/messages/MessageManagerImpl.h"
#include "match3board/Match3Panels.h"
#include "widgets/Panel.h"

#include <gmock/gmock.h>
#include "fixtures/QueuedMessages.h"

#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

// Handles a message as a normal panel would, then keeps its publisher name. Values and variables
// are not recorded.
class MessagePanel : public Panel {
public:
    MessagePanel() : Panel(0) {}
    void AcceptMessage(const Message& message) override
    {
        Panel::AcceptMessage(message);
        messages.push_back(message.getPublisher());
    }
    bool Got(const std::string& name) const
    {
        return std::find(messages.begin(), messages.end(), name) != messages.end();
    }
    std::vector<std::string> messages;
};

// Makes a message with a single string variable, the smallest form the handlers with a named
// argument accept.
Message WithString(const std::string& name, const std::string& variable, const std::string& value)
{
    Message message(name);
    message.getVariables().setString(variable, value);
    return message;
}

class FieldMessagesTest : public BombFieldTest {
protected:
    FieldMessagesTest()
    {
        // The message manager is global, so it is emptied before and after a test to keep queued
        // messages from leaking between tests.
        Core::messageManager.ClearAll();
        Install("Match3Panels.xml", R"(<root><panel name="Match3MenuPanel"/></root>)");
        // Set before the field starts, because the panels are made during the start, and taken
        // back right after it. The cast below is valid only because this factory returns nothing
        // but MessagePanel.
        SetMatch3PanelFactory([](const std::string&, rapidxml::xml_node<char>*) {
            return std::make_shared<MessagePanel>();
        });
        InstallLevel("st002", Board(3, 3));
        field = StartBombField(Board(9, 9));
        SetMatch3PanelFactory(nullptr);
        panel = std::static_pointer_cast<MessagePanel>(field->panels.at(0));
        // Drops what the start itself sent, so a test sees only the messages it caused.
        panel->messages.clear();
    }
    ~FieldMessagesTest() override { Core::messageManager.ClearAll(); }

    std::unique_ptr<BombField> field;
    std::shared_ptr<MessagePanel> panel;
};

TEST_F(FieldMessagesTest, AFirstChainMessageActsAndStillReachesThePanels)
{
    field->AcceptMessage(Message("Restart"));
    EXPECT_TRUE(field->restartRequested);
    ASSERT_TRUE(field->restartTimer);
    EXPECT_FLOAT_EQ(field->restartTimer->period, 0.5f);
    EXPECT_EQ(field->Played("field_appear"), 1);
    ASSERT_EQ(field->trackTimes.size(), 1u);
    EXPECT_FLOAT_EQ(field->trackTimes[0], 4.0f);
    // The handler runs first and sends two messages of its own; the original follows them to the
    // panels.
    EXPECT_EQ(panel->messages,
              (std::vector<std::string>{"Set_STATE_DISAPPEARANCE", "ChangeMatch3Track", "Restart"}));
}

TEST_F(FieldMessagesTest, TheStatisticsScreenFiltersTheMessages)
{
    gameInfo.setGlobalBool("devMode", true);
    field->statisticsShown = true;
    gameInfo.setLocalString("Match3:LevelId", "st002");

    // A key travels as its code in text: '+' has the code 43 and is sent as "43".
    field->AcceptMessage(Message("KeyPress", std::to_string('+')));
    field->AcceptMessage(WithString("LoadLevel", "levelId", "st002"));
    // On the statistics screen neither message may act or be passed on, even though developer mode
    // is on and the level exists.
    EXPECT_EQ(field->levelId, "st001");
    EXPECT_EQ(field->fieldWidth, 9);
    EXPECT_TRUE(panel->messages.empty());

    // Reload gets through the filter and takes its level from Match3:LevelId, set above to st002;
    // the width drops from 9 to 3.
    field->AcceptMessage(Message("Reload"));
    EXPECT_EQ(field->levelId, "st002");
    EXPECT_EQ(field->fieldWidth, 3);
    EXPECT_TRUE(panel->Got("Reload"));

    panel->messages.clear();
    // With no money panel, the sum sent has to come from the statistics alone: 30 for time plus 12
    // for the level gives 42.
    field->moneyPanel = nullptr;
    field->statisticsInfo.getVariables().setInt("all_time_bonus", 30);
    field->statisticsInfo.getVariables().setInt("levelBonus", 12);
    field->AcceptMessage(Message("CloseStat"));
    EXPECT_EQ(panel->messages, std::vector<std::string>{"Set_STATE_DISAPPEARANCE"});
    // Taking the queue shows that the exit is posted for later delivery and not handled on the
    // spot.
    const auto queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].is("FromGameToTank"));
    VariableSet variables = queued[0].getVariables();
    EXPECT_EQ(variables.getString("ExitToTankType"), "statistics");
    EXPECT_EQ(variables.getInt("Money"), 42);

    // Restart on the statistics brings the player's next level back to the board's.
    field->AcceptMessage(Message("Restart"));
    EXPECT_EQ(field->statisticsMessages, std::vector<std::string>{"CloseStat"});
    EXPECT_EQ(gameInfo.getLocalString("Match3:LevelId", ""), "st002");
    EXPECT_TRUE(field->trackTimes.size() == 1u) << "only Reload's track change, none over 4 s";
}

TEST_F(FieldMessagesTest, PauseTwiceAndOneContinueLeaveTheFieldRunning)
{
    field->AcceptMessage(Message("Pause"));
    field->AcceptMessage(Message("Pause"));
    // The pause is a flag and not a counter, so the second Pause needs no second Continue.
    EXPECT_TRUE(field->pauseRequested && field->hintPaused);
    field->AcceptMessage(Message("Continue"));
    EXPECT_FALSE(field->pauseRequested);
    EXPECT_FALSE(field->hintPaused);
}

TEST_F(FieldMessagesTest, CenterFieldPutsANineByNineFieldAt212And84)
{
    field->AcceptMessage(Message("CenterField"));
    EXPECT_EQ(XY(field->position), std::make_pair(212, 84));
}

TEST_F(FieldMessagesTest, TheEyeModeHidesTheBoardUntilTheNextMouseAction)
{
    // A widget state other than Eye must leave the board shown.
    field->AcceptMessage(Message("SetWidgetState", "Other"));
    EXPECT_EQ(field->fadeMode, 0);
    field->AcceptMessage(Message("SetWidgetState", "Eye"));
    EXPECT_EQ(field->fadeMode, 1);
    EXPECT_TRUE(panel->Got("Set_STATE_DISAPPEARANCE"));
    field->statisticsShown = true;
    // The check is ignored while the statistics are shown, so fadeMode stays 1 until the wheel is
    // turned with them gone.
    field->AcceptMessage(Message("CheckEyeState"));
    EXPECT_EQ(field->fadeMode, 1);
    field->statisticsShown = false;
    field->MouseWheel(1);
    EXPECT_EQ(field->fadeMode, 0);
    EXPECT_TRUE(panel->Got("Set_STATE_APPEARANCE"));
}

TEST_F(FieldMessagesTest, MalformedAndUnsafeMessagesAreLoggedAndIgnored)
{
    // Here levelId exists but holds a number where a string is expected, which is logged
    // differently from an absent one.
    Message wrongKind("LoadLevel");
    wrongKind.getVariables().setInt("levelId", 2);
    Message strike("Clear cell");
    // A text where a point is expected, although it looks like one.
    strike.getVariables().setString("pos", "3 3");
    strike.getVariables().setPoint("lastPos", IPoint(0, 0));
    Message lock("DrawLock");
    // Column 40 lies far outside the nine columns of the board.
    lock.getVariables().setInt("i", 40);
    lock.getVariables().setInt("j", 0);
    lock.getVariables().setPoint("point", IPoint(0, 0));
    // All of these go to the same field one after another, so the level id and width checked
    // afterwards show that none of them changed the board.
    for (const Message& message :
         {Message("LoadLevel"), wrongKind, WithString("LoadLevel", "levelId", "../st002"),
          WithString("ChangeBackground", "filename", "..\\..\\secret.xml"), Message("ChangeBackground"), strike,
          lock, Message("KeyPress", "abc"), WithString("Close", "result", "Ok")}) {
        EXPECT_NO_THROW(field->AcceptMessage(message)) << message.getPublisher();
    }
    EXPECT_EQ(field->levelId, "st001");
    EXPECT_EQ(field->fieldWidth, 9);
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("\"LoadLevel\" lacks \"levelId\""));
    EXPECT_THAT(log, HasSubstr("\"LoadLevel\" holds \"levelId\" of another kind"));
    EXPECT_THAT(log, HasSubstr("names the level \"../st002\", which is no file name; refused"));
    EXPECT_THAT(log, HasSubstr("\"ChangeBackground\" names \"..\\..\\secret.xml\""));
    EXPECT_THAT(log, HasSubstr("\"Clear cell\" holds \"pos\" of another kind"));
    EXPECT_THAT(log, HasSubstr("\"DrawLock\" for the cell (40, 0) outside the board"));

    // The accepted form, for contrast: the same result sent with the value CheckRelaxPopup
    // switches the option on.
    Message relax("Close", "CheckRelaxPopup");
    relax.getVariables().setString("result", "Ok");
    field->AcceptMessage(relax);
    EXPECT_TRUE(gameInfo.getLocalBool("OptionsRelax", false));
}

TEST_F(FieldMessagesTest, TheLosePanelRequestOpensTheLosePopupThroughTheQueue)
{
    // The field does not open the popup itself; it queues one Init message that names the popup
    // and the calling layer and widget.
    field->AcceptMessage(Message("RunMatch3LosePanel"));
    const auto queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].is("LoseLifePopupLayer", "Init"));
    VariableSet variables = queued[0].getVariables();
    EXPECT_EQ(variables.getString("name"), "LoseLifePopup");
    EXPECT_EQ(variables.getString("callingLayerName"), "RifGameFieldLayer");
    EXPECT_EQ(variables.getString("callingWidgetName"), "RifGameFieldWidget");
}

TEST_F(BombFieldTest, StepsThroughTheLevelTableWrapIntoJourneys)
{
    // The board is never reloaded here: the steps work on levelId and the level table, so most of
    // the ids need no level file. The assertion on the table covers the entries that the jumps
    // depend on.
    auto field = StartBombField(Board(2, 2));
    const auto& table = gameInfo.GetMatch3LevelNumbers();
    ASSERT_TRUE(table.count("st014") && table.count("st025") && table.count("st150"));

    // Stepping on from the last entry starts journey 1 at st025 rather than at the first entry.
    field->levelId = table.rbegin()->first;
    field->GoToNextLevel();
    EXPECT_EQ(field->levelId, "st025");
    EXPECT_EQ(field->levelNumber, 25);
    EXPECT_EQ(gameInfo.getLocalInt("Match3:Journey", 0), 1);
    EXPECT_EQ(gameInfo.getLocalString("Match3:LevelId", ""), "st025");
    EXPECT_EQ(gameInfo.getLocalInt("LevelWithoutBuy", 0), 1);

    // With journey 1 running, the step back from st015 goes to st150 and lowers the journey to 0.
    // The same step without a journey stops at st014, so the two calls differ only in that
    // counter.
    field->levelId = "st015";
    field->GoToPreviousLevel();
    EXPECT_EQ(field->levelId, "st150");
    EXPECT_EQ(gameInfo.getLocalInt("Match3:Journey", -1), 0);
    field->levelId = "st015";
    field->GoToPreviousLevel();
    EXPECT_EQ(field->levelId, "st014") << "without a journey the entry numbered 14 stays";

    // The first entry has nothing before it and stays.
    field->levelId = table.begin()->first;
    field->GoToPreviousLevel();
    EXPECT_EQ(field->levelId, table.begin()->first);
    // An id that is not in the table ends at the last entry.
    field->levelId = "unknown";
    field->GoToPreviousLevel();
    EXPECT_EQ(field->levelId, table.rbegin()->first);

    // A saved board for the old level must not survive the advance, so levelNum falls back to -1.
    player->savedLevel.levelNum = 4;
    field->levelId = "st003";
    gameInfo.setLocalString("Match3:LevelId", "st003");
    field->AcceptMessage(Message("NeedIncLevel"));
    EXPECT_EQ(gameInfo.getLocalString("Match3:LevelId", ""), "st004");
    EXPECT_EQ(gameInfo.getLocalString("Match3:FinishLevelId", ""), "st004");
    EXPECT_EQ(player->savedLevel.levelNum, -1);

    // During a bonus level the same message must leave both the level id and the bonus level's
    // number unchanged.
    gameInfo.setGlobalBool("IsBonusLevel", true);
    gameInfo.setLocalInt("BonusLevel", 1);
    field->AcceptMessage(Message("NeedIncLevel"));
    gameInfo.setGlobalBool("IsBonusLevel", false);
    EXPECT_EQ(gameInfo.getLocalString("Match3:LevelId", ""), "st004");
    EXPECT_EQ(gameInfo.getLocalInt("BonusLevel", 0), 1);
}

TEST_F(BombFieldTest, ReloadWithoutALevelIdLoadsTheFirstEntryWithAFile)
{
    // With an empty level id the table is searched for an entry whose level file exists. Here
    // st003 comes before st009, and its width of 4 tells it from the board in play.
    InstallLevel("st003", Board(4, 2));
    gameInfo.setLocalString("Match3:LevelId", "");
    auto field = StartBombField(Board(2, 2), "st009");
    field->AcceptMessage(Message("Reload"));
    EXPECT_EQ(field->levelId, "st003");
    EXPECT_EQ(field->fieldWidth, 4);
    EXPECT_EQ(field->Played("field_appear"), 1);
    ASSERT_EQ(field->tracks.size(), 1u);
    EXPECT_FLOAT_EQ(field->trackTimes[0], 2.0f);
}

TEST_F(BombFieldTest, TheMusicPicksOneMoreTrackFromShownLevelFifty)
{
    auto field = StartBombField(Board(2, 2));
    struct Case {
        const char* level;
        int highest;
    };
    for (const Case& c : {Case{"st049", 7}, Case{"st050", 8}}) {
        field->levelId = c.level;
        field->tracks.clear();
        // The track is drawn at random, so the test looks at the highest of many draws. With eight
        // equally likely tracks, the chance of missing one in 400 draws is about 1 in 10 to the
        // 23rd.
        for (int n = 0; n < 400; ++n)
            field->AcceptMessage(Message("ChangeMatch3Track"));
        int highest = 0;
        for (const std::string& track : field->tracks)
            highest = std::max(highest, std::stoi(track.substr(5)));
        EXPECT_EQ(highest, c.highest) << c.level;
    }
}

TEST_F(FieldMessagesTest, DeveloperKeysActOnlyInDeveloperMode)
{
    gameInfo.setLocalString("Match3:LevelId", "st001");
    field->moneyCellsLeft = 3;
    // The same key is sent at the end with developer mode on, where it does act; this first try
    // must change nothing.
    field->AcceptMessage(Message("KeyPress", std::to_string('+')));
    EXPECT_EQ(field->moneyCellsLeft, 3) << "not without devMode";

    gameInfo.setGlobalBool("devMode", true);
    field->AcceptMessage(Message("KeyPress", std::to_string('7')));
    EXPECT_EQ(field->tracks, std::vector<std::string>{"Track7"});

    // Asks for the editor, which cannot be attached here; the failure is logged and the field goes
    // on without it.
    field->AcceptMessage(Message("KeyPress", "-116"));
    EXPECT_THAT(Log(), HasSubstr("Can't attaching match3 editor! Check match3_editor option in settings.xml and "
                                 "check existing file \"ForDelete\\EditorMatch3Res.xml\"."));
    EXPECT_FALSE(field->EditorActive());

    field->statisticsInfo.getVariables().setInt("totalCellsMoney", 5);
    // Clears both goals at once, as the two zero counts show.
    field->AcceptMessage(Message("KeyPress", std::to_string('t')));
    EXPECT_EQ(field->moneyCellsLeft, 0);
    EXPECT_EQ(field->treasuresLeft, 0);

    field->moneyCellsLeft = 2;
    gameInfo.setLocalInt("Levels lost", 4);
    field->levelId = "st001";
    // Skips to the next level: the count of lost levels is reset, the id moves from st001 to
    // st002, and the 3 x 3 board is loaded.
    field->AcceptMessage(Message("KeyPress", std::to_string('+')));
    EXPECT_EQ(gameInfo.getLocalInt("Levels lost", -1), 0);
    EXPECT_EQ(gameInfo.getLocalString("Match3:LevelId", ""), "st002");
    EXPECT_EQ(field->levelId, "st002") << "reloaded";
    EXPECT_EQ(field->fieldWidth, 3);
}

}  // namespace
