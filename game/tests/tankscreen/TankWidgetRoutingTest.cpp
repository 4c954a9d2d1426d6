// The tank screen's message and input routing with the HUD panels of a
// panels file: the tool's draw place, the state requests of the buttons, the
// eye, the idle pause, the double click, the plain cursor tool and the store
// button, a press on the design inventory, the buttons' look while the
// tutorial keeps presses from them, and a message that a panel cannot read.
#include "TankWidgetFixture.h"
#include "fixtures/PressProbe.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/WidgetPictures.h"

#include "core/data/VariableSet.h"
#include "gui/InputSystemImpl.h"
#include "support/LogCapture.h"
#include "tank/Tank.h"
#include "tankscreen/CursorPanel.h"
#include "tankscreen/MoneyPanel.h"
#include "widgets/Panel.h"
#include "widgets/SingleButtonPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ids: 0 money, 1 store, 2 cursor, 3 food, 4 play, 5 design button,
// 6 backgrounds button, 7 eye, 8 the design inventory.
const char* const kRoutingPanelsFile = R"(<Panels>
  <panel name="money" stateName="Tank"/>
  <panel name="store" stateName="Tank"><button name="StoreButton" x="0" y="0"/></panel>
  <panel name="cursor" stateName="Tank"><button name="cursor" x="0" y="0" textureIdBase="C"/></panel>
  <panel name="food" stateName="Tank"/>
  <panel name="play" stateName="Tank"><button name="PlayButton" x="0" y="0"/></panel>
  <panel name="designButton" stateName="Tank"><button name="designMode" x="0" y="0"/></panel>
  <panel name="BackgroundsButton" stateName="Tank"><button name="BackgroundsPanelButton" x="0" y="0"/></panel>
  <panel name="Eye" stateName="Tank" parent_widget="TankWidget" parent_layer="TankLayer">
    <button name="EyeButton" x="0" y="0" textureIdBase="E"/></panel>
  <panel name="Design" stateName="Design"/>
</Panels>)";

// Records the names of the messages the screen passes to its panels; one
// that asks for "Exp" reads it as the typed getter does, which fails on a
// message without it.
class RecordingPanel : public Panel {
public:
    // Id 99 lies outside the ids 0 to 8 that the panels file yields, so Priority() cannot mistake
    // the recorder for one of the file's panels.
    RecordingPanel() : Panel(99) {}
    void AcceptMessage(const Message& message) override
    {
        // The base class handles the message first, and the name is noted before "Exp" is read. A
        // message whose read fails is therefore still listed.
        Panel::AcceptMessage(message);
        received.push_back(message.getPublisher());
        if (message.is("AddExperienceText"))
            const_cast<Message&>(message).getVariables().getInt("Exp");
    }
    std::vector<std::string> received;
};

// Each test starts from the same place: the panels of the file are loaded, the recorder is added
// behind them and the "Tank" state has arrived. Tests look panels up by id, and check messages by
// their name and their position in the recorder's list.
class TankWidgetRoutingTest : public TankWidgetFixture {
protected:
    void SetUp() override
    {
        TankWidgetFixture::SetUp();
        // Both script functions get empty bodies before the widget exists, so a call to either
        // does nothing.
        Run("function FishEnterInventar() end\nfunction FishEnterBackgrounds() end");
        TestSupport::WriteWholeFile(dir.File("RoutingPanels.xml"), kRoutingPanelsFile);
        // The file is written and its name set before MakeWidget(), since the panels are expected
        // to be there once the widget is made.
        gameInfo.setGlobalString("PanelsFilename", "RoutingPanels.xml");
        MakeWidget();
        widget->AddPanel(recorder);
        Send("SetWidgetState", "Tank");
        // The "Tank" state arrives half a second after it is asked for from the main menu. The 0.6
        // seconds carry the widget past that delay, so the tests start with an active state
        // instead of a pending one.
        Run(0.6f);
    }
    void TearDown() override
    {
        // The widget goes first, while the settings it was made with still hold. The file name is
        // a global string and the mouse buttons belong to the shared input system, so both are put
        // back here to keep them from reaching a later test.
        widget.reset();
        gameInfo.setGlobalString("PanelsFilename", "");
        Core::inputSystem.OnLeftButtonUp();
        Core::inputSystem.OnRightButtonUp();
        TankWidgetFixture::TearDown();
    }
    // Finds the panel by id and returns its present draw place, which the exchanges change while
    // the id stays. An id that no panel has gives -1, which none of the expected places equals.
    int Priority(int id) const
    {
        for (const TankWidget::PanelEntry& entry : widget->GetPanels())
            if (entry.panel->GetId() == id)
                return entry.drawPriority;
        return -1;
    }
    // Index 2 is the cursor panel's position in the panels file, so reordering the file's entries
    // breaks this. The cast to a reference throws std::bad_cast when another kind of panel sits
    // there, instead of giving a null pointer.
    CursorPanel& Cursor() const { return dynamic_cast<CursorPanel&>(*widget->GetPanels()[2].panel); }
    // The index in the recorder's list of the first message of that name; -1 when none.
    int Received(const std::string& name) const
    {
        // Finds the earliest entry, so a test that compares positions clears the list first.
        // Otherwise a message from SetUp() or from an earlier step could be found instead.
        const auto found = std::find(recorder->received.begin(), recorder->received.end(), name);
        return found == recorder->received.end() ? -1 : int(found - recorder->received.begin());
    }

    // The fixture keeps its own shared pointer, so the list can be read without going through the
    // widget.
    std::shared_ptr<RecordingPanel> recorder = std::make_shared<RecordingPanel>();
};

// Each exchange moves two panels: the one at the place sent along goes to 0, and the one at 0
// takes the place given up. At the start a panel's place equals its id, so the numbers can be
// followed by hand.
TEST_F(TankWidgetRoutingTest, AToolAndThePlainCursorTradeDrawPlacesWithThePanelAtZeroInOnePass)
{
    ASSERT_TRUE(widget->IsStateActive("Tank"));
    Message food("SetCursorMode", "FoodPanel");
    // Place 3 is the food panel's own. The exchange puts food at 0 and moves money, which was
    // there, to 3.
    food.getVariables().setInt("drawPriority", 3);
    widget->AcceptMessage(food);
    EXPECT_EQ(Priority(3), 0);
    EXPECT_EQ(Priority(0), 3);
    EXPECT_FALSE(Cursor().IsCurrentTool()) << "another tool makes the plain cursor's button live";

    // The cursor panel sends its place 2, and food, now at 0, goes to 2. Money stays at 3, because
    // a later exchange does not undo the earlier one.
    Send("cursor", "up");  // the plain cursor's button is released
    EXPECT_TRUE(Cursor().IsCurrentTool());
    EXPECT_EQ(widget->GetCursorMode(), "CursorPanel");
    EXPECT_EQ(gameInfo.getGlobalString("CursorMode", ""), "CursorPanel");
    EXPECT_TRUE(gameInfo.TutorialWasShow("ExitRegim"));
    EXPECT_EQ(Priority(2), 0) << "the cursor panel sent its place, 2";
    EXPECT_EQ(Priority(3), 2);
    EXPECT_EQ(Priority(0), 3);

    // The mode is "FoodPanel" again but the place sent is 5, the design button's. The exchange
    // goes by the number and not by the mode's name: panel 5 comes to 0 and the cursor panel goes
    // to 5.
    Message again("SetCursorMode", "FoodPanel");
    again.getVariables().setInt("drawPriority", 5);
    widget->AcceptMessage(again);
    EXPECT_EQ(Priority(5), 0);
    EXPECT_EQ(Priority(2), 5);
    // This message carries no place, so the panel has to supply its own. Had it kept its old place
    // 2, the exchange would bring food to 0, because food is at 2 by now.
    Send("ActivateCursorMode");
    EXPECT_EQ(Priority(2), 0) << "the cursor panel knows its place after the exchange";
    EXPECT_EQ(Priority(5), 5);
}

// The requested state changes at once, while IsStateActive() follows after the delay. The test
// reads both to tell the request from the arrival.
TEST_F(TankWidgetRoutingTest, TheDesignButtonPutsTheToolDownAndTheDesignStateAppearsFourTenthsLater)
{
    recorder->received.clear();
    Send("designMode", "up");
    // Received() gives -1 for a missing message, and -1 is less than any index. Without this check
    // the comparison below would pass even if the tool had never been put down.
    ASSERT_NE(Received("ActivateCursorMode"), -1);
    EXPECT_LT(Received("ActivateCursorMode"), Received("designMode")) << "the tool is put down while the click is handled";
    EXPECT_EQ(TankWidget::currentWidgetState, "Design");
    // The two runs bracket the 0.4 second delay: at 0.35 seconds the state is still missing, at
    // 0.45 it is there.
    Run(0.35f);
    EXPECT_FALSE(widget->IsStateActive("Design"));
    Run(0.1f);
    EXPECT_TRUE(widget->IsStateActive("Design"));

    // The screen returns to "Tank" and gets half a second to settle, so that the backgrounds
    // button is pressed from the same state as the design button was.
    Send("SetWidgetState", "Tank");
    Run(0.5f);
    Send("BackgroundsPanelButton", "up");
    EXPECT_EQ(TankWidget::currentWidgetState, "Backgrounds");
}

TEST_F(TankWidgetRoutingTest, TheEyeHidesThePanelsAMoveKeepsThemHiddenAndAClickBringsThemBack)
{
    // "Eye" is the name in the request, but the state that results is "WithoutPanels", the same
    // one that idling leads to.
    Send("SetWidgetState", "Eye");
    EXPECT_EQ(TankWidget::currentWidgetState, "WithoutPanels");
    Run(1.0f);
    EXPECT_FALSE(widget->IsStateActive("Tank"));
    EXPECT_TRUE(widget->IsStateActive("WithoutPanels"));

    // The second move ends 10 pixels from the first, so the cursor has really changed its position
    // between two calls.
    widget->MouseMove(IPoint(300, 300));
    widget->MouseMove(IPoint(310, 300));
    Run(0.2f);
    EXPECT_FALSE(widget->IsStateActive("Tank")) << "moving does not undo the eye";

    // The press changes the requested state within the call, and the panels are back within 0.1
    // seconds. The half second wait seen when coming from the main menu does not apply here.
    widget->MouseDown(IPoint(310, 300));
    EXPECT_EQ(TankWidget::currentWidgetState, "Tank");
    Run(0.1f);
    EXPECT_TRUE(widget->IsStateActive("Tank"));
    EXPECT_FALSE(widget->IsStateActive("WithoutPanels"));
}

// The panels stay for the longer of the given pause and the usual 20 seconds. A pause of 30 keeps
// them for 30, while 5 and 0 still leave the full 20.
TEST_F(TankWidgetRoutingTest, APauseLongerThanTheIdleLimitKeepsThePanelsForThePause)
{
    const struct {
        int pause;
        float kept;
    } cases[] = {{30, 30.0f}, {5, 20.0f}, {0, 20.0f}};
    for (const auto& c : cases) {
        Message hold("NotHidePanels");
        hold.getVariables().setInt("pause", c.pause);
        widget->AcceptMessage(hold);
        // The state is read half a second before and half a second after the limit. For a pause of
        // 30 that is at 29.5 and 30.5 seconds, for the other two at 19.5 and 20.5.
        Run(c.kept - 0.5f);
        EXPECT_TRUE(widget->IsStateActive("Tank")) << "pause " << c.pause;
        Run(1.0f);
        EXPECT_EQ(TankWidget::currentWidgetState, "WithoutPanels") << "pause " << c.pause;
        // Input brings the panels back for the next case. The 0.6 seconds run here and the next
        // 19.5 make 20.1, so the following case passes only if the idle time is not still counted
        // from this input.
        Send("InputDetected");
        Run(0.6f);
        ASSERT_TRUE(widget->IsStateActive("Tank"));
    }
}

// The double click has to count as a press of the left button, while the release is left to the
// button-up that follows. If the widget released the button itself, a held second click would end
// too early.
TEST_F(TankWidgetRoutingTest, ADoubleClickPressesOnceAndLeavesTheReleaseToTheRealButtonUp)
{
    widget->MouseDoubleClick(IPoint(400, 300));
    EXPECT_TRUE(Core::inputSystem.IsLeftButtonDown()) << "the second click's press";
    Run(0.5f);
    EXPECT_TRUE(Core::inputSystem.IsLeftButtonDown()) << "no release while the button is held";
    // The real button-up comes from the input system and shows after one frame.
    Core::inputSystem.OnLeftButtonUp();
    Run(kFrame);
    EXPECT_FALSE(Core::inputSystem.IsLeftButtonDown());
    // A new press checks for leftovers: a release still pending from the double click would lift
    // the button during the next frame.
    Core::inputSystem.OnLeftButtonDown();
    Run(kFrame);
    EXPECT_TRUE(Core::inputSystem.IsLeftButtonDown()) << "the pending release was used up";
}

TEST_F(TankWidgetRoutingTest, ARightPressWithAToolCancelsItAndTheDecorationBeingPlaced)
{
    Message food("SetCursorMode", "FoodPanel");
    food.getVariables().setInt("drawPriority", 3);
    widget->AcceptMessage(food);
    recorder->received.clear();
    // MouseDown() is given a point but no button, so the right button has to be marked as down in
    // the input system before the call.
    Core::inputSystem.OnRightButtonDown();
    EXPECT_TRUE(widget->MouseDown(IPoint(700, 400)));
    EXPECT_EQ(widget->GetCursorMode(), "CursorPanel");
    EXPECT_TRUE(Cursor().IsCurrentTool());
    EXPECT_NE(Received("DeleteInsertingDecoration"), -1);
    EXPECT_TRUE(gameInfo.TutorialWasShow("ExitRegim"));

    // The list is emptied so that the -1 below speaks for the second press alone.
    recorder->received.clear();
    // The press goes straight to the cursor panel and not through the widget. The panel is the
    // current tool by now, so it reports the press as not taken and sends no cancel message.
    EXPECT_FALSE(Cursor().MouseDown(IPoint(700, 400))) << "the plain cursor ignores presses while current";
    EXPECT_EQ(Received("DeleteInsertingDecoration"), -1);
}

// Putting the tool down happens while the click is handled, but the opening goes through the
// message queue. Until the queue delivers it, the store counts as closed.
TEST_F(TankWidgetRoutingTest, TheStoreButtonPutsTheToolDownThenQueuesTheStoreOpening)
{
    // Drops whatever SetUp() has queued, so that the size check below counts the click's messages
    // alone.
    TakeQueuedMessages();
    recorder->received.clear();
    Send("StoreButton", "up");
    EXPECT_NE(Received("ActivateCursorMode"), -1);
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].is("StoreLayer", "Open"));
    // The queued messages are held in a const vector while getVariables() is called on a
    // changeable message, hence the cast.
    EXPECT_EQ(const_cast<Message&>(queued[0]).getVariables().getString("bookmark"), "Previous");
    EXPECT_FALSE(widget->IsStoreOpened()) << "only when the queue delivers it";

    // The test delivers the queued message by hand, playing the part of the queue. The opened
    // state is then asked for through QueryState(), which answers 1 or 0 in its integer parameter.
    widget->AcceptMessage(queued[0]);
    EXPECT_EQ(widget->QueryState(Message("StoreOpened")).getIntegerParam(), 1);
    Send("StoreClose");
    EXPECT_EQ(widget->QueryState(Message("StoreOpened")).getIntegerParam(), 0);
}

// The message is sent without "Exp", so the recorder's typed read fails inside AcceptMessage().
// The screen has to contain the failure, name the message in the log and go on to handle the next
// one.
TEST_F(TankWidgetRoutingTest, AMessageAPanelCannotReadIsLoggedAndTheNextOneIsHandled)
{
    // The capture has to exist before the message is sent, so that it is there when the line is
    // logged.
    LogCapture log;
    Send("AddExperienceText");
    EXPECT_NE(log.Text().find("TankWidget: the message \"AddExperienceText\""), std::string::npos) << log.Text();
    Send("designMode", "up");
    EXPECT_EQ(TankWidget::currentWidgetState, "Design");
}

// A panel of the "Tank" state that notes the points of the presses it gets.
class PressPointPanel : public Panel {
public:
    // Belonging to "Tank" makes the panel part of the state that is active after SetUp(). Id 98
    // collides neither with the file's panels nor with the recorder.
    PressPointPanel() : Panel(98) { stateNames.insert("Tank"); }
    bool MouseDown(const IPoint& p) override
    {
        // The point is kept as text, so that a mismatch prints legibly. The false returned below
        // leaves the press unclaimed by this panel.
        presses.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
        return false;
    }
    std::vector<std::string> presses;
};

// Takes one press through three situations: a step that keeps input, a press outside the rectangle
// of a step that passes input on, and a press inside it.
TEST_F(TankWidgetRoutingTest, WhileTheTutorialRunsItHearsPressesFirstAndPanelsGetOnlyThePointsItAllows)
{
    // The steps are written before LoadTutorial() reads them. "Hold" names "Gate" as its next
    // step, and the two differ in sendClick, which decides whether a press may go on to the
    // panels.
    TestSupport::WriteWholeFile("TankTutorial.xml", R"(<Steps>
  <Tutorial id="Hold" nextId="Gate" sendClick="false"><MouseRect x="100" y="100" width="200" height="100"/></Tutorial>
  <Tutorial id="Gate" sendClick="true"><MouseRect x="100" y="100" width="200" height="100"/></Tutorial>
</Steps>)");
    Run("function FishStartTutorial(m) end\nfunction FishFinishTutorial(id) end");
    auto points = std::make_shared<PressPointPanel>();
    widget->AddPanel(points);
    Tank& tank = widget->GetTank();
    tank.LoadTutorial(widget.get());
    // A step is shown in two stages: the first message names it, the second reports that its guide
    // has arrived. Until the second one the step is still waiting.
    auto show = [&tank](const char* step) {
        tank.AcceptMessage(Message("ShowTutorial", step));
        tank.AcceptMessage(Message("EndWaitTurtle"));
    };

    show("Hold");
    ASSERT_TRUE(tank.IsTutorialActive());
    EXPECT_TRUE(widget->MouseDown(IPoint(150, 150))) << "a step that keeps input swallows the press";
    EXPECT_TRUE(points->presses.empty());

    widget->MouseUp(IPoint(150, 150));  // a click in the rectangle moves the tutorial on
    ASSERT_EQ(tank.GetTutorialStepName(), "Gate");
    tank.AcceptMessage(Message("EndWaitTurtle"));  // the guide fish is there: the step is active
    // The rectangle spans 100 to 300 across and 100 to 200 up. The point 500,500 is outside it and
    // reaches the panels as -1,-1, while 150,150 is inside and arrives unchanged.
    widget->MouseDown(IPoint(500, 500));
    widget->MouseDown(IPoint(150, 150));
    EXPECT_EQ(points->presses, (std::vector<std::string>{"-1,-1", "150,150"}))
        << "outside the step's rectangle the panels get no point";
}


// A HUD button looks pressable only while the tutorial lets a press at it
// through: every button is faded while a step waits for its guide, keeps
// the input or takes presses elsewhere only, and looks as before where the
// step takes its press and once the tutorial is idle.
TEST_F(TankWidgetRoutingTest, TheButtonsLookFadedWhileTheTutorialKeepsPressesFromThem)
{
    TestSupport::WriteWholeFile("TankTutorial.xml", R"(<Steps>
  <Tutorial id="Hint" skipOnClick="true"/>
  <Tutorial id="Hold" skipOnClick="true" sendClick="false"/>
  <Tutorial id="Elsewhere"><MouseRect x="100" y="100" width="200" height="100"/></Tutorial>
  <Tutorial id="OnTheButtons"><MouseRect x="-10" y="-10" width="20" height="20"/></Tutorial>
</Steps>)");
    Run("function FishStartTutorial(m) end\nfunction FishFinishTutorial(id) end");
    Tank& tank = widget->GetTank();
    tank.LoadTutorial(widget.get());
    std::vector<const SingleButtonPanel*> buttons;
    // Collects the panels that have a single button, in the widget's order. Panels of that type
    // without a button are passed over, as they have no look to compare.
    for (const TankWidget::PanelEntry& entry : widget->GetPanels())
        if (const auto* panel = dynamic_cast<const SingleButtonPanel*>(entry.panel.get()))
            if (panel->GetButton())
                buttons.push_back(panel);
    // The count guards the comparisons below: with no buttons found, both expected lists would be
    // empty and each check would pass.
    ASSERT_EQ(buttons.size(), 5u) << "store, cursor, play, design and backgrounds";
    // Asks the panels anew at each call, so the result shows their look at that moment.
    auto held = [&buttons] {
        std::vector<bool> shown;
        for (const SingleButtonPanel* panel : buttons)
            shown.push_back(panel->IsHeld());
        return shown;
    };
    const std::vector<bool> none(buttons.size(), false), all(buttons.size(), true);
    // A frame is run before each reading, because the look follows the tutorial's state with the
    // screen's frames.
    Run(kFrame);
    ASSERT_EQ(held(), none);

    struct Case {
        const char* step;
        bool guideThere;
        bool held;
    };
    // The buttons stand at 0,0. The rectangle of "OnTheButtons" runs from -10 to 10 and covers
    // them, while that of "Elsewhere" starts at 100 and does not. "Hint" has no rectangle and lets
    // presses through once its guide is there; "Hold" refuses them even then.
    for (const Case& c : {Case{"Hint", false, true}, Case{"Hint", true, false}, Case{"Hold", true, true},
                          Case{"Elsewhere", true, true}, Case{"OnTheButtons", true, false}}) {
        SCOPED_TRACE(std::string(c.step) + (c.guideThere ? ", its guide there" : ", its guide swimming in"));
        tank.AcceptMessage(Message("ShowTutorial", c.step));
        if (c.guideThere)
            tank.AcceptMessage(Message("EndWaitTurtle"));
        Run(kFrame);
        EXPECT_EQ(held(), c.held ? all : none);
        // Ending the step makes the tutorial idle again. Each case then starts from unfaded
        // buttons and cannot inherit the look of the one before.
        tank.AcceptMessage(Message("FastFinishTutorial"));
        Run(kFrame);
        EXPECT_EQ(held(), none);
    }
}

// The store step holds every press but the store button's; the store's
// opening ends it, so that the store's own controls take the presses.
TEST_F(TankWidgetRoutingTest, TheStoreOpeningEndsTheStoreStepOfTheTutorial)
{
    TestSupport::WriteWholeFile("TankTutorial.xml", R"(<Steps>
  <Tutorial id="StartStore" sendClick="true"><MouseRect x="900" y="600" width="100" height="100"/></Tutorial>
</Steps>)");
    Run("function FishStartTutorial(m) end\nfunction FishFinishTutorial(id) end");
    Tank& tank = widget->GetTank();
    tank.LoadTutorial(widget.get());
    tank.AcceptMessage(Message("ShowTutorial", "StartStore"));
    tank.AcceptMessage(Message("EndWaitTurtle"));
    ASSERT_EQ(tank.GetTutorialStepName(), "StartStore");

    // The opening is handed to the widget directly, so no store button press and no queue are
    // involved. What ends the step is the message itself.
    widget->AcceptMessage(Message("StoreLayer", "Open"));
    EXPECT_TRUE(widget->IsStoreOpened());
    EXPECT_FALSE(tank.IsTutorialActive()) << "the step ended with the store's opening";
    // The point 500,300 lies outside the step's rectangle, which starts at 900,600. A step still
    // running would refuse it, so a yes shows that the step has let go.
    EXPECT_TRUE(tank.IsClickAllowedByTutorial(IPoint(500, 300))) << "the store's controls take presses";
}


// The design inventory's frame is opaque over 800 x 150 at the bottom left;
// the money counter, listed first, shows in the design state too, as in the
// sample panels file.
const char* const kDesignPanelsFile = R"(<Panels>
  <panel name="money" stateName="Tank" stateName3="Design"/>
  <panel name="Design" stateName="Design" x="0" y="0">
    <top textureId="RoutingDesignFrame" x="0" y="150"/>
    <bottom textureId="RoutingDesignFrame" x="0" y="0"/>
    <caption textureId="RoutingDesignFrame" x="400" y="160"/>
    <closeButton x="780" y="160" textureIdBase=""/>
    <scrollingObjectMaxSize x="100" y="100"/>
    <list name="DesignList" easeA="0.5" easeB="0.5" easeDuration="0.1" activeStatesNumber="6">
      <firstScrollingObjectPos x="100" y="75"/>
      <shift x="100" y="0"/>
      <clippingRect x="50" y="25" width="600" height="100"/>
      <scrollingLeftRect x="0" y="25" width="40" height="100"/>
      <scrollingRightRect x="660" y="25" width="40" height="100"/>
    </list>
  </panel>
</Panels>)";

TEST_F(TankWidgetRoutingTest, InTheDesignStateAPressOnTheInventoryStaysOffTheTankAndOneBesideItReachesIt)
{
    // The string is static, so the picture's bytes outlive the test body. The alpha of 0xFF makes
    // each pixel opaque, so a press on the frame cannot fall through a transparent spot.
    static const std::string frame = WidgetTest::Picture(800, 150, [](int, int) { return 0xFF808080u; });
    WidgetTest::DeclareTexture("RoutingDesignFrame", frame);
    TestSupport::WriteWholeFile(dir.File("DesignPanels.xml"), kDesignPanelsFile);
    gameInfo.setGlobalString("PanelsFilename", "DesignPanels.xml");
    // Replaces the widget made in SetUp() with one built from the other panels file. The recorder
    // was added to the first widget and is not part of this one.
    MakeWidget();
    auto decoration = std::make_shared<PressProbe>("beauty", false);
    widget->GetTank().AddItem(decoration);
    Send("SetWidgetState", "Design");
    Run(1.5f);
    ASSERT_TRUE(widget->IsStateActive("Design"));

    // Heights count upwards from the bottom. The point 400,75 is in the middle of the 800 by 150
    // frame, and 400,500 is well above its top edge.
    widget->MouseDown(IPoint(400, 75));
    EXPECT_EQ(decoration->presses, 0) << "the press belongs to the inventory";
    widget->MouseDown(IPoint(400, 500));
    EXPECT_EQ(decoration->presses, 1) << "above the inventory the press is the tank's";
}

// The new player's name popup: only an "Ok" with a name no player has renames
// the default player (double spaces collapsed) and greets it with the
// tutorial; a cancel, a taken name or a blank one changes nothing.
TEST_F(TankWidgetRoutingTest, TheNamePopupsOkRenamesTheDefaultPlayerToAFreeName)
{
    // Makes "Cid" a known player before the cases run, which is what makes that name a taken one.
    GameInfoTestAccess::Activate("Cid", std::make_shared<PlayerInfo>("Reef"));
    TestSupport::WriteWholeFile("TankTutorial.xml", R"(<Steps><Tutorial id="NewPlayer"/></Steps>)");
    Run("function FishStartTutorial(m) end\nfunction FishFinishTutorial(id) end");
    Tank& tank = widget->GetTank();
    tank.LoadTutorial(widget.get());
    struct Case {
        const char* result;
        const char* newName;
        const char* expectedName;
    };
    for (const Case& c : {Case{"Cancel", "Bob", "Ann"}, Case{"Ok", "Cid", "Ann"}, Case{"Ok", "   ", "Ann"},
                          Case{"Ok", "Bob  Smith", "Bob Smith"}}) {
        // Each case starts again as the default player "Ann", so that the outcome of one case
        // cannot carry over into the next.
        GameInfoTestAccess::Activate("Ann", gameInfo.GetActivePlayerInfo());
        gameInfo.setLocalBool("DefaultPlayer", true);
        Message answer("Close", "NewPlayerNamePopup");
        answer.getVariables().setString("result", c.result);
        answer.getVariables().setString("NewName", c.newName);
        widget->AcceptMessage(answer);
        // An expected name of "Ann" means that nothing may change. The flag and the tutorial step
        // are then checked against this one value.
        const bool renamed = std::string(c.expectedName) != "Ann";
        EXPECT_EQ(gameInfo.getName(), c.expectedName) << c.result << " " << c.newName;
        // A missing flag reads as true here, so the rename passes only if the flag was really
        // stored as false.
        EXPECT_EQ(gameInfo.getLocalBool("DefaultPlayer", true), !renamed) << c.newName;
        EXPECT_EQ(tank.GetTutorialStepName(), renamed ? "NewPlayer" : "") << c.newName;
    }
}

// The payment and its flying amount are separate messages. "AddMoney" raises the balance at once,
// from 10 to 50, while "AddMoneyText" gives the counter a text that flies for a while.
TEST_F(TankWidgetRoutingTest, CoinsPaidToTheScreenCountAndTheirFlyingAmountsPassWithItsFrames)
{
    gameInfo.setLocalInt("Money", 10);
    widget->AcceptMessage(Message("AddMoney", 40));
    EXPECT_EQ(gameInfo.getLocalInt("Money", 0), 50);
    MoneyPanel* money = widget->GetMoneyPanel();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(widget->QueryState(Message("MoneyPanelState")).getIntegerParam(), Panel::kShown)
        << "the coins fly to a shown counter";

    Message text("AddMoneyText");
    text.getVariables().setFPoint("Position", FPoint(300.0f, 400.0f));
    text.getVariables().setInt("Money", 40);
    widget->AcceptMessage(text);
    EXPECT_EQ(money->GetFlyTexts().size(), 1u);
    Run(2.0f);
    EXPECT_TRUE(money->GetFlyTexts().empty()) << "advanced by the screen's frames";
    // The counter ends at 50 and not at 90, so the flying text's 40 is for show and is not added a
    // second time.
    EXPECT_EQ(money->GetShownMoney(), 50.0);
}

// Back to the menu while a tutorial step runs: the store's step is backed up
// for the tank to take up again, and the more-games count is left alone;
// without a running step the count goes on.
TEST_F(TankWidgetRoutingTest, TheMenuBacksUpTheStoresTutorialStepInsteadOfCountingMenuVisits)
{
    TestSupport::WriteWholeFile("TankTutorial.xml", R"(<Steps><Tutorial id="StartStore"/></Steps>)");
    // The tutorial's script functions are empty, except that TutorialBackupFunc counts its calls,
    // so that the test can tell one backup from none or several.
    Run("function FishStartTutorial(m) end\nfunction FishFinishTutorial(id) end\n"
        "backups = 0\nfunction TutorialBackupFunc() backups = backups + 1 end");
    Tank& tank = widget->GetTank();
    tank.LoadTutorial(widget.get());
    tank.AcceptMessage(Message("ShowTutorial", "StartStore"));
    tank.AcceptMessage(Message("EndWaitTurtle"));
    ASSERT_TRUE(tank.IsTutorialActive());
    gameInfo.setLocalInt("numOfMainMenu", 0);

    Send("SetWidgetState", "MainMenu");
    EXPECT_EQ(gameInfo.getLocalString("TutorialBackup", ""), "StartStore");
    // Run() with script text returns an empty string when the script's assert holds.
    EXPECT_EQ(Run("assert(backups == 1)"), "");
    EXPECT_TRUE(gameInfo.TutorialWasShow("StartStore"));
    EXPECT_EQ(gameInfo.getLocalInt("numOfMainMenu", 0), 0);

    Run(3.0f);  // the step finishes
    // The screen goes back to "Tank" first, so that the second request for the menu is a real
    // change of state. With no step running, this visit raises the count from 0 to 1.
    Send("SetWidgetState", "Tank");
    Run(1.0f);
    Send("SetWidgetState", "MainMenu");
    EXPECT_EQ(gameInfo.getLocalInt("numOfMainMenu", 0), 1) << "no step runs: the visit is counted";
}

}  // namespace
