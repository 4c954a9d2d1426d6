/*
 * Hands a tank messages about money, food and purchases and checks the coins, shells, fish and
 * backgrounds that result. What the tank sends to its widget is recorded in sent and, unless a
 * test sets forwardToTank to false, handed straight back to the tank. Purchases of backgrounds and
 * tanks go through the pending purchase in gameInfo and finish only after enough updates, so those
 * tests run time forward.
 */
#include "TankDropFixture.h"

#include "fish/Fish.h"
#include "state/PlayerInfo.h"
#include "support/LogCapture.h"
#include "tank/TankBackground.h"
#include "tank/TankCoin.h"
#include "widgets/SmoothChangable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using TankDrops = TankDropTest;

// Lists coin values in the order of the tank's items, which the tests compare exactly. An item
// counts only if it is a TankCoin and also has the type "tankCoin".
std::vector<int> CoinValues(const Tank& tank)
{
    std::vector<int> values;
    for (const auto& item : tank.GetItems())
        if (auto* coin = dynamic_cast<TankCoin*>(item.get()))
            if (item->GetType() == "tankCoin")
                values.push_back(coin->GetValue());
    return values;
}

TEST_F(TankDrops, AnAmountIsSplitIntoDropsOfRoundValues)
{
    struct Case {
        int amount, drops;
        std::vector<int> values;
    };
    // The number of drops is a guide, not a limit: 7 in 1 gives two drops, 5 and 2, and 12 in 2
    // gives three. 100 in 3 becomes 35, 35 and the remaining 30. Zero drops still yields the whole
    // amount as one, while a zero or negative amount yields none. The values of a positive amount
    // add up to it.
    const Case cases[] = {
        {100, 3, {35, 35, 30}}, {7, 1, {5, 2}},           {12, 2, {5, 5, 2}}, {1000, 4, {250, 250, 250, 250}},
        {3, 0, {3}},            {0, 3, {}},               {-5, 2, {}},        {4, 2, {2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tank::SplitIntoDrops(c.amount, c.drops), c.values) << c.amount << " in " << c.drops;
}

TEST_F(TankDrops, CoinsOfAnAmountLieInTheTankAndShellsComeAlong)
{
    struct Case {
        int amount;
        std::vector<int> values;
    };
    for (const Case& c : {Case{3, {3}}, Case{0, {}}, Case{12, {5, 5, 2}}}) {
        // Without this the coins of the previous amount would be listed along with the new ones.
        tank->Clear();
        tank->AcceptMessage(Message("AddTankCoins", c.amount));
        EXPECT_EQ(CoinValues(*tank), c.values) << c.amount;
    }
    tank->Clear();
    Message withShells("AddTankCoins", 1000);
    withShells.getVariables().setInt("AddShells", 2);
    withShells.getVariables().setVector3("3DPosition", math::Vector3(500.0f, 400.0f, -600.0f));
    tank->AcceptMessage(withShells);
    int coins = 0, shells = 0;
    for (const auto& item : tank->GetItems()) {
        // Each comparison adds 1 when the type matches and 0 otherwise.
        coins += item->GetType() == "tankCoin";
        shells += item->GetType() == "tankShell";
    }
    EXPECT_GE(coins, 3);
    EXPECT_LE(coins, 5);
    EXPECT_EQ(shells, 2);
    // Counts the taken cells of the whole floor. The sum matches the items only if the earlier
    // Clear also gave back the cells of the coins it removed.
    int taken = 0;
    for (int row = 0; row < Tank::kGridRows; ++row)
        for (int column = 0; column < Tank::kGridColumns; ++column)
            taken += tank->IsGridCellTaken(IPoint(column, row));
    EXPECT_EQ(taken, coins + shells) << "a coin placed at the given point keeps one cell";
}

TEST_F(TankDrops, SettlingCollectsTheMoneyOfEveryCoinOnce)
{
    tank->AcceptMessage(Message("AddTankCoins", 100));
    tank->Update(0.0f);
    // From here on messages are only recorded, so the tank does not react to its own money text.
    forwardToTank = false;
    tank->AcceptMessage(Message("CheckMoney"));
    const Message* text = LastSent("AddMoneyText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Message(*text).getVariables().getInt("Money"), 100);
    // text points into sent and must not be read after this. Clearing also makes sure that the
    // search below can find only what the second CheckMoney sent.
    sent.clear();
    tank->AcceptMessage(Message("CheckMoney"));
    EXPECT_EQ(LastSent("AddMoneyText"), nullptr) << "no coin is worth anything any more";
}

TEST_F(TankDrops, FoodIsSharedAboutEquallyWithinFifteenPercent)
{
    // The random numbers are seeded once in SetUp and not per round, so the rounds may share the
    // food differently.
    for (int round = 0; round < 20; ++round) {
        Tank scene(true);
        std::vector<std::shared_ptr<Fish>> fish;
        for (int i = 0; i < 3; ++i) {
            fish.push_back(Fish::Create(Info(false, 0.0f)));
            scene.AddItem(fish.back());
        }
        scene.Update(0.0f);
        scene.ShareFoodAmongFish(30);
        // 30 among three fish is 10 each, and 15 percent either way is 8.5 to 11.5, checked here
        // with the bounds 8 and 11. However the shares fall, their sum may not exceed the 30
        // handed out.
        const float first = fish[0]->GetSatiety(), second = fish[1]->GetSatiety();
        EXPECT_GE(first, 8.0f);
        EXPECT_LE(first, 11.0f);
        EXPECT_GE(second, 8.0f);
        EXPECT_LE(second, 11.0f);
        EXPECT_GE(fish[2]->GetSatiety(), 8.0f);
        EXPECT_LE(first + second + fish[2]->GetSatiety(), 30.0f);
    }
}

TEST_F(TankDrops, ABoughtFishEntersOnlyATankWithRoomAndAKnownKind)
{
    forwardToTank = false;
    // The orders differ only in the kind, so a different outcome comes from the kind or from the
    // room in the tank.
    auto buy = [](int kind) {
        Message bought("StoreBuyButtonPressed");
        bought.getVariables().setString("type", "fish");
        bought.getVariables().setString("fishName", "Nemo");
        bought.getVariables().setInt("id", kind);
        bought.getVariables().setString("sex", "male");
        bought.getVariables().setInt("price", 50);
        return bought;
    };
    TankInfo& record = player->GetCurrentTankInfo();
    // Room is judged by the count in the record: the tank itself holds no fish here, yet the
    // purchase is refused. The refusal shows as a lone SaveTankInfo with "no_turn" and no StoreOk.
    record.fishCount = record.GetCapacityForLevel();
    tank->AcceptMessage(buy(0));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"SaveTankInfo"}));
    EXPECT_EQ(sent.back().getData(), "no_turn");
    EXPECT_TRUE(tank->GetItems().empty());

    // Makes room again, so that only the unknown kind can stop the next purchase.
    record.fishCount = 0;
    sent.clear();
    LogCapture log;
    tank->AcceptMessage(buy(42));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"SaveTankInfo"}));
    EXPECT_THAT(log.Text(), testing::HasSubstr("kind 42"));

    sent.clear();
    tank->AcceptMessage(buy(0));
    // An accepted purchase is confirmed first and saved second; the comparison includes that
    // order.
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"StoreOk", "SaveTankInfo"}));
    ASSERT_EQ(tank->GetFishes().size(), 1u);
    EXPECT_EQ(tank->GetFishes()[0]->GetAnimationId(), modelId) << "the bought fish wears its kind's model";
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("no model")));
    EXPECT_EQ(record.fishCount, 1);
    EXPECT_EQ(gameInfo.getScopedString("local:NewFish", ""), "Nemo");
}

// A bought background or tank arriving over a one-second transition while
// it grows to twice its size.
PurchaseArrival Arrival(const std::string& background)
{
    // The background is held by a shared pointer, so the same object can pass from the purchase to
    // the tank.
    PurchaseArrival arrival;
    arrival.background = std::make_shared<TankBackground>(background);
    arrival.scale = std::make_shared<SmoothChangable<float>>(1.0f, 1.0f, 0.0f, 0.0f, false);
    arrival.scale->SetTarget(2.0f);
    return arrival;
}

TEST_F(TankDrops, ABoughtBackgroundTakesTheTanksPlaceWhenItsArrivalEndsAndGlows)
{
    // The script counts its calls, so a repeated notice would show up as 2 or more.
    Run("bought = 0\nfunction FishBuyNewBackground() bought = bought + 1 end");
    tank->SetBackground("Old");
    gameInfo.GetPendingPurchase().background = Arrival("Reef");
    tank->AcceptMessage(Message("StoreBuyButtonPressed"));
    EXPECT_FALSE(gameInfo.GetPendingPurchase().background.background) << "the tank takes the purchase";

    // Halfway through the one-second arrival the old background must still be in place; the
    // further 0.6 seconds bring the total to about 1.1 and past its end.
    RunFor(*tank, 0.5f);
    EXPECT_EQ(tank->GetBackgroundName(), "Old") << "still arriving";
    RunFor(*tank, 0.6f);
    EXPECT_EQ(tank->GetBackgroundName(), "Reef");
    EXPECT_EQ(player->GetCurrentTankInfo().background, "Reef");
    ASSERT_TRUE(tank->GetBackground());
    EXPECT_TRUE(tank->GetBackground()->IsGlowing());
    // Keeps updating after the arrival, because a notice sent on every later update would only
    // show up now.
    RunFor(*tank, 0.5f);
    EXPECT_EQ(Number("bought"), 1.0) << "the script hears of it once";
}

TEST_F(TankDrops, ABoughtTankBecomesTheCurrentOneWithItsArrivingBackgroundAndAsksForItsTutorial)
{
    Run("function InitializeTank() end\nfunction FishOpenTank() end");
    // Adds the second tank record, which newTankNumber 2 refers to. Tank numbers count from 1 and
    // currentTankIndex from 0, so the index ends at 1.
    player->AddTankInfo();
    PendingPurchase& pending = gameInfo.GetPendingPurchase();
    pending.tank = Arrival("Fresh");
    pending.newTankNumber = 2;
    // Taken before the message, as the purchase is handed over then. The pointer is only compared
    // later, to show that the very same object became the tank's background.
    const TankBackground* arriving = pending.tank.background.get();
    forwardToTank = false;
    tank->AcceptMessage(Message("StoreBuyButtonPressed"));

    RunFor(*tank, 1.1f);
    EXPECT_EQ(player->currentTankIndex, 1) << "the bought tank, counted from 1";
    EXPECT_EQ(tank->GetBackground().get(), arriving) << "the arriving background stays the tank's";
    EXPECT_TRUE(tank->GetBackground()->IsGlowing());
    std::vector<std::string> names = SentNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "ResetPulchritude"), names.end());
    const Message* tutorial = LastSent("ShowTutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getData(), "MyTanks");
    // Empties the record so that a second ResetPulchritude in the next half second could not be
    // confused with the first.
    sent.clear();
    RunFor(*tank, 0.5f);
    EXPECT_EQ(LastSent("ResetPulchritude"), nullptr) << "the arrival ended once";
}

}  // namespace
