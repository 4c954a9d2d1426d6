#include "tankscreen/TankWidget.h"

#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/Panel.h"

#include <algorithm>

namespace {

bool Shown(const char* hint)
{
    return gameInfo.TutorialWasShow(hint);
}

int CurrentTankFishCount()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return 0;
    const TankInfo& record = player->GetCurrentTankInfo();
    return int(std::count_if(record.items.begin(), record.items.end(), [](const auto& item) { return item->IsFish(); }));
}

int CurrentTankCapacity()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    return player ? player->GetCurrentTankInfo().GetCapacityForLevel() : 0;
}

}  // namespace

// The tutorial hints the screen gives by itself while the store is closed;
// each arrives as ("ShowTutorial", hint) at the widget's own handler.
void TankWidget::UpdateHints(float dt)
{
    const bool feedingHints = currentWidgetState == "Tank" &&
                              gameInfo.getGlobalString("CursorMode", "") != "MoveDecorationPanel" && Shown("BuyFish") &&
                              !(Shown("FeedFish") && Shown("UpgradeTank"));
    if (feedingHints)
        UpdateFeedingHints(dt);
    else if (!UpdateToolHint(dt) && !Shown("StartStore"))
        UpdateStoreTutorialReturn(dt);
    UpdateTankSizeHints(dt);
    UpdateModeExitHints(dt);
}

void TankWidget::UpdateFeedingHints(float dt)
{
    if (CurrentTankFishCount() > 0 && !Shown("FeedFish")) {
        hintTimer += dt;
        if (hintTimer > 15.0f) {
            hintTimer = 0.0f;
            SendHint("FeedFish");
        }
    } else if (!Shown("NoMoney")) {
        hintTimer += dt;
        if (hintTimer > 15.0f && !(Shown("ThisIsStarBegining") && !Shown("ThisIsStar"))) {
            hintTimer = 0.0f;
            SendHint("NoMoney");
        }
    }
}

// True when a tool other than the plain cursor is chosen and its hint is due.
bool TankWidget::UpdateToolHint(float dt)
{
    if (cursorMode == "CursorPanel" || Shown("ExitRegim") || Core::inputSystem.IsLeftButtonDown())
        return false;
    hintTimer += dt;
    if (hintTimer > 30.0f || (hintTimer > 20.0f && cursorMode != "FoodPanel"))
        SendHint("ExitRegim");
    return true;
}

// After "BackUpPanel" the panels come back for the store tutorial.
bool TankWidget::UpdateStoreTutorialReturn(float dt)
{
    if (hintTimer >= 0.0f)
        return false;
    hintTimer += dt;
    if (hintTimer < 0.0f)
        return true;
    // The state on show leaves: none after a new game, the main menu when
    // the new player was made there. Its panels go; it retires once they
    // have (left showing, the screen would hold two states and take no
    // further request).
    float delay = widgetStates["WithoutPanels"].delay;
    for (auto& [name, info] : widgetStates) {
        if (name == "Tank" || !IsLive(info))
            continue;
        for (Panel* panel : PanelsOf(name))
            if (!panel->stateNames.count("Tank"))
                panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
        if (name == "WithoutPanels")
            info.active = false;
        else
            delay = info.delay;
        info.timer = -1.0f;
    }
    widgetStates["Tank"].timer = delay;
    currentWidgetState = "Tank";
    SendHint("StartStore");
    return true;
}

// The countdown runs from a negative value ("NeedShowSpeshialTutorials");
// at 0 the hints are armed, above 0 they rest.
void TankWidget::UpdateTankSizeHints(float dt)
{
    if (specialHintTimer < 0.0f && currentWidgetState == "Tank") {
        specialHintTimer += dt;
        if (specialHintTimer >= 0.0f)
            specialHintTimer = 0.0f;
    }
    if (specialHintTimer != 0.0f)
        return;
    const int fish = CurrentTankFishCount();
    if (fish == 12 && !Shown("BuyNewTank"))
        SendHint("BuyNewTank");
    else if (fish >= CurrentTankCapacity() && !Shown("UpgradeTank"))
        SendHint("UpgradeTank");
}

void TankWidget::UpdateModeExitHints(float dt)
{
    if (IsStateActive("Backgrounds") && !Shown("ExitBackgrounds")) {
        hintTimer += dt;
        if (hintTimer > 25.0f)
            SendHint("ExitBackgrounds");
    } else if (IsStateActive("Design") && !Shown("ExitInventar")) {
        hintTimer += dt;
        if (hintTimer > 25.0f)
            SendHint("ExitInventar");
    } else if (!Shown("ClickOnPlayButton") && IsStateActive("Tank") && Shown("FirstPlay")) {
        hintTimer += dt;
        if (hintTimer > 25.0f) {
            hintTimer = 0.0f;
            SendHint("ClickOnPlayButton");
        }
    }
}
