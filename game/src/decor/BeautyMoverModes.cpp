// The movable decoration's modes, purchase, sale and messages.
#include "decor/BeautyMover.h"

#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "decor/DecorationPanel.h"
#include "gui/InputSystemImpl.h"
#include "MM/Manager.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/PlayerStatistics.h"
#include "state/TankScreenLink.h"
#include "widgets/SmoothChangableFloat.h"

#include <algorithm>

namespace {

constexpr int kDecorationCoinAchievement = 24;

bool BeautyMoverTutorialShown(const std::string& name)
{
    return gameInfo.TutorialWasShow(name);
}

}  // namespace

// "count" of "AddStar" by how far the player's rank is past the decoration's:
// 5 for 0 to 2 ranks, then one less for each further step, 1 from 10 on.
int StarCountForRankDifference(int difference)
{
    const int l = std::clamp(difference, 0, 10);
    // The integer division makes the steps: a difference of 2 gives 4 / 5 = 0 and 5 stars, 3 gives
    // 6 / 5 = 1 and 4 stars, 7 gives 14 / 5 = 2 and 3 stars, 9 gives 18 / 5 = 3 and 2 stars.
    return 5 - (2 * l) / 5;
}

// Mode changes go through here so that their side effects run once; asking for the current mode
// does nothing. The flight and the purchase are set up while the old mode is still in place, the
// sale after the new one is stored.
void BeautyMover::SetMode(int newMode)
{
    if (newMode == mode)
        return;
    const int oldMode = mode;
    if (newMode == kDragging) {
        draggedDecorationId = GetUniqueId();
        acting = true;
        // The place saved here is what RestoreSavedPosition goes back to. A flat drag leaves an
        // earlier saved place untouched.
        if (!flat) {
            dragStartPosition = position;
            hasDragStartPosition = true;
        }
        CallLuaFunctionWithInt("UserActingWithDecoration", GetUniqueId());
    } else if (draggedDecorationId == GetUniqueId()) {
        // Only its own drag: another decoration's mode change (a saved one
        // placed while a purchase hangs on the cursor) leaves it alone.
        draggedDecorationId = -1;
    }
    // With the move tool neither the start nor the finish of a drag is announced. Otherwise the
    // start message carries "NoText" for a decoration that is already paid for and empty data for
    // a new one.
    if (gameInfo.getGlobalString("CursorMode", "") != "MoveDecorationPanel") {
        if (newMode == kDragging) {
            Core::messageManager.putMessage(Message("DecorationDraggingStarted", isNew ? "" : "NoText"));
        } else if (oldMode == kDragging) {
            cancelTipVisible = false;
            Core::messageManager.putMessage(Message("DecorationDraggingFinished"));
        }
    }
    if (newMode == kFlyingBack)
        StartFlyBack();
    // Leaving the drag for any mode but kRemoved buys a new decoration; a cancelled one goes
    // straight to kRemoved and costs nothing.
    if (isNew && oldMode == kDragging && newMode != kRemoved)
        CompletePurchase();
    mode = newMode;
    if (newMode == kSelling)
        StartSelling();
    if (newMode != kNormal)
        CallLuaFunctionWithInt("UserActingWithDecoration", GetUniqueId());
    StopWaitingForFish();
}

void BeautyMover::StartFlyBack()
{
    flightProgress = 0.0f;
    flightPath.Clear();
    flightPath.addKey(position);
    // The path runs from the present place to the nearest allowed one as ClampToFloorRect answers
    // it, with half the picture's unscaled width as the margin. Update then reads it by
    // flightProgress, which is why that starts again from 0.
    flightPath.addKey(TankView().ClampToFloorRect(position, GetWidth() / 2.0f));
    flightPath.CalculateGradient(false);
    flightDuration = kFlightDuration;
}

// Shells when the decoration has a shell price, else coins (and then the
// coin price counts towards achievement 24).
void BeautyMover::CompletePurchase()
{
    // Cleared before anything is sent: the mode is still kDragging during this method, so a
    // message that led back into SetMode would otherwise charge a second time.
    isNew = false;
    cancelTipVisible = false;
    if (gameInfo.NeedStat()) {
        DataStore& values = playerStatistics.GetValues();
        values.setInt("Buy_" + GetId(), values.getInt("Buy_" + GetId(), 0) + 1);
    }
    // Without a description both prices are 0: the error is logged, the money stays as it was, and
    // the star, the save and the other steps still follow.
    const DecorationDescription* description = gameInfo.FindDecorationDescription(GetId());
    if (!description)
        Core::LogError("Decorations: no description of the bought \"" + GetId() + "\"; nothing is paid");
    const int shellPrice = description ? description->shellPrice : 0;
    const int price = description ? description->price : 0;
    // Only one currency is charged. With a shell price of 3 and a coin price of 500, a player with
    // 10 shells keeps 7 and all the coins.
    if (shellPrice > 0)
        gameInfo.setLocalInt("Shells", gameInfo.getLocalInt("Shells", 0) - shellPrice);
    else
        gameInfo.setLocalInt("Money", gameInfo.getLocalInt("Money", 0) - price);
    if (shellPrice <= 0)
        if (std::shared_ptr<Achievement> achievement = GetPlayerAchievement(kDecorationCoinAchievement))
            achievement->AddProgress(price);
    SendAddStar();
    // The save is requested after the price has been deducted and isNew cleared, so the decoration
    // already counts as an ordinary one by then.
    SendToTankScreen("SaveTankInfo", "no_turn");
    MM::manager.PlaySample("beauty_buy", false);
    PlayMouseDownReaction();
    acting = false;
    gameInfo.CollectDecorationsByTheme(GetId());
    Message look("LookAtNewDecoration");
    look.getVariables().setInt("number", GetUniqueId());
    SendToTankScreen(look);
}

void BeautyMover::SendAddStar()
{
    const DecorationDescription* description = gameInfo.FindDecorationDescription(GetId());
    const int minRank = description ? description->minRank : 0;
    Message star("AddStar", description ? description->buyExp : 0);
    // Rank 8 with a minimum rank of 5 is a difference of 3 and sends 4 stars. With no description
    // the minimum rank and the experience are both 0, and the message is still sent.
    star.getVariables().setInt("count", StarCountForRankDifference(gameInfo.getLocalInt("Rank", 0) - minRank));
    const float u = 30.0f + Core::RandUnit() * 30.0f;
    const float v = 30.0f + Core::RandUnit() * 30.0f;
    star.getVariables().setFPoint("Position", FPoint(Core::inputSystem.GetMousePos()) + FPoint(u, v));
    SendToTankScreen(star);
}

void BeautyMover::StartSelling()
{
    cancelTipVisible = false;
    MM::manager.PlaySample("beauty_sell", false);
    // The tutorial is held back while "ThisIsStarBegining" has been shown but "ThisIsStar" has
    // not, so that it does not cut into that pair.
    if (!BeautyMoverTutorialShown("Beauty") &&
        (BeautyMoverTutorialShown("ThisIsStar") || !BeautyMoverTutorialShown("ThisIsStarBegining")))
        SendToTankScreen("ShowTutorial", "Beauty");
}

void BeautyMover::AcceptMessage(const Message& message)
{
    if (message.is("ChangeMode")) {
        const bool wasFlat = flat;
        // Any data other than "3D" means flat. The flag must change before EnterTank runs, because
        // the drag started there saves its starting place only when the decoration is not flat. A
        // "3D" sent to one already in the tank has no further effect.
        flat = message.getData() != "3D";
        if (wasFlat && !flat)
            EnterTank(message);
        return;
    }
    if (flat) {
        Beauty::AcceptMessage(message);
        if (panel)
            panel->AcceptMessage(message);
        // The design inventory ends the drag of a decoration it took in.
        if (message.is("SetState", "NORMAL"))
            SetMode(kNormal);
        return;
    }
    // The base class and the panel see each message first; the two panel-hiding messages then end
    // in AcceptPanelMessage, and the rest go on to the tests below.
    Beauty::AcceptMessage(message);
    if (panel) {
        panel->AcceptMessage(message);
        if (AcceptPanelMessage(message))
            return;
    }
    if (message.is("StopWaitingForFish")) {
        // The id is compared because the message may be meant for another decoration; one without
        // an id is ignored.
        VariableSet variables = message.getVariables();
        if (variables.findName("uniqueId") && variables.getInt("uniqueId") == GetUniqueId())
            StopWaitingForFish();
    } else if (panel && panel->IsMirrorMessage(message)) {
        StopWaitingForFish();
    } else if (message.is("DeleteInsertingDecoration")) {
        // Only an unpaid decoration is removed; one already placed in the tank ignores the
        // message.
        if (isNew) {
            isNew = false;
            SetMode(kRemoved);
            MM::manager.PlaySample("beauty_cancel", false);
        }
    } else if (message.is("SetState", "NORMAL")) {
        // This ends a drag just as a drop does, so a new decoration still on the cursor is bought
        // by it.
        SetMode(kNormal);
    } else if (message.is("CheckRemoveDecoration")) {
        AskToSell(message.getData());
    } else if (message.is("RemoveDecoration")) {
        RemoveBySale(message);
    } else if (message.is("Remove")) {
        Sell();
    }
}

// The panel's hiding messages; true when the message ends there.
bool BeautyMover::AcceptPanelMessage(const Message& message)
{
    if (message.is("Decoration", "RemoveDecorationPanel")) {
        panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
        // The shared pointer is cleared only when it names this decoration's own panel; another
        // decoration's open panel stays the current one.
        if (currentDecorationPanel == panel.get()) {
            currentDecorationPanel = nullptr;
            if (!BeautyMoverTutorialShown("Beauty") && BeautyMoverTutorialShown("ThisIsStar"))
                SendToTankScreen("ShowTutorial", "Beauty");
        }
        return true;
    }
    if (message.is("RemoveDecorationPanel")) {
        VariableSet variables = message.getVariables();
        // The decoration named as the exception keeps its panel open; with no exception given, the
        // panel is hidden. The message ends here in both cases.
        if (!variables.findName("exceptionUniqueId") || variables.getInt("exceptionUniqueId") != GetUniqueId())
            panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
        return true;
    }
    return false;
}

// From the design inventory into the tank, growing from the size the
// inventory showed ("currentSizeMultiplier") and held by "fixingPoint".
void BeautyMover::EnterTank(const Message& message)
{
    VariableSet variables = message.getVariables();
    if (const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo())
        SetFogFromBackground(player->GetCurrentTankInfo().background);
    sizeAnimation.reset();
    // A restored decoration is set down where it was, without the cursor or a size animation. The
    // flag works once, so a later entry hangs it on the cursor again.
    if (restoredPosition) {
        restoredPosition = false;
        UpdateScale();
        SetMode(kNormal);
        return;
    }
    // Without these variables the decoration enters at size 1 and is held by the middle of its
    // bottom edge.
    const float k = variables.findName("currentSizeMultiplier") ? variables.getFloat("currentSizeMultiplier") : 1.0f;
    const FPoint fixing = variables.findName("fixingPoint") ? variables.getFPoint("fixingPoint")
                                                            : FPoint(GetWidth() / 2.0f, 0.0f);
    PlaceUnderCursor(fixing, k);
    const float shown = TankView().GetPerspectiveScale(position) * scale;
    // The animated factor starts where the inventory's size is matched and runs to 1. With a
    // perspective of 0.8 and a scale of 0.5 the tank size is 0.4; for k = 0.6 the factor starts at
    // 1.5, since 1.5 x 0.4 = 0.6. A tank size of 0 starts at 1 to avoid the division.
    sizeAnimation = std::make_shared<SmoothChangableFloat>(shown != 0.0f ? k / shown : 1.0f, 0.25f, 0.5f, 0.5f, true);
    sizeAnimation->SetTarget(1.0f);
    const IPoint mouse = Core::inputSystem.GetMousePos();
    FollowCursor(mouse);
    // Update follows this point while the size animation runs, so it must be set even if the mouse
    // does not move after the entry.
    lastMousePos = mouse;
    SetMode(kDragging);
}

void BeautyMover::RestoreSavedPosition()
{
    // A second call does nothing until another drag in the tank has saved a place.
    if (!hasDragStartPosition)
        return;
    position = dragStartPosition;
    hasDragStartPosition = false;
    restoredPosition = true;
    UpdateScale();
}

// The sale question. Selling must not lower the tank's fish capacity
// unasked; the capacity after the sale is computed on a copy of the tank
// record, so declined questions leave the record as it was.
void BeautyMover::AskToSell(const std::string& data)
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player) {
        Core::LogError("Decoration \"" + GetId() + "\": no active player to sell it for");
        return;
    }
    const TankInfo& record = player->GetCurrentTankInfo();
    const int pulchritude = gameInfo.GetPulchritudeForPrice(GetPrice());
    // Every sale question shows the decoration's name, price and beauty.
    gameInfo.setScopedString("temp:SellCoin", std::to_string(GetSellPrice()));
    // Shown as a loss: a beauty of 12 becomes "-12". The temp strings are set before RefreshTexts
    // and the question is sent after it, so that its text can pick them up.
    gameInfo.setScopedString("temp:SellPulch", std::to_string(-pulchritude));
    const std::string nameId = "DecorationName_" + GetId();
    gameInfo.setScopedString("temp:SellName", Core::resourceManager.HasText(nameId)
                                                  ? Core::resourceManager.GetText(nameId)->GetPlainText()
                                                  : GetId());
    Core::resourceManager.RefreshTexts();
    Message question("InitQuestion", "QuestionSellBeauty_" + data);
    if (record.GetCapacityForLevel() <= record.GetCapacityForValue(record.totalPulchritude - pulchritude))
        question = Message("InitQuestion", "QuestionSellBeauty_realy");
    // The id has to come back with the confirmation, since RemoveBySale acts only on a message
    // that carries its own.
    question.getVariables().setInt("uid_beauty", GetUniqueId());
    Core::messageManager.putMessage(question);
}

// The player confirmed the sale. A sold "beauty" leaves its theme's count.
void BeautyMover::RemoveBySale(const Message& message)
{
    VariableSet variables = message.getVariables();
    if (!variables.findName("uid_beauty") || variables.getInt("uid_beauty") != GetUniqueId())
        return;
    // The panel is closed before the sale starts. "Remove" goes through AcceptMessage rather than
    // straight to Sell, so the base class and the panel get it too.
    AcceptMessage(Message("Decoration", "RemoveDecorationPanel"));
    AcceptMessage(Message("Remove"));
    if (GetType() == "beauty")
        if (const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo())
            player->RemoveBuyingInfo(GetId());
}

void BeautyMover::Sell()
{
    SetMode(kSelling);
    gameInfo.setLocalInt("numOfSellItem", gameInfo.getLocalInt("numOfSellItem", 0) + 1);
    // The coins are sent as the animation starts, not when it ends, and appear 50 units above the
    // decoration's bottom centre.
    Message coins("AddTankCoins", GetSellPrice());
    coins.getVariables().setVector3("3DPosition", position + math::Vector3(0.0f, 50.0f, 0.0f));
    SendToTankScreen(coins);
    SendSaleBubbles();
    if (!BeautyMoverTutorialShown("ExitRegim"))
        SendToTankScreen("StopTutorialTimer");
}

// One bubble per 2000 square pixels of the drawn picture.
void BeautyMover::SendSaleBubbles()
{
    const float width = GetWidth() * scale;
    const float height = GetHeight() * scale;
    // A drawn picture of 200 x 100 gives 20000 x 0.0005 = 10 bubbles; one smaller than 2000 square
    // pixels gives none.
    const int count = int(width * height * 0.0005f);
    for (int i = 0; i < count; ++i) {
        Message bubble("AddBubble");
        VariableSet& v = bubble.getVariables();
        // Spreads the bubbles evenly around the position: for a drawn width of 200, x runs from
        // -100 to 100.
        const float x = -width / 2.0f + Core::RandUnit() * width;
        const float y = -height / 2.0f + Core::RandUnit() * height / 2.0f;
        const float z = -200.0f * Core::RandUnit();
        v.setFloat("posX", position.x + x);
        v.setFloat("posY", position.y + y);
        v.setFloat("posZ", position.z + z);
        v.setFloat("vX", 0.0f);
        v.setFloat("vY", 150.0f);
        v.setFloat("vZ", 0.0f);
        // Truncation picks one of three sizes, 1 to 3: a random 0.5 gives 1 + int(1.5) = 2. The
        // shift type below is picked the same way from 0 to 2.
        v.setInt("size", 1 + int(Core::RandUnit() * 3.0f));
        v.setInt("type", 0);
        v.setInt("textureType", 0);
        v.setInt("shiftType", int(Core::RandUnit() * 3.0f));
        v.setFloat("shiftAppearanceDuration", 1.0f);
        v.setFloat("sizeMultiplier", 1.0f);
        v.setFloat("disappearanceHeightShift", 0.0f);
        v.setFloat("appearanceAngle", 0.0f);
        SendToTankScreen(bubble);
    }
}
