/*
 * Puts coins, stars and shells into the tank, has them collected again and carries out store
 * purchases. An amount is cut by SplitIntoDrops, and each piece becomes an item of the tank.
 * Collecting goes the other way: a ChangeStateDeleting message is sent to the coins or stars still
 * lying there. Decorations, backgrounds and tanks wait in the game state's pending purchase until
 * StoreBuyButtonPressed takes one of them, while a fish is described by the message itself.
 */
#include "tank/Tank.h"

#include "aquarium/BaseTankItem.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "decor/BeautyMover.h"
#include "fish/Fish.h"
#include "MM/Manager.h"
#include "render/RenderDeviceInterface.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/SmallServices.h"
#include "tank/TankBackground.h"
#include "tank/PurchaseArrival.h"
#include "tank/TankCoin.h"
#include "state/TankScreenLink.h"
#include "tank/XpStar.h"
#include "widgets/MessageVariables.h"
#include "widgets/SmoothChangable.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

const FPoint kDropDefaultScreenPoint(512.0f, 384.0f);

// The screen point a drop message names, or the middle of the screen.
FPoint DropScreenPoint(const VariableSet& variables)
{
    FPoint point = kDropDefaultScreenPoint;
    if (variables.findName("Position"))
        TryGetFPoint(variables, "Position", point);
    return point;
}

}  // namespace

// Cuts the amount into values that add up to it. The number of drops is a wish, not a promise,
// because the step is rounded to a multiple of 5: 100 in 3 drops gives 35, 35, 30, but 12 in 2
// gives 5, 5, 2 and 40 in 5 gives four values of 10.
std::vector<int> Tank::SplitIntoDrops(int amount, int drops)
{
    std::vector<int> values;
    if (amount <= 0)
        return values;
    if (drops <= 0)
        return {amount};
    const int per = amount / drops;
    // Adding 2.5 before the cut rounds to the nearest 5: 33 gives 35, 6 gives 5, 2 gives 0. On 0
    // the unrounded share is the step.
    const int roundedToFive = 5 * int((float(per) + 2.5f) / 5.0f);
    const int step = roundedToFive > 0 ? roundedToFive : per;
    int rest = amount;
    while (rest > 0) {
        int drop = step;
        rest -= step;
        // The step is already taken off here, so rest may be negative. A remainder below half a
        // step joins the last value: 11 in steps of 5 gives 5 and 6. With more drops than units
        // the step is 0; the whole amount then becomes one value, which also ends the loop.
        if (rest < step / 2 || step == 0) {
            drop = step + rest;
            rest = 0;
        }
        values.push_back(drop);
    }
    return values;
}

// Coins of the amount, three to five of them but none below 5 each; an
// amount below 5 is one coin, nothing at all is no coin. Coins of money the
// saved game holds as left in the tank (a won level's) say so as they pay.
void Tank::AddTankCoins(const Message& message)
{
    const VariableSet& variables = message.getVariables();
    const int amount = message.getIntegerParam();
    const FPoint screen = DropScreenPoint(variables);
    math::Vector3 start;
    const bool startGiven = variables.findName("3DPosition") && TryGetVector3(variables, "3DPosition", start);
    bool leftInTank = false;
    if (variables.findName(GameInfo::kCoinsLeftInTank))
        TryGetBool(variables, GameInfo::kCoinsLeftInTank, leftInTank);
    // The second limit holds the number down for small amounts: 12 allows 2 drops. Below 5 it is
    // 0, which SplitIntoDrops turns into a single value.
    const int drops = std::min(3 + int(Core::RandUnit() * 3.0f), amount / 5);
    for (int value : SplitIntoDrops(amount, drops)) {
        auto coin = std::make_shared<TankCoin>(*this, screen.x, screen.y, value, "tankCoin", backgroundName);
        coin->SetLeftInTank(leftInTank);
        AddItem(coin);
        if (startGiven)
            coin->SetStartPosition(start, *this);
    }
    int shells = 0;
    if (variables.findName("AddShells") && TryGetInt(variables, "AddShells", shells)) {
        // Sent as a message and not by a direct call, so the background and the items receive it
        // as well.
        Message addShells("AddShells");
        addShells.getVariables().setInt("Shells", shells);
        AcceptMessage(addShells);
    }
}

// The first stars of a player are three tutorial stars; later ones are one
// to four of the amount, or the wanted "count" while each is worth 5 at
// least. A "count" of 0 or less is not wanted.
void Tank::AddStar(const Message& message)
{
    const VariableSet& variables = message.getVariables();
    const int amount = message.getIntegerParam();
    const bool first = !gameInfo.TutorialWasShow("ThisIsStarBegining");
    if (first) {
        // Set before the stars are made, so the next AddStar takes the ordinary path.
        gameInfo.TutorialSetShow("ThisIsStarBegining");
        gameInfo.setLocalBool("FirstStars", true);
    }
    const FPoint screen = DropScreenPoint(variables);
    math::Vector3 start;
    const bool startGiven = variables.findName("3DPosition") && TryGetVector3(variables, "3DPosition", start);
    int drops = 3;
    if (!first) {
        // An amount of 3 allows 1 star, 12 allows 2, and from 25 on the limit stays at 5.
        const int most = std::clamp(amount / 5, 1, 5);
        drops = RandomIntInRange(1, most);
        int wanted = 0;
        if (variables.findName("count") && TryGetInt(variables, "count", wanted) && wanted > 0) {
            // With an amount of 30 a count of 6 is granted, as each star is worth 5. A count of 10
            // would leave 3 each, so the limit of 5 stars is used instead.
            if (wanted < drops || amount / wanted >= 5)
                drops = wanted;
            else
                drops = most;
        } else if (variables.findName("count")) {
            Core::LogError("Tank: \"AddStar\" with a \"count\" that is no positive int; the count is chosen");
        }
    }
    bool wait = false;
    if (variables.findName("wait"))
        TryGetBool(variables, "wait", wait);
    int index = 0;
    for (int value : SplitIntoDrops(amount, drops)) {
        ++index;
        auto star = std::make_shared<XpStar>(*this, screen.x, screen.y, value, "xpStar", first ? index : 0,
                                             backgroundName);
        if (startGiven)
            star->SetStartPosition(start, *this);
        // A waiting star stays out of the item list until LoadTankMessage appends it, so the
        // collecting done during that load does not reach it.
        if (wait)
            waitingItems.push_back(star);
        else
            AddItem(star);
    }
}

void Tank::TurnStar(const std::string& data)
{
    const Message collect("ChangeStateDeleting", data);
    // The loop goes by index and rereads the size, so it still holds if a star adds items while it
    // handles the message.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetType() == "xpStar")
            items[i]->AcceptMessage(collect);
}

void Tank::DrawDisappearingXpStars(bool disappear)
{
    const Message pass("DrawDisappearingXpStars", disappear ? "disappear" : "");
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetType() == "xpStar")
            items[i]->AcceptMessage(pass);
}

// Without "Shells" the message is a shell's payment on its way to the
// counter, not a drop.
void Tank::AddShells(const VariableSet& variables)
{
    int shells = 0;
    if (!variables.findName("Shells"))
        return;
    if (!TryGetInt(variables, "Shells", shells)) {
        Core::LogError("Tank: \"AddShells\" with a \"Shells\" that is no int; no shells");
        return;
    }
    for (int i = 0; i < shells; ++i)
        AddItem(std::make_shared<TankShell>(*this, kDropDefaultScreenPoint.x, kDropDefaultScreenPoint.y, 1,
                                            "tankShell", backgroundName));
}

// Sends the lying coins away and shows their sum in one text: 35, 35 and 30 give 100. Without a
// coin of positive value no text is sent.
void Tank::CheckMoney()
{
    int total = 0;
    const Message collect("ChangeStateDeleting");
    for (BaseTankItem* item : tankCoins) {
        auto* coin = dynamic_cast<TankCoin*>(item);
        if (!coin || coin->GetValue() <= 0)
            continue;
        total += coin->GetValue();
        coin->AcceptMessage(collect);
    }
    if (total <= 0)
        return;
    Message text("AddMoneyText");
    text.getVariables().setFPoint("Position", FPoint(140.0f, 700.0f));
    text.getVariables().setInt("Money", total);
    text.getVariables().setFPoint("dir", FPoint(0.0f, -50.0f));
    SendToTankScreen(text);
}

void Tank::DrawDisappearingTankCoins()
{
    const Message pass("DrawDisappearingTankCoins");
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetType() == "tankCoin")
            items[i]->AcceptMessage(pass);
}

void Tank::DrawDisappearingTankShells()
{
    // Shells are sent the same message name as coins; the type test keeps the two passes apart.
    const Message pass("DrawDisappearingTankCoins");
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetType() == "tankShell")
            items[i]->AcceptMessage(pass);
}

void Tank::DrawPurchaseTransitions()
{
    DrawPurchaseArrival(boughtBackground, true);
    DrawPurchaseArrival(newTank, false);
}

// The store's purchase: a pending decoration, background or tank first,
// else the fish the message names.
void Tank::StoreBuyButtonPressed(const VariableSet& variables)
{
    PendingPurchase& pending = gameInfo.GetPendingPurchase();
    if (pending.decoration) {
        // Mode, scale and fixing point are set before the decoration joins the tank. The fixing
        // point is half the drawn size: 100 by 60 gives (50, 30).
        Message place("ChangeMode", "3D");
        place.getVariables().setFloat("currentSizeMultiplier", pending.decorationScale ? pending.decorationScale->GetValue() : 1.0f);
        place.getVariables().setFPoint("fixingPoint", pending.decoration->GetDrawnSize() * 0.5f);
        pending.decoration->AcceptMessage(place);
        AddItem(pending.decoration);
        pending.ClearDecoration();
    } else if (pending.background.background) {
        MM::manager.PlaySample("BackgroundBuy", false);
        boughtBackground = std::move(pending.background);
        // A fresh object replaces the moved-from one, so nothing of this purchase stays pending
        // for the next press.
        pending.background = PurchaseArrival();
        if (!boughtBackground.background->GetName().empty())
            for (const auto& item : items)
                item->SetFogFromBackground(boughtBackground.background->GetName());
    } else if (pending.tank.background) {
        newTank = std::move(pending.tank);
        newTankNumber = pending.newTankNumber;
        pending.tank = PurchaseArrival();
        pending.newTankNumber = -1;
    } else {
        std::string type;
        TryGetString(variables, "type", type);
        if (type == "fish")
            BuyFish(variables);
    }
}

// A fish of a known kind goes into a tank that has room for it; the tank is
// saved in every case.
void Tank::BuyFish(const VariableSet& variables)
{
    auto player = gameInfo.GetActivePlayerInfo();
    int kind = -1;
    std::string name, sex;
    TryGetInt(variables, "id", kind);
    TryGetString(variables, "fishName", name);
    TryGetString(variables, "sex", sex);
    // A message without an "id" leaves the kind at -1 and is refused here too. The test has to
    // come before the kind is used to look up a description.
    if (kind < 0 || kind >= gameInfo.GetFishDescriptionsCount()) {
        Core::LogError("Tank: a bought fish of kind " + std::to_string(kind) + ", which the fish table lacks; refused");
    } else if (player && player->GetCurrentTankInfo().fishCount < player->GetCurrentTankInfo().GetCapacityForLevel()) {
        SendToTankScreen("StoreOk", "up");
        // The older fish lose the mark first, so that it does not stay on an earlier purchase.
        for (const auto& item : items)
            if (auto* fish = dynamic_cast<Fish*>(item.get()))
                fish->SetLastBuy(false);
        FishCreateInfo info;
        info.kindIndex = kind;
        info.animationId = gameInfo.GetFishDescription(kind).animationId;
        info.appearing = true;
        info.position.x = Core::RandUnit() * 1024.0f;
        info.position.y = 1000.0f;
        info.position.z = -100.0f - Core::RandUnit() * 200.0f;
        info.name = name;
        info.gender = sex;
        info.backgroundName = backgroundName;
        if (gameInfo.GetFishDescription(kind).gregarious)
            info.group = GroupForKind(kind);
        // The item list shares ownership of the fish, while the fish list holds a plain pointer.
        // The record's count rises only if a fish was made, and the kinds are counted last because
        // the new fish must already be among the items.
        if (std::shared_ptr<Fish> fish = Fish::Create(info)) {
            items.push_back(fish);
            fish->SetLastBuy(true);
            gameInfo.setScopedString("local:NewFish", name);
            fishes.push_back(fish.get());
            fish->SetBehaviour("BEHAVIOUR_APPEARANCE", VariableSet());
            ++player->GetCurrentTankInfo().fishCount;
            CountFishKinds();
        }
    }
    SendToTankScreen("SaveTankInfo", "no_turn");
}

// Achievement 20 follows the number of distinct fish kinds in the tank.
void Tank::CountFishKinds()
{
    std::set<int> kinds;
    for (const auto& item : items)
        if (auto* fish = dynamic_cast<Fish*>(item.get()))
            kinds.insert(fish->GetIndex());
    std::shared_ptr<Achievement> achievement = GetPlayerAchievement(20);
    // Progress is raised by the difference and not lowered: 5 kinds at progress 3 add 2, while 2
    // kinds at progress 3 change nothing.
    if (achievement && int(kinds.size()) > achievement->GetProgress())
        achievement->AddProgress(int(kinds.size()) - achievement->GetProgress());
}
