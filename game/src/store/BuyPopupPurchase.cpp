#include "store/BuyPopup.h"
#include "store/PurchaseFlight.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "decor/BeautyMover.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "state/PendingPurchase.h"
#include "state/PlayerInfo.h"
#include "state/PlayerStatistics.h"
#include "state/SmallServices.h"
#include "state/TankInfo.h"
#include "store/ContentButton.h"
#include "tank/TankBackground.h"
#include "widgets/HandEditBox.h"
#include "widgets/MessageVariables.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kFullTankFishCount = 12;  // a full tank of the last level asks for a new tank
const FPoint kPurchaseFlightEnd(512.0f, 384.0f);
// Where a decoration's flight starts from its tile, beside the popup's origin.
const FPoint kDecorationFlightLift(75.0f, 60.0f);

void SendToTankScreenNamed(const std::string& name, const std::string& data = std::string())
{
    Message message(name, data);
    SendToStoreTankScreen(message);
}

// Entries joined by ", " in the player's "BetalogPurchased".
void AppendPurchaseLog(const std::string& entry)
{
    const std::string log = gameInfo.getLocalString("BetalogPurchased", "");
    gameInfo.setLocalString("BetalogPurchased", log.empty() ? entry : log + ", " + entry);
}

void AdvanceStoreAchievement(int number, int delta)
{
    if (const std::shared_ptr<Achievement> achievement = GetPlayerAchievement(number))
        achievement->AddProgress(delta);
}

// The statistics counter "Buy_" + what, when statistics are kept.
void CountPurchaseStatistic(const std::string& what)
{
    if (!gameInfo.NeedStat())
        return;
    DataStore& values = playerStatistics.GetValues();
    values.setInt("Buy_" + what, values.getInt("Buy_" + what, 0) + 1);
}

// A fish's stars: 5 up to two ranks above its minimum rank, 1 at ten and more.
int FishStarCount(int rank, int minRank)
{
    const int c = math::ClampInt(0, 10, rank - minRank);
    return 5 - (2 * c) / 5;
}

// The backgrounds the player owns, in the player's order.
std::vector<std::string> OwnedBackgrounds(PlayerInfo& player)
{
    std::vector<std::string> owned;
    for (const auto& entry : player.GetBackgrounds()) {
        const auto found = entry.second.find("Default");
        if (found != entry.second.end() && found->second)
            owned.push_back(entry.first);
    }
    return owned;
}

}  // namespace

bool Bookmark::BuyPopup::CanAfford() const
{
    if (contentButton->shellPrice > 0)
        return gameInfo.CheckShells(contentButton->shellPrice);
    return gameInfo.CheckMoney(contentButton->coinPrice);
}

// The buy button: a free item does nothing here; an item the player cannot
// pay shows the not-enough-money text and changes nothing else.
void Bookmark::BuyPopup::Buy()
{
    if (!contentButton || contentButton->freePending)
        return;
    if (!CanAfford()) {
        noMoneyTimer = 1.0f;
        return;
    }
    gameInfo.setLocalInt("LevelWithoutBuy", 0);
    if (kind == "Fish")
        BuyFish();
    else if (kind == "Plant" || kind == "Beauty")
        BuyDecoration();
    else if (kind == "Tank")
        BuyTank();
    else if (kind == "Background")
        BuyBackground();
}

// The fish is not paid here: the posted name + "Ok" pays it when it
// reaches the Fish bookmark (Bookmark::PayFish).
void Bookmark::BuyPopup::BuyFish()
{
    if (nameEditBox)
        nameEditBox->SetFocus(false);
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    const int level = player ? player->GetCurrentTankInfo().level : 0;
    const int count = gameInfo.GetCurrentFishesCount();
    if (3 + 3 * level <= count) {
        Core::messageManager.putMessage(
            StorePopupRequest(count == kFullTankFishCount ? newTankPopupName : "TankIsVerySmall"));
        return;
    }
    if (Shared().playSample)
        Shared().playSample("fish_buy");
    gameInfo.setLocalString("LastBuyType", "Fish");
    fishName = nameEditBox ? nameEditBox->GetText() : std::string();
    if (fishName.empty())
        fishName = GetRandomFishName();
    Message ok(name + "Ok");
    ok.getVariables().setString("sex", gender == "Male" ? "male" : "female");
    ok.getVariables().setString("newFishName", fishName);
    ok.getVariables().setInt("price", contentButton->coinPrice);
    ok.getVariables().setInt("fishId", contentButton->speciesId);
    Core::messageManager.putMessage(ok);
    SetState(kDisappearing);

    if (!gameInfo.getLocalBool("FirstStars", false)) {
        gameInfo.setLocalBool("FirstStars", true);
    } else {
        Message star("AddStar", std::atoi(experience->text.c_str()));
        star.getVariables().setInt("count", FishStarCount(gameInfo.getLocalInt("Rank", 0), contentButton->minRank));
        SendToStoreTankScreen(star);
    }
    SendToTankScreenNamed("NeedShowSpeshialTutorials");
    const int species = contentButton->speciesId;
    if (player && species >= 0 && species < PlayerInfo::kFishKinds && !player->fishBoughtOnce[std::size_t(species)]) {
        player->fishBoughtOnce[std::size_t(species)] = true;
        AdvanceStoreAchievement(20, 1);
    }
    gameInfo.IncreaseStat("FishesBought", 1);
    const std::string kindName = gameInfo.GetFishDescription(species).name;
    if (kindName == "turtle")
        AdvanceStoreAchievement(31, 1);
    AppendPurchaseLog("Fish[" + kindName + "]");
    CountPurchaseStatistic("fish");
}

// A decoration or plant is paid when the player places it in the tank.
void Bookmark::BuyPopup::BuyDecoration()
{
    ContentButton& content = *contentButton;
    if (!content.preview) {
        Core::LogError("Store: the decoration tile \"" + content.name + "\" has no decoration; nothing bought");
        return;
    }
    gameInfo.TutorialSetShow("NoBeauty");
    gameInfo.setLocalString("LastBuyType", kind);
    SetState(kDisappearing);
    StartDecorationFlight();
    gameInfo.IncreaseStat("BeautiesBought", 1);
    AppendPurchaseLog("Beauty[" + content.preview->GetId() + "]");
    SendToTankScreenNamed("StoreOk", "up");
}

// The tank is tested before it is charged: a bought tank neither costs nor
// changes anything. Without an owned background the new tank takes the
// global "DefaultBackground".
void Bookmark::BuyPopup::BuyTank()
{
    gameInfo.setLocalString("LastBuyType", "Tank");
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    const int n = std::atoi(contentButton->name.c_str());
    if (!player || n < 1 || n > int(player->tanks.size())) {
        Core::LogError("Store: no tank record for the tank tile \"" + contentButton->name + "\"; nothing bought");
        SetState(kDisappearing);
        return;
    }
    TankInfo& tank = player->tanks[std::size_t(n - 1)];
    if (tank.bought) {
        SetState(kDisappearing);
        return;
    }
    gameInfo.setLocalInt("Money", gameInfo.getLocalInt("Money", 0) - contentButton->coinPrice);
    const std::vector<std::string> owned = OwnedBackgrounds(*player);
    const std::string backgroundName = owned.empty() ? gameInfo.getGlobalString("DefaultBackground", "")
                                                     : owned[std::size_t(RandomIntBelow(int(owned.size())))];
    tank.background = backgroundName;
    SendToTankScreenNamed("UploadNewTankBackground", backgroundName);
    if (Shared().playSample)
        Shared().playSample("buy_aquarium");
    gameInfo.TutorialSetShow("BuyNewTank");
    tank.bought = true;
    tank.lastUpdateTime = std::int32_t(std::time(nullptr));
    tank.pollution = 0.0f;
    showTank = false;
    StartTankFlight(n, backgroundName);
    AppendPurchaseLog("Aquarium" + std::to_string(n - 1));
    SendToTankScreenNamed("StoreOk", "up");
    const int boughtTanks =
        int(std::count_if(player->tanks.begin(), player->tanks.end(), [](const TankInfo& t) { return t.bought; }));
    if (const std::shared_ptr<Achievement> tanks = GetPlayerAchievement(28))
        if (tanks->GetProgress() < boughtTanks)
            tanks->AddProgress(boughtTanks - tanks->GetProgress());
    if (boughtTanks == int(player->tanks.size()))
        player->AddTankInfo();
    SendToTankScreenNamed("InitChooseButtons");
    gameInfo.AddExperienceForPrice(contentButton->coinPrice, kPurchaseFlightEnd, false);
    SendToTankScreenNamed("SaveTankInfo", "no_turn");
    CountPurchaseStatistic("tank");
    SetState(kDisappearing);
}

// The background is owned and paid at once; the popup stays open until the
// player answers whether to install it now.
void Bookmark::BuyPopup::BuyBackground()
{
    const std::string backgroundName = contentButton->name;
    if (const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo())
        player->SetBackgroundBought(backgroundName);
    gameInfo.setLocalString("LastBuyType", "Background");
    gameInfo.setLocalString("LastBuyBackgroundType", backgroundName);
    AppendPurchaseLog("Back[" + backgroundName + "]");
    AdvanceStoreAchievement(25, 1);
    gameInfo.setLocalInt("Money", gameInfo.getLocalInt("Money", 0) - contentButton->coinPrice);
    SendToTankScreenNamed("UpdateBackgroundsPanel");
    Core::messageManager.putMessage(StorePopupRequest("InstallNewBackgroundPopup"));
    CountPurchaseStatistic("background");
}

// Installing flies the background into the tank; declining keeps it owned.
// Its experience comes either way.
void Bookmark::BuyPopup::AnswerBackgroundInstall(const Message& message)
{
    if (!contentButton)
        return;
    const std::string backgroundName = contentButton->name;
    std::string result;
    TryGetString(message.getVariables(), "result", result);
    if (result == "Ok") {
        gameInfo.GetPendingPurchase().background.group.Take(backgroundName);
        showBackground = false;
        StartBackgroundFlight(backgroundName);
    } else if (Shared().playSample) {
        Shared().playSample("BackgroundBuy");
    }
    SetState(kDisappearing);
    Message star("AddStar", gameInfo.GetBackgroundDescription(backgroundName).buyingExperience);
    SendToStoreTankScreen(star);
    SendToTankScreenNamed("StoreOk", "up");
}

// ---- Purchase flights --------------------------------------------------
// A purchase hands its item to the store's flights towards the tank
// (PurchaseFlights fills the transfer slots) and tells the tank screen,
// whose answer starts the glide from the panel.

// The tank gets a copy of the tile's decoration that hangs on the cursor and
// is paid when first put down; the tile keeps offering its own.
void Bookmark::BuyPopup::StartDecorationFlight()
{
    ContentButton& content = *contentButton;
    const rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    const std::string id = content.preview->GetId();
    const rapidxml::xml_node<char>* element = root ? root->first_node(id.c_str()) : nullptr;
    if (!element) {
        Core::LogError("Store: the decorations file has no element \"" + id + "\"; nothing is handed to the tank");
        return;
    }
    auto bought = std::make_shared<BeautyMover>(element, content.preview->GetType(), id,
                                                math::Vector3(0.0f, 0.0f, 0.0f), -1.0f, false,
                                                gameInfo.getGlobalString("DefaultBackground", ""), true);
    bought->Show();
    const FPoint from = FPoint(origin) + FlightStart(0.0f) + kDecorationFlightLift;
    PurchaseFlights(gameInfo.GetPendingPurchase())
        .StartDecoration(bought, content.pictureScale * content.previewScale, from);
    SendToTankScreenNamed("AddStoreShift");
    bought->AcceptMessage(Message("ChangeMode", "2D"));
}

void Bookmark::BuyPopup::StartBackgroundFlight(const std::string& backgroundName)
{
    PurchaseFlights(gameInfo.GetPendingPurchase())
        .StartBackground(std::make_shared<TankBackground>(backgroundName, true), FlightStart(0.0f), contentBackground);
    SendToTankScreenNamed("AddStoreShiftForBackground");
}

void Bookmark::BuyPopup::StartTankFlight(int tankNumber, const std::string& backgroundName)
{
    PurchaseFlights(gameInfo.GetPendingPurchase())
        .StartTank(std::make_shared<TankBackground>(backgroundName, true), FlightStart(20.0f), tankPicture, tankNumber);
    SendToTankScreenNamed("AddStoreShiftForTank");
}

// The item's picture on its tile (lifted by lift), relative to the panel.
FPoint Bookmark::BuyPopup::FlightStart(float lift) const
{
    const IPoint tile = contentButton->button->GetPosition().ToIPoint();
    return FPoint(float(tile.x + int(contentButton->pictureOffset.x)),
                  float(tile.y + int(contentButton->pictureOffset.y) + int(lift)));
}
// ---- end of purchase flights --------------------------------------------
