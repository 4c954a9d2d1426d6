// The tank screen's widget: its widget states and their delays, idle
// hiding, the level start after the play button, the messages it hands to
// its tank and the presses that reach the water.
#include "TankWidgetFixture.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "tank/CurrentTankReference.h"
#include "tank/Tank.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A HUD panel of one state that takes as long to disappear as the test says.
class StatePanel : public Panel {
public:
    // Entering the name in stateNames ties the panel to that state, so the state's leaving has to
    // wait for this panel.
    StatePanel(int id, const char* state) : Panel(id) { stateNames.insert(state); }
    // Returns the flag the test sets. While it is false the panel counts as still on its way out,
    // which lets a test hold a state in its leaving phase for as long as it needs.
    bool IsDisappeared() override { return disappeared; }
    void AcceptMessage(const Message& message) override
    {
        Panel::AcceptMessage(message);
        received.push_back(message.getPublisher());
    }

    bool disappeared = false;
    std::vector<std::string> received;
};

using TankWidgetTest = TankWidgetFixture;

// After construction no state change may be pending. A timer of -1 marks a state that nobody has
// asked for, and the loop checks this for each state.
TEST_F(TankWidgetTest, OnlyTheMainMenuIsActiveAfterConstructionAndTheTankIsTheCurrentOne)
{
    EXPECT_EQ(TankWidget::currentWidgetState, "MainMenu");
    EXPECT_EQ(TankWidget::activeWidgetStates, std::set<std::string>{"MainMenu"});
    for (const auto& [name, info] : widget->GetWidgetStates()) {
        EXPECT_EQ(info.active, name == "MainMenu") << name;
        EXPECT_EQ(info.timer, -1.0f) << name;
    }
    EXPECT_EQ(CurrentTankReference.lock().get(), &widget->GetTank());
    EXPECT_EQ(gameInfo.getGlobalString("CursorMode", ""), "CursorPanel");
    // The current tank is held by a weak reference, so destroying the widget has to leave it
    // expired.
    widget.reset();
    EXPECT_TRUE(CurrentTankReference.expired()) << "the destructor clears the current tank";
}

// Two things run side by side: the new state waits for its delay, while the old one waits for its
// panels. For a time both states are active, since neither waits for the other.
TEST_F(TankWidgetTest, TheTankStateArrivesHalfASecondAfterItsRequestFromTheMainMenu)
{
    auto menuPanel = std::make_shared<StatePanel>(0, "MainMenu");
    widget->AddPanel(menuPanel);
    Send("SetWidgetState", "Tank");
    EXPECT_EQ(TankWidget::currentWidgetState, "Tank");
    EXPECT_NE(std::find(menuPanel->received.begin(), menuPanel->received.end(), "Set_STATE_DISAPPEARANCE"),
              menuPanel->received.end());
    // The runs bracket the half second delay: at 0.45 seconds "Tank" is missing, at 0.55 it is
    // there.
    Run(0.45f);
    EXPECT_FALSE(widget->IsStateActive("Tank"));
    EXPECT_TRUE(widget->IsStateActive("MainMenu")) << "its panel is still disappearing";
    Run(0.1f);
    EXPECT_TRUE(widget->IsStateActive("Tank"));
    menuPanel->disappeared = true;
    Run(2 * kFrame);  // it leaves, and the next frame's list of active states shows it
    EXPECT_FALSE(widget->IsStateActive("MainMenu"));
    EXPECT_EQ(TankWidget::activeWidgetStates, std::set<std::string>{"Tank"});

    // The state asked for is already shown, so its timer has to stay at -1 and no new countdown
    // may begin.
    Send("SetWidgetState", "Tank");
    EXPECT_EQ(widget->GetWidgetStates().at("Tank").timer, -1.0f) << "a request for the state shown changes nothing";
}

// A player made in the main menu whose tutorial was left ("BackUpPanel")
// gets the HUD two seconds later: the menu's panels leave and the menu
// retires, so that the screen shows one state and takes requests again.
TEST_F(TankWidgetTest, TheHudComingBackForTheStoreTutorialTakesTheMainMenuAway)
{
    auto menuPanel = std::make_shared<StatePanel>(0, "MainMenu");
    widget->AddPanel(menuPanel);
    Send("BackUpPanel");
    // The HUD is requested after two seconds, so 2.1 seconds see the request made. The 0.6 seconds
    // further down give the state time to arrive and the menu time to retire.
    Run(2.1f);
    EXPECT_EQ(TankWidget::currentWidgetState, "Tank");
    EXPECT_NE(std::find(menuPanel->received.begin(), menuPanel->received.end(), "Set_STATE_DISAPPEARANCE"),
              menuPanel->received.end());
    menuPanel->disappeared = true;
    Run(0.6f);
    EXPECT_EQ(TankWidget::activeWidgetStates, std::set<std::string>{"Tank"});

    Send("SetWidgetState", "MainMenu");
    EXPECT_EQ(TankWidget::currentWidgetState, "MainMenu") << "the screen takes the next request";
}

TEST_F(TankWidgetTest, TwentySecondsWithoutInputHideThePanelsAndInputBringsThemBack)
{
    Send("SetWidgetState", "Tank");
    Run(0.6f);
    ASSERT_TRUE(widget->IsStateActive("Tank"));
    // Another tool is in hand while the idle time runs, so the hiding is tested without the plain
    // cursor.
    Send("SetCursorMode", "FoodPanel");
    // The panels still show after 19 seconds and are gone after 20.5, which brackets the limit of
    // 20. The state that was left is remembered, so that input can restore it.
    Run(19.0f);
    EXPECT_FALSE(widget->IsStateActive("WithoutPanels"));
    Run(1.5f);
    EXPECT_TRUE(widget->IsStateActive("WithoutPanels"));
    EXPECT_EQ(TankWidget::currentWidgetState, "WithoutPanels");
    EXPECT_EQ(widget->GetStateToRestore(), "Tank");

    Send("InputDetected");
    EXPECT_EQ(TankWidget::currentWidgetState, "Tank");
    Run(0.1f);
    EXPECT_TRUE(widget->IsStateActive("Tank"));
}

// The panel never reports that it has disappeared, so "Tank" is still leaving when the fifth of a
// second runs out, and the level starts all the same. The next test shows the other side: with no
// panel the state is gone at once and no start follows.
TEST_F(TankWidgetTest, WithATankPanelTheLevelStartsAFifthOfASecondAfterThePlayButton)
{
    auto tankPanel = std::make_shared<StatePanel>(0, "Tank");
    widget->AddPanel(tankPanel);
    Send("SetWidgetState", "Tank");
    Run(0.6f);
    // Reading the queue also empties it, so this call discards what came before the play button.
    Queued();
    Send("PlayButtonPressed");
    EXPECT_EQ(TankWidget::currentWidgetState, "WithoutPanels");
    Run(0.2f);
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(widget->IsLevelStarted());
    // Two more frames carry the time past the 0.2 seconds at which nothing was queued yet.
    Run(2 * kFrame);
    // The names are kept in a variable because a second call would find the queue already emptied.
    const std::vector<std::string> queued = Queued();
    EXPECT_EQ(queued, std::vector<std::string>{"PlayMatch3"});
    EXPECT_TRUE(widget->IsLevelStarted());
    EXPECT_TRUE(gameInfo.TutorialWasShow("FirstPlay"));

    Send("FromGameToTank");
    EXPECT_FALSE(widget->IsLevelStarted());
    EXPECT_EQ(TankWidget::currentWidgetState, "Tank");
}

// With no panel to wait for, "Tank" is dropped as soon as it is asked to leave. A full second,
// five times the usual delay, then passes without a queued message.
TEST_F(TankWidgetTest, WithoutATankPanelTheTankStateLeavesAtOnceAndNoLevelStarts)
{
    Send("SetWidgetState", "Tank");
    Run(0.6f);
    Send("PlayButtonPressed");
    Run(1.0f);
    EXPECT_FALSE(widget->IsStateActive("Tank"));
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(widget->IsLevelStarted());
}

TEST_F(TankWidgetTest, FoodMessagesReachTheTankAndAPressInTheWaterAsksTheGlassHook)
{
    Message food("AddFood");
    food.getVariables().setPoint("appearancePoint", IPoint(300, 500));
    food.getVariables().setString("textureId", "FoodPanelFoodPiece");
    food.getVariables().setInt("satietyGiven", 2);
    widget->AcceptMessage(food);
    // One frame is run before the tank's pieces are counted.
    widget->Update(kFrame);
    EXPECT_EQ(widget->GetTank().GetFoodPieces().size(), 1u);

    // MouseDown() is given only a point, so the left button is marked as down in the input system
    // beforehand.
    Core::inputSystem.OnLeftButtonDown();
    widget->MouseDown(IPoint(400, 300));
    EXPECT_EQ(Number("clicks"), 0) << "the water is not shown in the main menu";
    Send("SetWidgetState", "Tank");
    Run(0.6f);
    widget->MouseDown(IPoint(400, 300));
    Core::inputSystem.OnLeftButtonUp();
    // The count is 1 after two presses at the same point, so the one made in the main menu never
    // reached the script.
    EXPECT_EQ(Number("clicks"), 1);
    EXPECT_EQ(Number("clickX"), 400);
    EXPECT_EQ(Number("clickY"), 300);
}

// The food panel is second in the list but has id 3, and place 3 finds it. A panel's starting
// place thus comes from its id and not from its position in the list.
TEST_F(TankWidgetTest, TheCursorToolTradesDrawPlacesWithThePanelAtPriorityZero)
{
    auto first = std::make_shared<StatePanel>(0, "Tank");
    auto food = std::make_shared<StatePanel>(3, "Tank");
    widget->AddPanel(first);
    widget->AddPanel(food);
    Message cursor("SetCursorMode", "FoodPanel");
    cursor.getVariables().setInt("drawPriority", 3);
    widget->AcceptMessage(cursor);
    EXPECT_EQ(widget->GetCursorMode(), "FoodPanel");
    EXPECT_EQ(gameInfo.getGlobalString("CursorMode", ""), "FoodPanel");
    EXPECT_TRUE(gameInfo.TutorialWasShow("FeedFish"));
    EXPECT_EQ(widget->GetDrawPriority(*first), 3);
    EXPECT_EQ(widget->GetDrawPriority(*food), 0);
}

}  // namespace
