/*
 * Checks drops in the tank, coins and shells, from the arithmetic of a throw to the payment. A
 * drop falls and bounces onto a floor cell, or hangs in a bubble when no cell is free, then waits,
 * flies off and pays by message. The tests advance the tank or the drop in time and read the
 * messages it sent, whose order matters in places. States are compared with < and >=, so their
 * numeric order is part of what is relied on.
 */
#include "TankDropFixture.h"

#include "aquarium/BaseTankItem.h"
#include "tank/TankCoin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using TankCoins = TankDropTest;

// Each bounce keeps half the speed. With landing speed v and s = v / 1000, the first rebound lasts
// 2 * (v / 2) / 1000 = s, and the next two last 0.5 s and 0.25 s. From height 0 the first flight
// takes 2s, so a total of 2 seconds is 3.75s: s = 0.5333 and v = 533.33.
TEST_F(TankCoins, TheThrowsPhasesSumToItsTime)
{
    struct Case {
        float height, total, distance;
    };
    for (const Case& c : {Case{0.0f, 2.0f, 300.0f}, Case{600.0f, 3.0f, 900.0f}, Case{1500.0f, 5.0f, 0.0f}}) {
        const DropThrow drop = ComputeDropThrow(c.height, 1000.0f, c.total, c.distance);
        const float s = drop.landingSpeed / 1000.0f;
        EXPECT_NEAR(drop.firstFall + s + 0.5f * s + 0.25f * s, c.total, 1e-3f) << c.height;
        // Energy is conserved up to the landing: v^2 = up^2 + 2 * g * h, with g = 1000.
        EXPECT_NEAR(drop.landingSpeed * drop.landingSpeed, drop.upSpeed * drop.upSpeed + 2000.0f * c.height, 1.0f);
    }
    const DropThrow flat = ComputeDropThrow(0.0f, 1000.0f, 2.0f, 0.0f);
    EXPECT_NEAR(flat.upSpeed, 533.33f, 0.01f);
    EXPECT_NEAR(flat.firstFall, 1.0667f, 1e-4f);
    EXPECT_NEAR(flat.afterFirstBounce, 0.5333f, 1e-4f);
    EXPECT_NEAR(flat.afterSecondBounce, 0.2667f, 1e-4f);
    EXPECT_NEAR(0.5f * flat.afterSecondBounce, 0.1333f, 1e-4f);
    EXPECT_FLOAT_EQ(flat.horizontalSpeed, 0.0f);
}

TEST_F(TankCoins, ACoinLandsBouncesThreeTimesLiesAndCollectsItselfAfterItsLifetime)
{
    auto coin = std::make_shared<TankCoin>(*tank, 512.0f, 384.0f, 25, "tankCoin", "");
    tank->AddItem(coin);
    // Kept as a copy, because the test asks about this cell again after the coin has given it
    // back.
    const IPoint cell = coin->GetFloorCell();
    ASSERT_GE(cell.x, 0);
    EXPECT_TRUE(tank->IsGridCellTaken(cell));
    EXPECT_FLOAT_EQ(coin->GetRestHeight(), 30.5f);

    int lastBounces = 0;
    while (coin->GetState() < TankCoin::kLying) {
        tank->Update(1.0f / 60.0f);
        EXPECT_GE(coin->GetBounceCount(), lastBounces);
        lastBounces = coin->GetBounceCount();
        // Ends the test if the coin gets stuck in a state. Without it, a coin that never comes to
        // lie would keep the loop running forever.
        ASSERT_LT(coin->GetStateTime(), 10.0f);
    }
    EXPECT_EQ(coin->GetBounceCount(), 3);
    EXPECT_NEAR(coin->GetPosition().y, 30.5f, 1e-3f);
    ASSERT_NE(LastSent("StarFallen"), nullptr);

    // 14.9 s and then 0.2 s more enclose the lifetime of 15 s: the coin still lies before it and
    // flies after it.
    RunFor(*tank, 14.9f);
    EXPECT_EQ(coin->GetState(), TankCoin::kLying);
    RunFor(*tank, 0.2f);
    EXPECT_EQ(coin->GetState(), TankCoin::kFlying);
    EXPECT_NE(LastSent("StarExploded"), nullptr);
    ASSERT_NE(LastSent("AddMoneyText"), nullptr);

    RunFor(*tank, 1.1f);
    const auto names = SentNames();
    const auto arrived = std::find(names.begin(), names.end(), "TankCoinArrived");
    ASSERT_NE(arrived, names.end());
    // Checked before the next line reads the entry behind the arrival. The payment must follow the
    // arrival directly, with no other message between them.
    ASSERT_NE(arrived + 1, names.end());
    EXPECT_EQ(*(arrived + 1), "AddMoney");
    EXPECT_EQ(LastSent("AddMoney")->getIntegerParam(), 25);
    // The value drops to 0 with the payment, so a later deletion has nothing left to pay.
    EXPECT_EQ(coin->GetValue(), 0);
    EXPECT_FALSE(tank->IsGridCellTaken(cell)) << "the cell is given back on arrival";

    RunFor(*tank, 4.0f);
    EXPECT_TRUE(std::none_of(tank->GetItems().begin(), tank->GetItems().end(),
                             [&](const auto& item) { return item == coin; }))
        << "a paid coin leaves the tank even with no trail drawn";
}

TEST_F(TankCoins, WithTheCounterHiddenACoinPaysWhereItIs)
{
    // Hides the money counter, so the coin has no place to fly to.
    moneyCounterState = 0;
    auto coin = std::make_shared<TankCoin>(*tank, 300.0f, 500.0f, 10, "tankCoin", "");
    tank->AddItem(coin);
    RunFor(*tank, 6.0f);
    ASSERT_EQ(coin->GetState(), TankCoin::kLying);
    const math::Vector3 lying = coin->GetPosition();
    coin->AcceptMessage(Message("Unrelated"));
    // From here on the record holds only what collecting the coin sends, so the whole list can be
    // compared.
    sent.clear();
    // Collect it: the flight stays in place, swelling and shrinking away.
    BaseTankItem::SetPickedId(coin->GetPickId());
    // Hovering is enough to collect. The point does not matter, because the picked id set above
    // decides which item lies under the cursor.
    coin->MouseOver(IPoint(0, 0));
    BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
    EXPECT_EQ(coin->GetState(), TankCoin::kFlying);
    // No coin is left to pick up: the screen passes on the question, and the store blinks.
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"StarExploded", "AddMoneyText", "CheckTankCoinsForStoreBlink", "BlinkStore"}));
    coin->Update(0.5f);
    EXPECT_NEAR(coin->GetPosition().Distance(lying), 0.0f, 1e-3f);
    // The two updates make 1.1 s together, enough for the flight to end and the coin to pay.
    coin->Update(0.6f);
    ASSERT_NE(LastSent("AddMoney"), nullptr);
    EXPECT_EQ(LastSent("AddMoney")->getIntegerParam(), 10);
}

TEST_F(TankCoins, OnAFullFloorTheDropHangsInABubble)
{
    // With each cell taken the shell gets none, shown by the cell -1,-1, and hangs at its own rest
    // height.
    FillFloor();
    auto shell = std::make_shared<TankShell>(*tank, 512.0f, 384.0f, 1, "tankShell", "");
    tank->AddItem(shell);
    EXPECT_TRUE(shell->IsHanging());
    EXPECT_EQ(CellText(shell->GetFloorCell()), "-1,-1");
    EXPECT_FLOAT_EQ(shell->GetRestHeight(), 19.25f);
    RunFor(*tank, 4.0f);
    EXPECT_EQ(shell->GetState(), TankCoin::kFloating);
    RunFor(*tank, 13.5f);
    // Compared with >= because the shell may already be past its flight by now.
    EXPECT_GE(shell->GetState(), TankCoin::kFlying);
    RunFor(*tank, 1.2f);
    ASSERT_NE(LastSent("AddShells"), nullptr);
    EXPECT_EQ(LastSent("AddShells")->getIntegerParam(), 1);
    EXPECT_NE(LastSent("TankShellArrived"), nullptr);
    EXPECT_EQ(LastSent("FreeFieldGridPosition"), nullptr) << "a hanging drop holds no cell";
}

TEST_F(TankCoins, DeletingPaysOnceAndAClickOnAFlyingCoinChangesNothing)
{
    auto coin = std::make_shared<TankCoin>(*tank, 512.0f, 384.0f, 40, "tankCoin", "");
    tank->AddItem(coin);
    coin->AcceptMessage(Message("ChangeStateDeleting"));
    EXPECT_EQ(coin->GetState(), TankCoin::kFinished);
    EXPECT_EQ(LastSent("AddMoney")->getIntegerParam(), 40);
    coin->AcceptMessage(Message("ChangeStateDeleting"));
    // The second deletion still sends AddMoney, but with 0, so the sum paid stays at 40.
    EXPECT_EQ(LastSent("AddMoney")->getIntegerParam(), 0);

    // Never added to the tank, so only the direct Update call below moves its time.
    auto flying = std::make_shared<TankCoin>(*tank, 512.0f, 384.0f, 5, "tankCoin", "");
    BaseTankItem::SetPickedId(flying->GetPickId());
    EXPECT_TRUE(flying->MouseDown(IPoint(0, 0)));
    flying->Update(0.5f);
    const float time = flying->GetStateTime();
    // The click is still taken by the coin, but the state time must stay where it was.
    EXPECT_TRUE(flying->MouseDown(IPoint(0, 0)));
    EXPECT_FLOAT_EQ(flying->GetStateTime(), time) << "the flight does not start over";
    BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
    EXPECT_FALSE(flying->MouseDown(IPoint(0, 0)));
}

TEST_F(TankCoins, ADropThrownFromBeyondTheScreensEdgeSpinsAwayFromIt)
{
    // If the direction were left to chance, the eight drops would all come out right only once in
    // 256 runs.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(TankCoin(*tank, -40.0f, 300.0f, 5, "tankCoin", "").GetDirection(), 1.0f);
        EXPECT_FLOAT_EQ(TankCoin(*tank, 5000.0f, 300.0f, 5, "tankCoin", "").GetDirection(), -1.0f);
    }
}

}  // namespace
