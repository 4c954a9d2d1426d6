/*
 * Drives the match-3 field's tutorial hints by sending it request messages and checking what
 * becomes of each one: shown, posted again with a delay, or dropped. Each field-based test starts
 * from a board made ready for hints, alters the cells, timers or options that decide the outcome,
 * and then reads the tutorial panel, the list of pending messages and the record of received ones.
 * The panel's animation moves only by explicit UpdateTutorial calls, so the order and the sum of
 * those steps matter. Two tests stand apart: one places text with a tutorial that has no field,
 * the other looks through the sample data.
 */
#include "PlayRulesFixture.h"

#include "fixtures/TextTestSupport.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/PlayerInfo.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace {

// A field that also records the names of the messages it receives.
class TutorialField : public RecordingField {
public:
    using RecordingField::RecordingField;

    void AcceptMessage(const Message& message) override
    {
        // Recorded before the field handles it, so messages that arrive while this one is being
        // handled are listed after it. Requests sent by a test are recorded too, next to "Pause"
        // and "Continue".
        received.push_back(message.getPublisher());
        RifGameFieldWidget::AcceptMessage(message);
    }

    int Received(const std::string& name) const { return int(std::count(received.begin(), received.end(), name)); }

    std::vector<std::string> received;
};

class TutorialHintsTest : public PlayRulesTest {
protected:
    TutorialHintsTest()
    {
        leftArrow = std::make_unique<Render::Texture>(80, 40, 255);
        upArrow = std::make_unique<Render::Texture>(40, 80, 255);
        rightArrow = std::make_unique<Render::Texture>(80, 40, 255);
        downArrow = std::make_unique<Render::Texture>(40, 80, 255);
    }

    // A 5 x 4 board of chips, ready for hints: shown, idle, no cooldown.
    std::unique_ptr<TutorialField> Ready()
    {
        // No two neighbours in a row or column are equal, so the board starts without a match.
        InstallLevel("st001", Structure({"34563", "45634", "56345", "63456"}));
        Xml::TiXmlElement element("RifGameFieldWidget");
        auto field = std::make_unique<TutorialField>("RifGameFieldWidget", element);
        field->levelId = "st001";
        field->StartLevel(false);
        // With no money cells and no treasures left the goals count as reached and requests are
        // dropped, so one cell is kept outstanding.
        field->moneyCellsLeft = 1;
        // Starts the list empty, because the tests compare the whole of it, not just the entry
        // they expect.
        field->pendingMessages.clear();
        field->fieldShown = true;
        field->idleTime = 1.0f;
        field->hintCooldown = 0.0f;
        field->tutorial.SetPictures(nullptr,
                                    {leftArrow.get(), upArrow.get(), rightArrow.get(), downArrow.get()});
        // Cleared last, so that the counts of sounds and messages cover only what the test itself
        // sets off.
        field->samples.clear();
        field->received.clear();
        return field;
    }

    // Reduces the queue to name and delay pairs in queue order, so that one comparison checks the
    // content, the order and the absence of further entries.
    static std::vector<std::pair<std::string, float>> Pending(const RifGameFieldWidget& field)
    {
        std::vector<std::pair<std::string, float>> pending;
        for (const PendingMessage& message : field.pendingMessages)
            pending.emplace_back(message.messageName, message.delay);
        return pending;
    }

    static IPoint CellCentre(const RifGameFieldWidget& field, int x, int y)
    {
        // Row 0 is the top row while screen y grows upwards, hence the flip. On the board of 4
        // rows, cell (2, 1) has its centre at 60 * 2 + 30 = 150 across and 60 * (3 - 1) + 30 = 150
        // up from the field's position.
        return IPoint(field.position.x + 60 * x + 30, field.position.y + 60 * (field.fieldHeight - 1 - y) + 30);
    }

    // The tutorial is handed raw pointers to these. The fixture owns them, and a field local to a
    // test body is gone before the fixture is destroyed.
    std::unique_ptr<Render::Texture> leftArrow, upArrow, rightArrow, downArrow;
};

using Pendings = std::vector<std::pair<std::string, float>>;

TEST_F(TutorialHintsTest, TheFirstOfTwoRequestsInAFrameShowsAndPausesTheSecondComesBackAfterTheHintPause)
{
    auto field = Ready();
    field->cells[2][1].locks = 1;
    // The second request needs a target of its own: without one it would be dropped instead of
    // waiting.
    field->cells[0][3].ice = 1;
    field->AcceptMessage(Message("lock_hint"));
    EXPECT_TRUE(field->tutorial.IsShowing());
    EXPECT_EQ(field->tutorial.textId, "Match3TutorialLock");
    EXPECT_TRUE(field->tutorial.withArrow);
    // The arrow points at the right edge of the locked cell.
    EXPECT_EQ(XY(field->hintPoint), XY(CellCentre(*field, 2, 1)));
    EXPECT_EQ(XY(field->tutorial.target), XY(CellCentre(*field, 2, 1) + IPoint(30, 0)));
    EXPECT_EQ(field->tutorial.arrow, leftArrow.get());
    // The picture is drawn at the side's angle plus 180: the right edge is at 0 degrees, which
    // gives 180 and the arrow that points left, back at the cell.
    EXPECT_FLOAT_EQ(field->tutorial.arrowAngle, 180.0f);
    EXPECT_EQ(field->Received("Pause"), 1);
    EXPECT_EQ(field->Played("hint_show"), 1);
    EXPECT_FLOAT_EQ(field->hintCooldown, 1.5f);
    EXPECT_FALSE(player->NeedShowHint("lock_hint"));

    field->AcceptMessage(Message("ice_hint"));
    EXPECT_EQ(field->tutorial.textId, "Match3TutorialLock");
    // A postponed hint is not marked as shown, otherwise its repeat would be dropped when it comes
    // back.
    EXPECT_TRUE(player->NeedShowHint("ice_hint"));
    EXPECT_EQ(Pending(*field), (Pendings{{"ice_hint", 1.5f}}));
}

TEST_F(TutorialHintsTest, APressIsSwallowedWhileThePanelFadesInPassesLaterAndTheFirstAtRestClosesAndResumes)
{
    auto field = Ready();
    field->cells[2][1].locks = 1;
    field->AcceptMessage(Message("lock_hint"));
    const IPoint offBoard(5, 5);

    // The panel takes 0.4 s to come in, and the steps add up: 0.03 s is still fading, 0.08 s is
    // opaque but growing, 0.48 s is at rest. MouseDown returns true only in the first of these
    // stages, and only the last one lets a press close the panel.
    field->UpdateTutorial(0.03f);
    EXPECT_LT(field->tutorial.alpha, 1.0f);
    EXPECT_TRUE(field->MouseDown(offBoard));

    field->UpdateTutorial(0.05f);  // 0.08 s: opaque, still growing
    EXPECT_FLOAT_EQ(field->tutorial.alpha, 1.0f);
    EXPECT_FALSE(field->MouseDown(offBoard));
    EXPECT_TRUE(field->tutorial.IsShowing());
    EXPECT_EQ(field->Received("Continue"), 0);

    field->UpdateTutorial(0.4f);  // at rest
    EXPECT_FLOAT_EQ(field->tutorial.scale, 1.0f);
    EXPECT_FALSE(field->MouseDown(offBoard));
    EXPECT_FALSE(field->tutorial.IsShowing());
    EXPECT_EQ(field->Received("Continue"), 1);

    // Hiding runs the same 0.4 s backwards, so after 0.2 s the scale is the curve's value at 0.5.
    // The next 0.25 s passes the end, and the text is let go.
    field->UpdateTutorial(0.2f);  // hiding: half way
    EXPECT_FLOAT_EQ(field->tutorial.scale, field->tutorial.scaleCurve.getGlobalFrame(0.5f));
    field->UpdateTutorial(0.25f);
    EXPECT_EQ(field->tutorial.text, nullptr);
    EXPECT_EQ(field->tutorial.textId, "");
    // With the panel gone a press must not resume the game a second time.
    EXPECT_FALSE(field->MouseDown(offBoard));
    EXPECT_EQ(field->Received("Continue"), 1);
}

TEST_F(TutorialHintsTest, AnArrowWhoseEndLeavesTheScreenTurnsRound)
{
    auto field = Ready();
    // The rightmost column's right edge lies on the screen's edge.
    field->setPosition(IPoint(1024 - 5 * 60, 100));
    field->cells[4][2].locks = 1;
    field->AcceptMessage(Message("lock_hint"));
    // Only the arrow turns; the target stays on the cell's right edge. Row 2 of 4 is one row above
    // the bottom, hence 100 + 60 + 30 = 190.
    EXPECT_EQ(XY(field->tutorial.target), XY(IPoint(1024, 100 + 60 + 30)));
    EXPECT_EQ(field->tutorial.arrow, rightArrow.get());
    EXPECT_FLOAT_EQ(field->tutorial.arrowAngle, 360.0f);  // turned by 180, drawn at A + 180

    // Ground hints come from the top edge at 270 degrees.
    auto ground = Ready();
    // The top edge is at 90 degrees, so the arrow is drawn at 90 + 180 = 270 and points down.
    ground->cells[1][3].ground = GROUND_EMPTY;
    ground->AcceptMessage(Message("ground_hint"));
    EXPECT_EQ(ground->tutorial.textId, "Match3TutorialGround");
    EXPECT_EQ(XY(ground->tutorial.target), XY(CellCentre(*ground, 1, 3) + IPoint(0, 30)));
    EXPECT_EQ(ground->tutorial.arrow, downArrow.get());
    EXPECT_FLOAT_EQ(ground->tutorial.arrowAngle, 270.0f);
}

TEST_F(TutorialHintsTest, TheTextStandsLeftOfTheTargetOrRightWhenThereIsNoRoom)
{
    TextTest::RegisterMonoFont("TutorialMono");
    Core::resourceManager.SetText("TutorialTestText", new TText(std::string(30, 'x'), "font=TutorialMono"));
    const IPoint size = Core::resourceManager.GetText("TutorialTestText")->GetSize();
    // The expected positions below are worked out for a text 300 wide, 10 for each of the 30
    // letters, so another width ends the test here.
    ASSERT_EQ(size.x, 300);
    struct Case {
        IPoint target;
        IPoint expected;
    };
    // The text goes 200 to the left of the target: 600 - 300 - 200 = 100. If that is negative, it
    // starts 100 to the right instead: 250 + 100 = 350. Its height follows the target but is held
    // between 10 and 686 less the text's height, which the targets at 20 and 900 run into.
    const Case cases[] = {
        {IPoint(250, 400), IPoint(350, 400 - size.y / 2 - 36)},  // 250 - 300 - 200 < 0
        {IPoint(600, 400), IPoint(100, 400 - size.y / 2 - 36)},
        {IPoint(600, 20), IPoint(100, 10)},
        {IPoint(600, 900), IPoint(100, 686 - size.y)},
    };
    for (const Case& c : cases) {
        Match3Tutorial tutorial(nullptr, nullptr);
        tutorial.Show("TutorialTestText", c.target, 90.0f, false);
        EXPECT_EQ(XY(tutorial.textPosition), XY(c.expected)) << c.target.x << ", " << c.target.y;
    }
}

TEST_F(TutorialHintsTest, RequestsWaitUntilTheBoardIsReadyAndTheHintsOptionIsOn)
{
    auto field = Ready();
    // Gives the request a target, so that a refusal comes from the conditions below and leaves it
    // waiting.
    field->cells[1][1].box = BOX_EMPTY;
    struct Case {
        bool shown;
        float idle, cooldown;
    };
    // Each case breaks one condition alone: the field is not shown, it has been idle too briefly,
    // or the pause after the last hint is still running.
    for (const Case& c : {Case{false, 1.0f, 0.0f}, Case{true, 0.1f, 0.0f}, Case{true, 1.0f, 0.5f}}) {
        field->fieldShown = c.shown;
        field->idleTime = c.idle;
        field->hintCooldown = c.cooldown;
        // Every refusal posts the request again, so the entry of the case before has to go.
        field->pendingMessages.clear();
        field->AcceptMessage(Message("box_hint"));
        EXPECT_FALSE(field->tutorial.IsShowing());
        EXPECT_EQ(Pending(*field), (Pendings{{"box_hint", 1.5f}}));
    }

    field->fieldShown = true;
    field->idleTime = 1.0f;
    field->hintCooldown = 0.0f;
    // Everything else is ready now, so the option alone holds the hint back. It is postponed, not
    // lost, and can still show once the option is on again.
    player->setBool("OptionsShowHints", false);
    field->pendingMessages.clear();
    field->AcceptMessage(Message("box_hint"));
    EXPECT_FALSE(field->tutorial.IsShowing());
    EXPECT_EQ(Pending(*field), (Pendings{{"box_hint", 1.5f}}));

    player->setBool("OptionsShowHints", true);
    // Runs out the delay of the waiting request, which takes it off the queue.
    field->UpdatePendingMessages(1.5f);  // the field on no layer: delivered by hand
    field->AcceptMessage(Message("box_hint"));
    EXPECT_EQ(field->tutorial.textId, "Match3TutorialBox");
}

TEST_F(TutorialHintsTest, HintsWithoutATargetOrAfterTheGoalsAreDropped)
{
    auto field = Ready();
    // The fresh board has no cell for any of these. Such a request is not posted again, unlike one
    // that merely comes too early.
    for (const char* id : {"lock_hint", "ice_hint", "granit_hint", "ground_gold_hint", "gold_hint", "double_hint"})
        field->AcceptMessage(Message(id));
    EXPECT_FALSE(field->tutorial.IsShowing());
    EXPECT_TRUE(field->pendingMessages.empty());

    field->cells[0][0].locks = 1;
    // The locked cell is a valid target, so only the reached goals can drop the request. The timer
    // hint, which needs no cell, is dropped as well.
    field->moneyCellsLeft = field->treasuresLeft = 0;
    field->AcceptMessage(Message("lock_hint"));
    field->AcceptMessage(Message("timer_hint"));
    EXPECT_FALSE(field->tutorial.IsShowing());
    EXPECT_TRUE(field->pendingMessages.empty());
    // Being dropped does not use the hint up.
    EXPECT_TRUE(player->NeedShowHint("lock_hint"));
}

TEST_F(TutorialHintsTest, TheTimerHintIgnoresTheHintsOptionAndPointsAtTheHourglass)
{
    auto field = Ready();
    player->setBool("OptionsShowHints", false);
    field->AcceptMessage(Message("timer_hint"));
    EXPECT_EQ(field->tutorial.textId, "Match3TutorialTimer");
    EXPECT_EQ(XY(field->tutorial.target), XY(IPoint(970, 384)));
    EXPECT_EQ(field->tutorial.arrow, rightArrow.get());
    EXPECT_FLOAT_EQ(field->hintCooldown, 1.5f);
    // Passes when the player's record holds an entry for the hint, so showing it is remembered
    // even with the option off.
    EXPECT_FALSE(player->match3Hints.count("timer_hint") == 0);
}

TEST_F(TutorialHintsTest, BonusChipHintsIgnoreCooldownAndIdleTimeAndWaitForTheirChip)
{
    auto field = Ready();
    // Either value would hold back an ordinary hint. Both stay as they are for the whole test, so
    // the panel below shows in spite of them.
    field->hintCooldown = 5.0f;
    field->idleTime = 0.0f;
    // The chip's name follows the space in the message. Unlike the cell hints, this one waits when
    // its target is absent, since the chip may still appear.
    field->AcceptMessage(Message("bomb_hint dynamit"));  // no dynamite yet
    EXPECT_EQ(Pending(*field), (Pendings{{"bomb_hint dynamit", 1.5f}}));

    field->pendingMessages.clear();
    field->cells[3][2].bonusKind = 3;
    field->AcceptMessage(Message("bomb_hint dynamit"));
    EXPECT_EQ(field->tutorial.textId, "Match3TutorialDynamit");
    EXPECT_EQ(XY(field->hintPoint), XY(CellCentre(*field, 3, 2)));
    EXPECT_EQ(XY(field->tutorial.target), XY(CellCentre(*field, 3, 2) + IPoint(30, 0)));
    EXPECT_FALSE(player->NeedShowHint("bomb_hint dynamit"));

    // While a panel shows it waits; once shown to the player it is dropped.
    field->cells[1][1].bonusKind = 1;
    field->AcceptMessage(Message("bomb_hint fire_cracker"));
    EXPECT_EQ(Pending(*field), (Pendings{{"bomb_hint fire_cracker", 1.5f}}));
    field->pendingMessages.clear();
    // A negative timer means that the panel is on its way out and no longer counts as showing. The
    // dynamite chip is still on the board, so the request is dropped only because the player has
    // seen the hint.
    field->tutorial.timer = -0.1f;  // hiding
    field->AcceptMessage(Message("bomb_hint dynamit"));
    EXPECT_TRUE(field->pendingMessages.empty());
}

TEST_F(TutorialHintsTest, TheDoubleAndThreeHintsShowNothingAndWaitOnlyForTheirConditions)
{
    auto field = Ready();
    field->cells[2][2].paints = 2;
    // The target is looked up before the pause is checked: hintPoint is already set although the
    // request has to wait.
    field->hintCooldown = 0.5f;
    field->AcceptMessage(Message("double_hint"));
    EXPECT_EQ(XY(field->hintPoint), XY(CellCentre(*field, 2, 2)));
    EXPECT_EQ(Pending(*field), (Pendings{{"double_hint", 1.5f}}));
    field->pendingMessages.clear();
    field->hintCooldown = 0.0f;
    field->AcceptMessage(Message("double_hint"));
    EXPECT_TRUE(field->pendingMessages.empty());

    struct Case {
        float cooldown, idle;
        bool reposted;
    };
    // The idle limit is inclusive: 0.4 s is posted again, exactly 0.5 s is let through. The delay
    // here is 1.0 s, not the 1.5 s of the other hints.
    for (const Case& c : {Case{0.5f, 1.0f, true}, Case{0.0f, 0.4f, true}, Case{0.0f, 0.5f, false}}) {
        field->hintCooldown = c.cooldown;
        field->idleTime = c.idle;
        field->pendingMessages.clear();
        field->AcceptMessage(Message("three_hint"));
        EXPECT_EQ(Pending(*field), c.reposted ? Pendings({{"three_hint", 1.0f}}) : Pendings());
    }
    // Once marked as shown, the request is dropped even though the running pause would otherwise
    // post it again.
    player->SetHintShown("three_hint", true);
    field->hintCooldown = 0.5f;
    field->pendingMessages.clear();
    field->AcceptMessage(Message("three_hint"));
    EXPECT_TRUE(field->pendingMessages.empty());
    EXPECT_FALSE(field->tutorial.IsShowing());
    EXPECT_EQ(field->Received("Pause"), 0);
}

TEST_F(TutorialHintsTest, TheSampleDataCarriesThePanelTheArrowsEveryTutorialTextAndTheSounds)
{
    const std::string resources = TestSupport::ReadWholeFile(SampleData() + "/Match3Resources.xml");
    for (const char* id : {"TutorialPanel", "Match3TutorialArrowLeft", "Match3TutorialArrowUp",
                           "Match3TutorialArrowRight", "Match3TutorialArrowDown", "right_arrow", "left_arrow",
                           "up_arrow", "down_arrow"}) {
        // A plain text search, so the id and path attributes must stand in this order with one
        // space between them.
        EXPECT_NE(resources.find("id=\"" + std::string(id) + "\" path=\"" + id + ".png\""), std::string::npos) << id;
        EXPECT_TRUE(std::filesystem::exists(SampleData() + "/textures/match3/" + id + ".png")) << id;
    }
    // The frame's corners fit into the panel picture with an edge between them.
    Render::Texture panel;
    panel.ReadInfo(SampleData() + "/textures/match3/TutorialPanel.png");
    // The corners take 32 on each side and 36 at top and bottom, so the smallest picture that
    // passes is 65 x 73.
    EXPECT_GT(panel.imageWidth, 32 + 32);
    EXPECT_GT(panel.imageHeight, 36 + 36);

    const std::string texts = TestSupport::ReadWholeFile(SampleData() + "/Match3Texts.xml");
    // The search below includes the enclosing brackets, so that "Ground" is not satisfied by the
    // longer "GroundWithGold".
    for (const char* id : {"Timer", "Lock", "Ice", "Granit", "Ground", "GroundWithGold", "Box", "Firecracker", "Bomb",
                           "Dynamit", "Nuke", "Lighting", "FirstMatch", "WrongMatch", "ToFinish"})
        EXPECT_NE(texts.find(">Match3Tutorial" + std::string(id) + "<"), std::string::npos) << id;

    const std::string sounds = TestSupport::ReadWholeFile(SampleData() + "/Match3PlayResources.xml");
    for (const char* id : {"hint_show", "show_help"}) {
        EXPECT_NE(sounds.find("id=\"" + std::string(id) + "\" path=\"sounds/" + id + ".ogg\""), std::string::npos)
            << id;
        EXPECT_TRUE(std::filesystem::exists(SampleData() + "/sounds/" + id + ".ogg")) << id;
    }
}

TEST_F(TutorialHintsTest, AtTheTimeOutAHintStillComingInGoesOutTheSameWay)
{
    auto field = Ready();
    field->AcceptMessage(Message("timer_hint"));
    field->UpdateTutorial(0.1f);
    EXPECT_EQ(field->CurrentTutorialText(), "Match3TutorialTimer");
    field->HideAppearingTutorial();
    // The panel turns back from where it was: 0.1 s into the 0.4 s leaves 0.1 - 0.4 = -0.3, so it
    // needs another 0.3 s to vanish.
    EXPECT_FLOAT_EQ(field->tutorial.timer, -0.3f);
    EXPECT_FALSE(field->tutorial.IsShowing());
    // Going out this way does not resume the game, unlike a click on a panel at rest.
    EXPECT_EQ(field->Received("Continue"), 0);
    field->UpdateTutorial(0.3f);
    EXPECT_EQ(field->CurrentTutorialText(), "");

    // A panel at rest waits for its click.
    auto atRest = Ready();
    atRest->AcceptMessage(Message("timer_hint"));
    // Past the 0.4 s of coming in, so the panel is at rest and the call below must leave it alone.
    atRest->UpdateTutorial(0.5f);
    atRest->HideAppearingTutorial();
    EXPECT_TRUE(atRest->tutorial.IsShowing());
}

}  // namespace
