/*
 * Takes every message sent to the tank screen and turns it into changes of widget state, cursor
 * tool, tutorial hints and store mode. A message passes the store, the click counters, the
 * tank-only list and the chain of the screen's own messages; what none of them ends goes to the
 * tank, then to the panels, and last to the screen's closing reactions. Handlers talk to each
 * other by sending messages to the widget, which are handled at once, inside the sender. They
 * share the table of widget states, the state to restore, the current tool and the idle and hint
 * timers.
 */
#include "tankscreen/TankWidget.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "MM/Manager.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/SmallServices.h"
#include "tank/Tank.h"
#include "widgets/MessageVariables.h"
#include "store/StoreWidget.h"
#include "tankscreen/CursorPanel.h"
#include "tankscreen/SpongePanel.h"
#include "widgets/Panel.h"
#include "widgets/Tooltip.h"
#include "gui/GUIManager.h"
#include "gui/InputSystemImpl.h"
#include "gui/Layer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

namespace {

// Messages that concern the tank alone.
const char* const kTankOnlyMessages[] = {
    "DrawDisappearingTankCoins", "DrawDisappearingXpStars", "AddRipple",       "AddStar",
    "AddTankCoins",              "AddBubble",               "AddFood",         "FinishFishDialog",
    "GetNewAchievment",          "CheckTankCoinsForStoreBlink", "EndWaitTurtle", "ReleaseResource"};

// The money counter's messages: they go to it alone.
const char* const kMoneyPanelMessages[] = {"StartTutorialBlick", "EndTutorialBlick", "AddMoneyText",
                                           "TankCoinArrived",    "AddMoney",         "TankShellArrived",
                                           "AddShells"};

// Taking the array by reference keeps its length N, and since name is a std::string the search
// compares text, not pointers.
template <std::size_t N>
bool TankWidgetNameIn(const std::string& name, const char* const (&names)[N])
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

constexpr int kReloadPanelsKey = -122;  // F11 pressed

void AddAchievementProgress(int number)
{
    // The handle may be null, in which case no progress is counted.
    if (std::shared_ptr<Achievement> achievement = GetPlayerAchievement(number))
        achievement->AddProgress(1);
}

}  // namespace

void TankWidget::SendToSelf(const std::string& name, const std::string& data)
{
    // Handled before the call returns, so fields may have changed when the sender goes on. A
    // nested message that fails is caught in its own AcceptMessage and does not stop the sender.
    AcceptMessage(Message(name, data));
}

void TankWidget::SendHint(const std::string& hint)
{
    // Ends in ShowTutorial, which also sets the idle and hint timers to 0, so a caller need not
    // reset them to space out the next hint.
    SendToSelf("ShowTutorial", hint);
}

void TankWidget::SendToPanels(const Message& message)
{
    // A copy: a panel's answer may change the list.
    const std::vector<PanelEntry> receivers = panels;
    for (const PanelEntry& entry : receivers)
        entry.panel->AcceptMessage(message);
}

// A message that fails on a malformed variable is logged and dropped
// without ending the handling of the others.
void TankWidget::AcceptMessage(const Message& message)
{
    try {
        // What was changed before an exception stays changed; only the rest of this message's
        // handling is lost.
        RouteMessage(message);
    } catch (const std::exception& error) {
        Core::LogError("TankWidget: the message \"" + message.getPublisher() + "\" (\"" + message.getData() +
                       "\") is dropped: " + error.what());
    }
}

bool TankWidget::StoreHears(const Message& message) const
{
    // A closed store still hears the messages named here. ("StoreLayer", "Open") has to be one of
    // them, because storeOpened is set only later, in AcceptTail.
    return storeOpened || message.is("Store", "ReloadPanel") || message.is("AddStoreShift") ||
           message.is("StoreOk", "up") || message.is("AddStoreShiftForBackground") || message.is("StoreLayer", "Open");
}

void TankWidget::RouteMessage(const Message& message)
{
    // Being heard by the store does not end a message; it goes on to the steps below.
    if (StoreHears(message))
        store->AcceptMessage(message);
    // A woken fish counts as a click too: it advances achievement 27 and the statistic just as
    // "FishClick" does, and achievement 19 besides.
    if (message.is("FishWoke")) {
        AddAchievementProgress(19);
        AddAchievementProgress(27);
        gameInfo.IncreaseStat("FishClicks", 1);
    } else if (message.is("FishClick")) {
        AddAchievementProgress(27);
        gameInfo.IncreaseStat("FishClicks", 1);
    }
    const std::string& name = message.getPublisher();
    if (TankWidgetNameIn(name, kTankOnlyMessages)) {
        tank->AcceptMessage(message);
        return;
    }
    if (AcceptChainMessage(message))
        return;
    AcceptTail(message);
}

// The screen's own messages; true when handling ends there, false when the
// message goes on to the tail.
bool TankWidget::AcceptChainMessage(const Message& message)
{
    if (message.is("OnMoveOutDetected")) {
        // Both messages run through the whole route themselves, and the original one then goes on
        // to the tail as well.
        SendToSelf("ActivateCursorMode");
        SendToSelf("SetState", "NORMAL");
    } else if (message.is("NeedShowSpeshialTutorials")) {
        // UpdateTankSizeHints adds dt to a negative value while the Tank state is current, so -5
        // arms the hints after 5 units of dt. It never counts a positive value, so 10 keeps them
        // at rest once both have been shown.
        specialHintTimer = gameInfo.TutorialWasShow("BuyNewTank") && gameInfo.TutorialWasShow("UpgradeTank") ? 10.0f : -5.0f;
    } else if (message.is("ShowTutorial")) {
        ShowTutorial(message);
        return true;
    } else if (message.is("StartNewGame")) {
        SendToSelf("ShowPollution");
        // The panels go before the hint is sent. ShowTutorial would bring them back for another
        // hint, but it exempts "NewPlayer", so the greeting plays on a bare screen.
        SwitchToWithoutPanelsAtOnce();
        SendHint("NewPlayer");
        MM::manager.PlaySample("TutorialFishAppear", false);
    } else if (TankWidgetNameIn(message.getPublisher(), kMoneyPanelMessages)) {
        if (std::shared_ptr<Panel> money = GetPanelHandle("moneyPanel"))
            money->AcceptMessage(message);
        return true;
    } else if (message.is("CalculateParameters")) {
        // The counter is told to start afresh first; the message itself then still reaches the
        // tank and all panels through the tail.
        if (std::shared_ptr<Panel> money = GetPanelHandle("moneyPanel"))
            money->AcceptMessage(Message("InitPlayer"));
    } else if (message.is("GiveDecorationToDesignPanel")) {
        if (IsStateActive("Design"))
            tank->AcceptMessage(message);
        return true;
    } else if (message.is("DrawPollution")) {
        // The tank drawing into a target: the blots go with its scene.
        if (SpongePanel* sponge = GetSpongePanel())
            sponge->DrawPollution();
        return true;
    } else if (message.is("BackUpPanel")) {
        // UpdateStoreTutorialReturn counts this up to 0 and then brings the panels back with
        // "StartStore". "StopTutorialTimer" calls that off by setting 0, since the countdown runs
        // only from a negative value.
        hintTimer = -2.0f;
    } else if (message.is("StopTutorialTimer")) {
        hintTimer = 0.0f;
    } else if (message.is("PushPlayButton")) {
        for (const PanelEntry& entry : panels)
            if (entry.panel->GetName() == "PlayPanel")
                entry.panel->AcceptMessage(Message("PushMe"));
        return true;
    } else if (message.is("NotHidePanels")) {
        NotHidePanels(message);
        return true;
    } else if (message.is("InputDetected")) {
        InputDetected(message);
        return true;
    } else if (message.is("SetWidgetState")) {
        RequestState(message.getData());
        return true;
    } else if (message.is("StartGame")) {
        zoomTime = 0.0f;
        zoomActive = true;
        tank->AcceptMessage(message);
        // A default player has no chosen name yet; the panels stay away until FadeFinished has
        // asked for one.
        if (gameInfo.getLocalBool("DefaultPlayer", false))
            SwitchToWithoutPanelsAtOnce();
        return true;
    } else if (message.is("Close", "TankUpgradePopup")) {
        // Closing the popup counts as having seen the hint, whatever was answered, so
        // UpdateTankSizeHints no longer sends it.
        gameInfo.TutorialSetShow("UpgradeTank");
    } else if (message.is("FromGameToTank") || message.is("ISpyFinished")) {
        // RequestState ignores a state that is already live, so the mark is cleared first to let
        // the request for Tank through.
        widgetStates["Tank"].active = false;
        SendToSelf("SetWidgetState", "Tank");
        levelStarted = false;
    }
    return false;
}

void TankWidget::AcceptTail(const Message& message)
{
    // The tank and the panels hear the message before the screen reacts, so during
    // "SetCursorMode", for instance, cursorMode still holds the old tool.
    tank->AcceptMessage(message);
    SendToPanels(message);
    if (message.is("PanelOnTop"))
        return;
    if (message.is("SetCursorMode")) {
        SetCursorMode(message);
    } else if (message.is("PlayButtonPressed")) {
        PlayButtonPressed();
    } else if (message.is("Match3Complete")) {
        AddAchievementProgress(15);
        AddAchievementProgress(29);
        Message next("NeedIncLevel");
        gameInfo.SendToWidget("RifGameFieldLayer", "RifGameFieldWidget", next);
    } else if (message.is("TankMouseMove")) {
        // Runs the hover logic again where the pointer rests, for when things have moved beneath
        // it.
        MouseMove(Core::inputSystem.GetMousePos());
    } else if (message.is("KeyPress")) {
        // Data that is no number gives 0 from atoi, which does not match the key.
        if (gameInfo.getGlobalBool("devMode", false) && std::atoi(message.getData().c_str()) == kReloadPanelsKey)
            ReloadPanels();
        // The layer's script answers the keys it knows (F1 opens the help).
        if (Core::guiManager.isLayerLoaded("TankLayer"))
            Core::guiManager.getLayer("TankLayer")->HandleMessage(message);
    } else if (message.is("StoreLayer", "Open")) {
        // From here on presses, releases and moves go to the store instead of the panels, and
        // StoreHears lets every message through to it.
        storeOpened = true;
        // The store step of the tutorial ends as the store opens.
        if (tank->IsTutorialActive() && tank->GetTutorialStepName() == "StartStore")
            tank->AcceptMessage(Message("StartBuyFish"));
        // The HUD's tooltip would stand over the store.
        if (Tooltip* tooltip = Tooltip::Global())
            tooltip->HideNow();
    } else if (message.is("StoreClose")) {
        // The store has already heard this message in RouteMessage, while the flag was still set.
        storeOpened = false;
    } else if (message.is("DecorationDraggingStarted")) {
        MM::manager.PlaySample("beauty_take", false);
        hintTimer = 0.0f;
    } else if (message.is("DecorationDraggingFinished")) {
        gameInfo.setLocalInt("numOfMoveItem", gameInfo.getLocalInt("numOfMoveItem", 0) + 1);
        hintTimer = 0.0f;
    } else if (message.is("Close", "SSExitPopup") || message.is("Close", "ExitPopup")) {
        // A missing "result" counts as a refusal: only an explicit "Ok" leaves the game.
        std::string result;
        if (TryGetString(message.getVariables(), "result", result) && result == "Ok")
            CallLuaFunction("OnExitFromGame");
    } else if (message.is("FadeFinished")) {
        FadeFinished();
    } else if (message.is("Close", "NewPlayerNamePopup")) {
        RenameDefaultPlayer(message.getVariables());
    }
}

// The new player's name popup answered: a name no player has yet becomes the
// active player's, who is no longer the default one, and the tutorial greets
// the new player. A blank or taken name changes nothing.
void TankWidget::RenameDefaultPlayer(const VariableSet& variables)
{
    std::string result, name;
    if (!TryGetString(variables, "result", result) || result != "Ok")
        return;
    if (!TryGetString(variables, "NewName", name))
        return;
    // Done before the checks, so that the blank test and the search for an existing player see the
    // very name that would be stored.
    name = CollapseDoubleSpaces(name);
    if (name.find_first_not_of(' ') == std::string::npos) {
        Core::LogError("TankWidget: a blank new player name is ignored");
        return;
    }
    if (gameInfo.isPlayerExist(name))
        return;
    // FadeFinished and "StartGame" test this flag, so clearing it ends the request for a name and
    // the bare start.
    gameInfo.setLocalBool("DefaultPlayer", false);
    gameInfo.RenamePlayer(gameInfo.getName(), name);
    SendToSelf("ShowTutorial", "NewPlayer");
    store->AcceptMessage(Message("SetStartBookmark"));
}

void TankWidget::FadeFinished()
{
    if (gameInfo.getLocalBool("DefaultPlayer", false)) {
        Message ask("PopupGroupLayer", "Init");
        // The answer comes back to this widget as ("Close", "NewPlayerNamePopup") and is taken up
        // by RenameDefaultPlayer.
        ask.getVariables().setString("name", "NewPlayerNamePopup");
        ask.getVariables().setString("callingLayerName", "TankLayer");
        ask.getVariables().setString("callingWidgetName", "TankWidget");
        Core::messageManager.putMessage(ask);
    } else {
        SendToSelf("Init", "Quillar3DPanel");
    }
    ApplyMoreGamesRule();
}

void TankWidget::SetCursorMode(const Message& message)
{
    // Tested before cursorMode is overwritten, so this is about putting the food tool away. The
    // hint waits while "ThisIsStarBegining" has been shown but "ThisIsStar" has not, the same
    // condition as in UpdateFeedingHints.
    if (cursorMode == "FoodPanel" && !gameInfo.TutorialWasShow("NoMoney") &&
        (gameInfo.TutorialWasShow("ThisIsStar") || !gameInfo.TutorialWasShow("ThisIsStarBegining")))
        SendHint("NoMoney");
    hintTimer = 0.0f;
    cursorMode = message.getData();
    if (cursorMode == "FoodPanel")
        gameInfo.TutorialSetShow("FeedFish");
    // The global copy must follow the member: UpdateHints and MouseMove read the mode from there.
    gameInfo.setGlobalString("CursorMode", cursorMode);
    int priority = 0;
    TryGetInt(message.getVariables(), "drawPriority", priority);
    // One pass, so that the tool's panel and the one at 0 trade places.
    for (PanelEntry& entry : panels) {
        if (!entry.panel->stateNames.count("Tank"))
            continue;
        // With priority 5, the panel at 5 goes to 0 and the one at 0 goes to 5. The else matters,
        // as a second independent test would move the first panel straight back. With priority 0
        // nothing changes place.
        if (entry.drawPriority == priority)
            entry.drawPriority = 0;
        else if (entry.drawPriority == 0)
            entry.drawPriority = priority;
        else
            continue;
        // The plain cursor tool reports its place with its next selection.
        if (auto* cursor = dynamic_cast<CursorPanel*>(entry.panel.get()))
            cursor->SetDrawPriority(entry.drawPriority);
    }
}

void TankWidget::PlayButtonPressed()
{
    SendToSelf("SetWidgetState", "WithoutPanels");
    playTimer = 0.0f;
    // While this is set, ShowTutorial, NotHidePanels and InputDetected do not bring the panels
    // back.
    playPressed = true;
    ambience.Stop();
    ambience.ReleaseSounds();
    // Having pressed the button, the player needs none of these; with "ClickOnPlayButton" marked,
    // UpdateModeExitHints stops its reminder.
    for (const char* hint : {"NoMoney", "FirstPlay", "ClickOnPlayButton"})
        gameInfo.TutorialSetShow(hint);
}

void TankWidget::ShowTutorial(const Message& message)
{
    idleTimer = 0.0f;
    hintTimer = 0.0f;
    const std::string& hint = message.getData();
    // A hint needs its panels, so a screen hidden by idleness or by the eye is restored first,
    // unless play has begun.
    if (!playPressed && !levelStarted && IsStateActive("WithoutPanels") && hint != "NewPlayer") {
        const std::string restoreName = stateToRestore.empty() ? "Tank" : stateToRestore;
        WidgetStateInfo& restore = widgetStates[restoreName];
        // The state to restore is still on its way out. Its leaving is turned round by hand: the
        // timer is cleared, its panels are told to appear again and WithoutPanels is dropped, so
        // that two states do not remain.
        if (restore.active) {
            restore.timer = -1.0f;
            for (Panel* panel : PanelsOf(restoreName))
                panel->AcceptMessage(Message("Set_STATE_APPEARANCE"));
            widgetStates["WithoutPanels"].active = false;
        }
        SendToSelf("SetWidgetState", restoreName);
    }
    // The store is set to its starting bookmark before the tank begins the step.
    if (hint == "StartStore")
        store->AcceptMessage(Message("SetStartBookmark"));
    // Outside the Tank state this hint is not passed on, though the timers have been reset and a
    // restore may have been requested.
    if (hint == "Beauty" && !IsStateActive("Tank"))
        return;
    tank->AcceptMessage(message);
}

void TankWidget::NotHidePanels(const Message& message)
{
    int pause = 0;
    TryGetInt(message.getVariables(), "pause", pause);
    // A pause longer than the limit starts the timer below zero. If the limit were 30 and the
    // pause 50, it would start at -20 and need 50 to reach the limit; a shorter pause starts at 0
    // and gets the full limit.
    idleTimer = float(pause) > kIdleLimit ? kIdleLimit - float(pause) : 0.0f;
    if (!playPressed && !levelStarted && IsStateActive("WithoutPanels") && !stateToRestore.empty() &&
        !IsStateActive(stateToRestore))
        SendToSelf("SetWidgetState", stateToRestore);
}

void TankWidget::InputDetected(const Message& message)
{
    // A negative value is a long pause granted by NotHidePanels and is left to run; resetting it
    // to 0 would shorten it.
    if (idleTimer > 0.0f)
        idleTimer = 0.0f;
    // Panels hidden by the eye ignore mere movement and wait for other input such as a press;
    // panels hidden by idleness come back on movement too.
    if ((message.getData() == "move" && hiddenByEye) || (!hiddenByIdle && !hiddenByEye) || playPressed ||
        levelStarted || !IsStateActive("WithoutPanels") || stateToRestore.empty() || IsStateActive(stateToRestore))
        return;
    // Only the eye's flag is cleared here, as RequestState clears hiddenByIdle for any known state
    // but WithoutPanels.
    hiddenByEye = false;
    SendToSelf("SetWidgetState", stateToRestore);
    if (!cursorModeToRestore.empty()) {
        // The name is built from the tool: "FoodPanel" gives "FoodPanelRestore". Clearing the
        // string afterwards makes this happen once per hiding.
        SendToSelf(cursorModeToRestore + "Restore");
        cursorModeToRestore.clear();
    }
}

void TankWidget::RequestState(std::string state)
{
    // "Eye" is no state of its own but WithoutPanels with a note of who asked, which InputDetected
    // needs.
    if (state == "Eye") {
        state = "WithoutPanels";
        hiddenByEye = true;
    }
    // Looked up with find, because the index operator would add an unknown name to the table as a
    // new state.
    const auto requested = widgetStates.find(state);
    if (requested == widgetStates.end()) {
        Core::LogError("TankWidget: \"SetWidgetState\" names no widget state: \"" + state + "\"");
        return;
    }
    if (state != "WithoutPanels")
        hiddenByIdle = false;
    if (state == "MainMenu")
        tank->AcceptMessage(Message("HideButtonSkip"));
    if (stateToRestore.empty())
        stateToRestore = "Tank";
    if (IsLive(requested->second))
        return;
    int live = 0;
    std::string last;
    for (const auto& [name, info] : widgetStates)
        if (IsLive(info)) {
            ++live;
            last = name;
        }
    // Two live states mean a change is still under way. The request is dropped, not queued, so a
    // caller that needs it must ask again.
    if (live > 1)
        return;
    // With no state live (panel-less states leave at once) the delay is
    // that of the state requested last.
    if (live == 0)
        last = currentWidgetState;
    if (live == 1 && last == "WithoutPanels")
        widgetStates[last].active = false;
    if (state == "WithoutPanels")
        SendToSelf("ActivateCursorMode");
    // A panel that belongs to both states stays on show: going from Tank to Design, only those
    // without "Design" are told to leave.
    for (Panel* panel : PanelsOf(last))
        if (!panel->stateNames.count(state))
            panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    // The new state waits as long as the old one takes to leave.
    requested->second.timer = widgetStates[last].delay;
    // Names the requested state from now on, although it becomes active only later, so this and
    // IsStateActive can disagree during a change.
    currentWidgetState = state;
    if (state == "Tank")
        CallLuaFunction("CheckForRunBackupTutorial");
    else if (state == "MainMenu" && tank->IsTutorialActive() && !tank->GetTutorialStepName().empty())
        tank->GetTutorial().BackupStoreStep();  // the store's step is taken up again from the tank
    else if (state == "MainMenu")
        ApplyMoreGamesRule();
}

// Skips the checks and the delay of RequestState: panels are told they are gone rather than to
// leave, and the new state's timer starts at 0. Tank becomes the state to restore, whatever was on
// show.
void TankWidget::SwitchToWithoutPanelsAtOnce()
{
    SendToSelf("ActivateCursorMode");
    std::string last;
    for (const auto& [name, info] : widgetStates)
        if (IsLive(info))
            last = name;
    for (Panel* panel : PanelsOf(last))
        if (!panel->stateNames.count("WithoutPanels"))
            panel->AcceptMessage(Message("Set_DISAPPEARED"));
    widgetStates["WithoutPanels"].timer = 0.0f;
    currentWidgetState = "WithoutPanels";
    stateToRestore = "Tank";
    idleTimer = 0.0f;
}

void TankWidget::ApplyMoreGamesRule()
{
    if (gameInfo.TutorialWasShow("MoreTolmane"))
        return;
    // From a count of 0, the first two calls store 1 and 2, and the third finds 2 and sends the
    // hint. Once the hint is marked as shown, the check above ends the matter.
    const int visits = gameInfo.getLocalInt("numOfMainMenu", 0);
    if (visits < 2)
        gameInfo.setLocalInt("numOfMainMenu", visits + 1);
    else
        SendHint("MoreTolmane");
}

// The show state of the money counter, which the flying coins head for;
// 0 when the screen has none.
int TankWidget::MoneyPanelState() const
{
    // The first panel of that name decides; one outside the active states also gives 0.
    for (const PanelEntry& entry : panels)
        if (entry.panel->GetName() == "MoneyPanel")
            return InActiveState(*entry.panel) ? entry.panel->GetState() : 0;
    return 0;
}

Message TankWidget::QueryState(const Message& message)
{
    // During a change this is already the state being entered, not the one still leaving.
    if (message.is("GetWidgetState"))
        return Message("GetWidgetState", currentWidgetState);
    if (message.is("StoreOpened"))
        return Message("StoreOpened", storeOpened ? 1 : 0);
    if (message.is("MoneyPanelState"))
        return Message("MoneyPanelState", MoneyPanelState());
    // Here the answer is the reply's name itself, while the queries above put theirs in its data.
    if (message.is("IsSpongeCursor"))
        return Message(cursorMode == "SpongePanel" ? "true" : "false");
    return GUI::Widget::QueryState(message);
}
