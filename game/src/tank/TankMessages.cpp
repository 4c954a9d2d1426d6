/*
 * Routes the messages the tank receives. AcceptMessage lets the tutorial and the tank's own
 * handlers look first, and a handler that answers true ends the message there. Otherwise it goes
 * to the background, then to the items and last to AcceptLastMessage, whose cases therefore run
 * after the items have seen it. Handlers often send further messages through AcceptMessage, so the
 * order of their lines matters. The screen state is held twice, as the number tankMode and as the
 * local string CurTankState that is read by name.
 */
#include "tank/Tank.h"
#include "tank/TankBackground.h"

#include "aquarium/BaseTankItem.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/script/Call.h"
#include "core/script/LuaRuntime.h"
#include "decor/Beauty.h"
#include "decor/BeautyMover.h"
#include "fish/Bubble3D.h"
#include "fish/Fish.h"
#include "gui/ScreenImpl.h"
#include "MM/Manager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "tank/TankCoin.h"
#include "state/TankScreenLink.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

// Indexed by the mode given to EnterScreenState, so the order is fixed: 0 is a covering panel, 1
// the inventory, 2 the backgrounds, 3 the main menu and 4 the plain tank.
constexpr const char* kTankStates[] = {"panelOnScreen", "inventar", "background", "mainMenu", "normal"};

// A popup or panel opened over the tank.
const std::pair<const char*, const char*> kTankCoveringMessages[] = {
    {"store", "up"}, {"ExperienceProgressPanelClick", nullptr}, {"RankUpPopupLayer", "Init"},
    {"SellFishPopup", "up"}, {"WidgetOnScreen", nullptr}};
// The covering panel went away. The experience and rank-up popups each have a
// second form (a rank that unlocks nothing), which uncovers the tank as well.
const std::pair<const char*, const char*> kTankUncoveringMessages[] = {
    {"StoreClosing", nullptr},          {"Close", "ExperiencePanelPopup"}, {"Close", "ExperiencePanelPopup2"},
    {"RankUpPopupOk", "up"},            {"RankUpPopup2Ok", "up"},          {"Close", "SellFishPopup"},
    {"Close", "FreeItemPopup"},         {"Close", "OtherGamesPopup"}};

bool IsRankUpConfirmation(const Message& message)
{
    return message.is("RankUpPopupOk", "up") || message.is("RankUpPopup2Ok", "up");
}

template <std::size_t N>
bool MatchesTankMessageRow(const Message& message, const std::pair<const char*, const char*> (&rows)[N])
{
    // A row whose second entry is null is matched by the message name alone, whatever data it
    // carries; otherwise name and data must both fit.
    for (const auto& row : rows)
        if (row.second ? message.is(row.first, row.second) : message.is(row.first))
            return true;
    return false;
}

// Reads three floats named by the prefix, so "pos" stands for posX, posY and posZ. It stops at the
// first failure and may leave the vector half filled, so the result must be checked before the
// vector is used.
bool ReadVector(const VariableSet& variables, const std::string& prefix, math::Vector3& out)
{
    return TryGetFloat(variables, prefix + "X", out.x) && TryGetFloat(variables, prefix + "Y", out.y) &&
           TryGetFloat(variables, prefix + "Z", out.z);
}

// The bubble the "AddBubble" variables describe; false when one is missing
// or of another kind.
bool ReadBubble(const VariableSet& variables, Bubble3D::Record& record)
{
    return TryGetInt(variables, "type", record.type) && TryGetInt(variables, "textureType", record.textureType) &&
           TryGetInt(variables, "shiftType", record.shiftType) && TryGetInt(variables, "size", record.size) &&
           TryGetFloat(variables, "appearanceAngle", record.appearanceAngle) &&
           TryGetFloat(variables, "disappearanceHeightShift", record.disappearanceHeightShift) &&
           TryGetFloat(variables, "shiftAppearanceDuration", record.shiftAppearanceDuration) &&
           TryGetFloat(variables, "sizeMultiplier", record.sizeMultiplier) && ReadVector(variables, "pos", record.pos) &&
           ReadVector(variables, "v", record.v);
}

// The step the script hook "GetNameTutorial" names; empty on an error.
std::string TankTutorialNameFromScript()
{
    Core::ScriptLock lock;
    lua_State* L = Core::GetCurrentLuaState();
    if (!L)
        return std::string();
    if (!Script::CallGlobalForResult(L, "GetNameTutorial")) {
        Core::LogError("LUA: Error in call GetNameTutorial: " + Script::ErrorDescription(L, -1));
        // The error text lies on the Lua stack and is popped after it was logged, so the stack is
        // left balanced on this path too.
        lua_pop(L, 1);
        return std::string();
    }
    // The text is copied before the pop, because Lua may free the string once it has left the
    // stack. A result that is neither string nor number gives null and so an empty name.
    const char* text = lua_tostring(L, -1);
    std::string name = text ? text : "";
    lua_pop(L, 1);
    return name;
}

// Hands a newly bought decoration to the script hook "NewDecorationBought"
// (the fish may look at it); a script error is logged and play goes on.
void CallNewDecorationBought(BeautyMover& decoration)
{
    Core::ScriptLock lock;
    lua_State* L = Core::GetCurrentLuaState();
    if (!L)
        return;
    if (!Script::CallGlobal(L, "NewDecorationBought", &decoration)) {
        Core::LogError("LUA: Error in call NewDecorationBought: " + Script::ErrorDescription(L, -1));
        lua_pop(L, 1);
    }
}

}  // namespace

void Tank::AcceptMessage(const Message& message)
{
    // These two are carried out first and then still run through the rest of the chain, unlike the
    // messages that end in AcceptOwnMessage.
    if (message.is("RunAnimations"))
        RunAnimations(message.getIntegerParam());
    else if (message.is("UploadNewTankBackground"))
        UploadNewTankBackground(message.getData());
    if (AcceptOwnMessage(message))
        return;
    if (background)
        background->AcceptMessage(message);
    // Goes by index and rereads the size, since an item may add others to the list while it
    // handles the message; iterators could then become invalid.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->AcceptMessage(message);
    AcceptLastMessage(message);
}

bool Tank::AcceptOwnMessage(const Message& message)
{
    // The tutorial is told before the tank's handlers, because a handler that answers true would
    // otherwise keep the message from it.
    ForwardToTutorial(message);
    return AcceptScreenStateMessage(message) || AcceptUpkeepMessage(message);
}

// The screen's states and the popups over it; every one ends the handling.
bool Tank::AcceptScreenStateMessage(const Message& message)
{
    if (message.is("designMode", "up")) {
        EnterScreenState(1);
        MM::manager.PlaySample("PanelMove", false);
        // The counters start at 0 for each visit to the inventory; CloseDesignMode reports them to
        // the script at the end.
        for (const char* count : {"numOfTakeItem", "numOfGetItem", "numOfSellItem", "numOfMoveItem"})
            gameInfo.setLocalInt(count, 0);
        CallTankScript("FishEnterInventar");
        ShowHintOnce("Inventar");
    } else if (message.is("OnCloseDesignMode")) {
        CloseDesignMode();
    } else if (message.is("BackgroundsPanelButton", "up")) {
        EnterScreenState(2);
        MM::manager.PlaySample("PanelMove", false);
        // Remembers the background on entry, so that CloseBackgroundsMode can tell the script
        // whether it was changed during the visit.
        gameInfo.setLocalString("EnterBackgroundName", CurrentRecordBackground());
        gameInfo.setLocalBool("buyUpgrade", false);
        CallTankScript("FishEnterBackgrounds");
        ShowHintOnce("Backgrounds");
    } else if (message.is("closeDesignBackgroundMode", "up")) {
        CloseBackgroundsMode();
    } else if (message.is("mainMenu", "up")) {
        EnterScreenState(3);
        CallTankScript("FishFromShopToMainMenu");
    } else if (message.is("start", "up")) {
        EnterScreenState(4);
        CallTankScript("FishFromMainMenuToShop");
        auto player = gameInfo.GetActivePlayerInfo();
        // The same limit stands behind the 61 in ShowReturnHint, which lifts the pollution just
        // above it.
        if (player && player->GetCurrentTankInfo().pollution > 60.0f)
            ShowHintOnce("DirtyTank");
    } else if (MatchesTankMessageRow(message, kTankCoveringMessages)) {
        EnterScreenState(0);
    } else if (MatchesTankMessageRow(message, kTankUncoveringMessages)) {
        EnterScreenState(4);
        CallTankScript(IsRankUpConfirmation(message) ? "FishRankUp" : "FishClosePanel");
    } else if (message.is("food", "up")) {
        CallTankScript("FishTakeFood");
    } else if (message.is("GetNewAchievment")) {
        CallTankScript("NewAchievement");
    } else {
        // What is no screen message may still belong to the tutorial, and its answer decides
        // whether the message ends here.
        return AcceptTutorialMessage(message);
    }
    return true;
}

// The tutorial's messages that end the handling.
bool Tank::AcceptTutorialMessage(const Message& message)
{
    if (message.is("EndWaitTurtle"))
        tutorial.Activate();
    else if (message.is("ShowTutorial"))
        tutorial.Show(message);
    else if (message.is("FastFinishTutorial"))
        tutorial.FastFinish();
    else
        return false;
    return true;
}

// The tutorial's messages that pass on to the items.
void Tank::ForwardToTutorial(const Message& message)
{
    for (const char* name : {"StartDirtyTank2", "StartBuyFish", "FinishTutorial", "RunSkipTutorial", "HideButtonSkip"})
        if (message.is(name))
            tutorial.AcceptMessage(message);
    // Choosing a cursor other than the sponge panel ends the step "DirtyTank2"; during other steps
    // the cursor message does nothing here.
    if (message.is("SetCursorMode") && message.getData() != "SpongePanel" && GetTutorialStepName() == "DirtyTank2")
        tutorial.Finish();
}

// Saving, loading and the upkeep of what lies in the tank: true when the
// message ends here.
bool Tank::AcceptUpkeepMessage(const Message& message)
{
    // The branches compare the name alone. Those that return true keep the message from the
    // background and the items; the others fall out of the chain to the final false, so the
    // message travels on after the tank has done its part. A new branch has to choose between the
    // two.
    const std::string& name = message.getPublisher();
    if (name == "DrawDisappearingTankCoins") {
        DrawDisappearingTankCoins();
    } else if (name == "CheckMoney") {
        CheckMoney();
    } else if (name == "TurnFood") {
        TurnFood();
    } else if (name == "SaveTankInfo") {
        SaveTankMessage(message.getData());
    } else if (name == "InitTankWithItems") {
        UploadDecorationResources();
        SetBackground(CurrentRecordBackground());
    } else if (name == "InitTankAfterMatch3") {
        InitTankAfterMatch3(message.getData());
        return true;
    } else if (name == "ReleaseResource") {
        ReleaseDecorationResources();
    } else if (name == "CheckTankCoinsForStoreBlink") {
        // The store blinks when no uncollected coin is left, which includes an empty coin list.
        if (std::none_of(tankCoins.begin(), tankCoins.end(), [](BaseTankItem* coin) {
                auto* drop = dynamic_cast<TankCoin*>(coin);
                return drop && drop->IsUncollected();
            }))
            SendToTankScreen("BlinkStore");
    } else if (name == "AddShells") {
        // Does not end the message, so a shell's payment without "Shells", which creates nothing
        // here, still reaches the items.
        AddShells(message.getVariables());
    } else if (name == "AddStar") {
        AddStar(message);
        return true;
    } else if (name == "TurnStar") {
        TurnStar(message.getData());
    } else if (name == "DrawDisappearingXpStars") {
        DrawDisappearingXpStars(message.getData() == "disappear");
    } else if (name == "AddTankCoins") {
        AddTankCoins(message);
        return true;
    } else if (name == "AddBubble") {
        AddBubble(message.getVariables());
        return true;
    } else if (name == "AddFood") {
        AddFood(message.getVariables());
        return true;
    } else if (name == "GiveDecorationToDesignPanel") {
        GiveDecorationToDesignPanel();
        return true;
    } else if (name == "ReturnDecorationToTank") {
        ReturnDecorationToTank();
        return true;
    } else if (name == "AddRipple") {
        AddRipple();
        return true;
    }
    return false;
}

// Sets the number and the name together so that they agree. The mode is used as an index without a
// test and must be from 0 to 4.
void Tank::EnterScreenState(int mode)
{
    tankMode = mode;
    gameInfo.setLocalString("CurTankState", kTankStates[mode]);
}

// Goes through AcceptMessage to reach the tutorial's Show. The hint is not marked as shown here,
// only tested.
void Tank::ShowHintOnce(const std::string& hint)
{
    if (!gameInfo.TutorialWasShow(hint))
        AcceptMessage(Message("ShowTutorial", hint));
}

// The view is refreshed before the call, so the script does not work on what an earlier refresh
// left.
void Tank::CallTankScript(const std::string& name)
{
    RefreshScriptView();
    CallLuaFunction(name);
}

// Without an active player the name is empty, so callers need no player test of their own.
std::string Tank::CurrentRecordBackground() const
{
    auto player = gameInfo.GetActivePlayerInfo();
    return player ? player->GetCurrentTankInfo().background : std::string();
}

void Tank::UploadDecorationResources()
{
    ForEachDecoration([](BaseTankItem& item) { item.UploadResources(); });
}

void Tank::ReleaseDecorationResources()
{
    ForEachDecoration([](BaseTankItem& item) { item.ReleaseResources(); });
}

void Tank::ForEachDecoration(const std::function<void(BaseTankItem&)>& action)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& type = items[i]->GetType();
        if (type == "plant" || type == "beauty")
            action(*items[i]);
    }
}

// The counts are handed on crossed: "countGet" carries the take count and
// "countTake" the get count, as the scripts read them.
void Tank::CloseDesignMode()
{
    EnterScreenState(4);
    MM::manager.PlaySample("PanelMove", false);
    VariableSet counts;
    counts.setInt("countGet", gameInfo.getLocalInt("numOfTakeItem", 0));
    counts.setInt("countTake", gameInfo.getLocalInt("numOfGetItem", 0));
    counts.setInt("countMove", gameInfo.getLocalInt("numOfMoveItem", 0));
    counts.setInt("countSell", gameInfo.getLocalInt("numOfSellItem", 0));
    // Leaving either design screen marks the exit hints of both as shown; CloseBackgroundsMode
    // does the same.
    gameInfo.TutorialSetShow("ExitInventar");
    gameInfo.TutorialSetShow("ExitBackgrounds");
    RefreshScriptView();
    CallLuaFunctionWithVariables("FishCloseInventar", counts);
    // Saves directly and not by the "SaveTankInfo" message, which without "no_turn" would also
    // collect the coins, food and stars.
    SaveTankInfo(readOnly);
    SendToTankScreen("CalculateParameters");
}

void Tank::CloseBackgroundsMode()
{
    MM::manager.PlaySample("PanelMove", false);
    tankMode = 4;
    VariableSet change;
    // Compared before "EnterBackgroundName" is emptied below; after that the change could no
    // longer be told.
    change.setBool("changeBackground", gameInfo.getLocalString("EnterBackgroundName", "") != CurrentRecordBackground());
    change.setBool("buyUpgrade", gameInfo.getLocalBool("buyUpgrade", false));
    RefreshScriptView();
    CallLuaFunctionWithVariables("FishCloseBackgrounds", change);
    gameInfo.setLocalBool("buyUpgrade", false);
    gameInfo.setLocalString("EnterBackgroundName", "");
    // Set after the script call, unlike in CloseDesignMode, so during "FishCloseBackgrounds" the
    // string still holds the earlier state.
    gameInfo.setLocalString("CurTankState", kTankStates[4]);
    gameInfo.TutorialSetShow("ExitBackgrounds");
    gameInfo.TutorialSetShow("ExitInventar");
    if (GetTutorialStepName() == "BackgroundsUpgade")
        tutorial.Finish();
}

// Back from a puzzle level: the food is eaten, the tank saved and set up;
// after a level (not after bonuses) the free-coin banners and one hint.
void Tank::InitTankAfterMatch3(const std::string& data)
{
    // Sent as messages and not called directly, so the background and the items receive them too.
    // "no_turn" makes the save leave the coins alone and not turn the food a second time.
    AcceptMessage(Message("TurnFood"));
    AcceptMessage(Message("SaveTankInfo", "no_turn"));
    AcceptMessage(Message("InitTankWithItems"));
    if (data == "Bonuses")
        return;
    StartFreeCoinBanner();
    ShowReturnHint();
}

// Offers two banners over the player's life, one per return at most. "BannerTimeInitiator" counts
// those already given, and from 2 on nothing more comes.
void Tank::StartFreeCoinBanner()
{
    auto player = gameInfo.GetActivePlayerInfo();
    const int banner = gameInfo.getLocalInt("BannerTimeInitiator", 0);
    if (!player || banner >= 2 || !gameInfo.getGlobalBool("need_mtg", true))
        return;
    const float played = player->totalPlayerTime;
    const char* link = nullptr;
    // The limits are in minutes and the played time is compared in seconds: by default 40 gives
    // 2400 and 90 gives 5400. A player at 6000 gets the first banner now and the second on a later
    // return, once "CurrentFreeCoinLink" is empty again.
    if (banner == 0 && played > gameInfo.getGlobalFloat("BannerTimerFirst", 40.0f) * 60.0f)
        link = "BannerLink3";
    else if (banner == 1 && played > gameInfo.getGlobalFloat("BannerTimerSecond", 90.0f) * 60.0f &&
             gameInfo.getLocalString("CurrentFreeCoinLink", "").empty())
        link = "BannerLink4";
    if (!link)
        return;
    gameInfo.setLocalInt("BannerTimeInitiator", banner + 1);
    ShowFreeCoinButton(link);
}

void Tank::ShowFreeCoinButton(const std::string& link)
{
    gameInfo.setLocalString("CurrentFreeCoinLink", link);
    // The link doubles as the name of a local number, set to -1 before the screen is told to show
    // the button.
    gameInfo.setLocalFloat(link, -1.0f);
    SendToTankScreen("ShowFreeCoinButton");
}

// Shows one hint at most, the first that is due: more than 700 money, then at least four
// decorations, then a level id above 5. The returns in between keep a second hint from following
// at once.
void Tank::ShowReturnHint()
{
    auto player = gameInfo.GetActivePlayerInfo();
    if (!gameInfo.TutorialWasShow("NoBeauty") && player && player->getInt("Money", 0) > 700) {
        AcceptMessage(Message("ShowTutorial", "NoBeauty"));
        return;
    }
    const auto decorationCount = std::count_if(items.begin(), items.end(), [](const auto& item) {
        return item->GetType() == "plant" || item->GetType() == "beauty";
    });
    if (!gameInfo.TutorialWasShow("MoveItem") && decorationCount > 3) {
        AcceptMessage(Message("ShowTutorial", "MoveItem"));
        return;
    }
    if (!gameInfo.TutorialWasShow("DirtyTank") && gameInfo.GetCurrentLevelId() > 5) {
        if (player) {
            float& pollution = player->GetCurrentTankInfo().pollution;
            // Raises a low value and keeps a high one: 10 becomes 61 and 75 stays. Being above 60,
            // it also satisfies the pollution test of the "start" message.
            pollution = std::max(61.0f, pollution);
        }
        SendToTankScreen("ShowFirstPollution");
        AcceptMessage(Message("ShowTutorial", "DirtyTank"));
    }
}

void Tank::AcceptLastMessage(const Message& message)
{
    if (message.is("LoadTank")) {
        LoadTankMessage();
    } else if (message.is("SetTankBackground")) {
        SetBackground(message.getData());
    } else if (message.is("StartGame")) {
        RefreshScriptView();
        if (auto player = gameInfo.GetActivePlayerInfo())
            player->GetCurrentTankInfo().firstTimeInTank = false;
        gameInfo.setLocalString("CurTankState", kTankStates[3]);
    } else if (message.is("FromGameToTank") || message.is("ISpyFinished")) {
        ReturnFromLevel(message.getData());
    } else if (message.is("StoreBuyButtonPressed")) {
        StoreBuyButtonPressed(message.getVariables());
    } else if (message.is("DrawTankContent")) {
        DrawItems();
    } else if (message.is("FreeFieldGridPosition")) {
        FreeFieldGridPosition(message.getVariables());
    } else if (message.is("StarFallen") || message.is("StarExploded") || message.is("NewFishAppeared")) {
        RefreshScriptView();
        // The three messages reach the script under their own names, so the hook must be called
        // exactly like the message.
        CallLuaFunctionWithMessage(message.getPublisher(), message);
    } else if (message.is("FinishFishDialog")) {
        // The items have already seen "FinishFishDialog" itself; the fish alone are sent this
        // second message.
        const Message finish("FinishDialog");
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->GetType() == "fish")
                items[i]->AcceptMessage(finish);
    } else if (message.is("SelectedDecorationChanged")) {
        selectedDecorationChanged = true;
    } else if (message.is("LookAtNewDecoration")) {
        LookAtNewDecoration(message.getVariables());
    } else if (message.is("KeyPress")) {
        // Text that is no number gives 0, which matches none of the keys.
        DeveloperKey(std::atoi(message.getData().c_str()));
    }
}

void Tank::LookAtNewDecoration(const VariableSet& variables)
{
    int uniqueId = 0;
    if (!TryGetInt(variables, "number", uniqueId))
        return;
    for (const auto& item : items) {
        if (item->GetUniqueId() != uniqueId)
            continue;
        if (auto* decoration = dynamic_cast<BeautyMover*>(item.get()))
            CallNewDecorationBought(*decoration);
        // The first item with the number ends the search, whether or not it could be handed to the
        // script. Leaving here also means the loop does not go on over a list the script may have
        // changed.
        return;
    }
}

void Tank::ReturnFromLevel(const std::string& data)
{
    // A read-only tank is left as it was: its fish do not age and no script is called.
    if (readOnly)
        return;
    SendToTankScreen("ShowPollution");
    auto player = gameInfo.GetActivePlayerInfo();
    const std::int32_t saved = player ? player->GetCurrentTankInfo().lastUpdateTime : 0;
    // A record never saved in this run keeps no save time: its fish do not age.
    const float away = saved > 0 ? float(std::time(nullptr) - std::time_t(saved)) : 0.0f;
    bool anyFish = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* fish = dynamic_cast<Fish*>(items[i].get());
        if (!fish)
            continue;
        anyFish = true;
        fish->Grow(away);
        fish->ClearAllActions();
    }
    if (anyFish)
        ShowHintOnce("FeedFish");
    // Tested after the feeding hint, so a tutorial which that hint starts also holds back this
    // script call.
    if (!tutorial.IsActive()) {
        RefreshScriptView();
        CallLuaFunctionWithString("FishFromMatch3ToTank", data);
    }
}

void Tank::SaveTankMessage(const std::string& data)
{
    // The save comes first and the collecting after it. Without "no_turn" coins, food and stars
    // are then turned in that order; with it they stay, apart from the stars in the tutorial case
    // below.
    SaveTankInfo(readOnly);
    if (data != "no_turn") {
        for (const char* name : {"CheckMoney", "TurnFood", "TurnStar"})
            AcceptMessage(Message(name));
        return;
    }
    // Until the star hint was shown, and while no main layer is open, the stars are turned even on
    // "no_turn", with the data "tutorial" to mark the occasion.
    if (!gameInfo.TutorialWasShow("ThisIsStar") && Core::screen.GetMainLayerName().empty())
        AcceptMessage(Message("TurnStar", "tutorial"));
    SendToTankScreen("CalculateParameters");
}

void Tank::LoadTankMessage()
{
    if (!readOnly) {
        LoadTank(false);
        // An update with no time passing, run between loading and the script call so that the
        // script meets a tank that has been updated once.
        Update(0.0f);
        if (auto player = gameInfo.GetActivePlayerInfo()) {
            TankInfo& record = player->GetCurrentTankInfo();
            VariableSet variables;
            variables.setBool("FirstTimeInTank", record.firstTimeInTank);
            variables.setString("TankState", kTankStates[tankMode]);
            RefreshScriptView();
            CallLuaFunctionWithVariables("FishOpenTank", variables);
            // Cleared after the script was told, so "FishOpenTank" sees true on the first visit
            // and false on later ones.
            record.firstTimeInTank = false;
        }
    }
    fishes.clear();
    SendToTankScreen("InitPlayer");
    // Carries no "no_turn", so loose coins, food and stars are turned as part of the loading.
    AcceptMessage(Message("SaveTankInfo"));
    // Appended after the save above, whose "TurnStar" would otherwise collect the waiting stars at
    // once. The clear below then removes the emptied pointers left by the moves.
    for (auto& item : waitingItems)
        items.push_back(std::move(item));
    waitingItems.clear();
}

void Tank::AddBubble(const VariableSet& variables)
{
    Bubble3D::Record record;
    // All or nothing: one unreadable variable drops the whole record, since the fields read before
    // it do not make a bubble.
    if (!ReadBubble(variables, record)) {
        Core::LogError("Tank: \"AddBubble\" lacks a variable or has one of another kind; no bubble");
        return;
    }
    AddItem(std::make_shared<Bubble3D>(record));
}

void Tank::DeveloperKey(int code)
{
    // Function keys come as the negated Windows key code, because the positive values collide with
    // letters: 118 is also 'v' and 120 is also 'x'.
    constexpr int kF7 = -118;
    constexpr int kF9 = -120;
    if (!gameInfo.getGlobalBool("devMode", false))
        return;
    if (code == 's' || code == 'S') {
        ShowFreeCoinButton("BannerLink3");
    } else if ((code >= '1' && code <= '6') || code == 't') {
        RefreshScriptView();
        // The code is turned back into its character, so 51 reaches the script as "3".
        CallLuaFunctionWithString("TankKeyPress", std::string(1, char(code)));
    } else if (code == '8') {
        // Uses the same message as a real drop, so the coins are split and placed in the usual
        // way.
        AcceptMessage(Message("AddTankCoins", 1000));
    } else if (code == '9') {
        AcceptMessage(Message("AddStar", 100));
    } else if (code == 'T') {
        RestartTutorial();
    } else if (code == 'g') {
        // The decoration-frame display; a sped-up loading keeps it off.
        if (!gameInfo.SpeedUpLoading())
            showDecorationFrames = !showDecorationFrames;
    } else if (code == kF7) {
        RefreshScriptView();
        CallLuaFunctionWithString("TankKeyPress", "VK_F7");
    } else if (code == kF9) {
        Core::htmlLog.WriteColored("Fish behaviours reloaded", "red");
        Core::LuaDoFile("LoadBehaviours.lua");
    }
}

// Starts the tutorial over from the step the scripts name.
void Tank::RestartTutorial()
{
    gameInfo.setLocalBool("TutorialSkiped", false);
    // The running step is finished before the shown marks are cleared, so a mark set by finishing
    // is wiped as well. Loading follows, and the script is asked last because its answer is the
    // step to show.
    tutorial.Finish();
    gameInfo.ClearShownTutorials();
    tutorial.Load(nullptr);
    RefreshScriptView();
    const std::string name = TankTutorialNameFromScript();
    // An empty name, whether from a script error or from the script itself, starts no step.
    if (!name.empty())
        tutorial.ShowByName(name);
}
