/*
 * Checks how a tank's state follows from its index, its items and the time that passes. Time
 * reaches a tank through AdvanceInGame during play and AdvanceOutOfGame for time away, each with
 * rates of its own, while PolluteTanks acts on the player's tanks together. Rates and the
 * pollution cap live in global settings or static members, so tests set the ones they rely on
 * before advancing.
 */
#include "GameStateFixture.h"

#include "core/math/Random.h"

#include <ctime>

namespace {

using TankLevels = GameStateTest;

// From tank 1 on, the third and fourth thresholds are 2.5 and 5 times the second. The second rises
// by 1200 per tank up to index 8, is the same for index 9, and is 2400 higher at index 13.
TEST_F(TankLevels, ThresholdsFollowTheTableAndGrowSlowerBeyondTheNinthTank)
{
    struct Case {
        int tank;
        std::array<int, 4> thresholds;
    };
    const Case cases[] = {
        {0, {0, 500, 2000, 6000}},     {1, {0, 3200, 8000, 16000}},   {2, {0, 4400, 11000, 22000}},
        {8, {0, 11600, 29000, 58000}}, {9, {0, 11600, 29000, 58000}}, {13, {0, 14000, 35000, 70000}},
    };
    for (const Case& c : cases) {
        TankInfo tank(c.tank, "Reef");
        EXPECT_EQ(tank.thresholds, c.thresholds) << "tank " << c.tank;
    }
    // The level is the first argument; 7 lies past the table's end and yields the last threshold.
    EXPECT_EQ(TankInfo::GetTankLevelThreshold(7, 0), 6000);
}

TEST_F(TankLevels, LevelAndCapacityFromPulchritude)
{
    TankInfo tank(0, "Reef");
    // Capacity is 3 at level 0 and grows by 3 per level. A threshold opens its level inclusively,
    // so 1999 is still level 1 and 2000 is level 2.
    EXPECT_EQ(tank.GetCapacityForValue(1999), 6);
    EXPECT_EQ(tank.GetCapacityForValue(2000), 9);
    EXPECT_EQ(tank.GetCapacityForValue(6000), 12);
    EXPECT_EQ(tank.GetCapacityForValue(-5), 3);
    EXPECT_EQ(tank.GetLevelThreshold(9), 6000);
    EXPECT_EQ(tank.GetLevelThreshold(-1), 0);

    TankInfo::ItemInfo item;
    item.type = "beauty";
    item.pulchritude = 700;
    for (int i = 0; i < 3; ++i)
        tank.AddItemInfo(item);
    EXPECT_EQ(tank.RecomputePulchritude(), 2100);
    EXPECT_EQ(tank.level, 2);
    EXPECT_EQ(tank.GetCapacityForLevel(), 9);
}

TEST_F(TankLevels, AwayTimePollutesAtARateBlendedFromHourToDay)
{
    gameInfo.setGlobalFloat("maxPollution", 1.0e6f);
    gameInfo.setGlobalFloat("pollutionIncreasingMultiplierOutGameHour", 0.004f);
    gameInfo.setGlobalFloat("pollutionIncreasingMultiplierOutGameDay", 0.002f);
    // 45000 s is halfway between one hour (3600) and one day (86400), so the rate is the mean,
    // 0.003, and it applies to the whole time, not piece by piece.
    const std::pair<float, float> cases[] = {
        {1800.0f, 1800.0f * 0.004f}, {45000.0f, 45000.0f * 0.003f}, {259200.0f, 259200.0f * 0.002f}};
    for (const auto& [seconds, pollution] : cases) {
        TankInfo tank(1, "Reef");
        tank.AdvanceOutOfGame(seconds);
        EXPECT_NEAR(tank.pollution, pollution, pollution * 1e-5f) << seconds;
        EXPECT_NEAR(double(tank.lastUpdateTime), double(std::time(nullptr)), 5.0);
    }

    gameInfo.setGlobalFloat("maxPollution", 100.0f);
    TankInfo capped(1, "Reef");
    capped.AdvanceOutOfGame(259200.0f);
    EXPECT_EQ(capped.pollution, 100.0f);

    TankInfo untouched(1, "Reef");
    untouched.AdvanceOutOfGame(-10.0f);
    untouched.AdvanceInGame(-10.0f, true);
    EXPECT_EQ(untouched.pollution, 0.0f);
    EXPECT_EQ(untouched.lastUpdateTime, 0);
}

TEST_F(TankLevels, FishAgeThroughTheirStagesAndGetHungry)
{
    GameInfoTestAccess::Fishes() = {FishKind({10.0f, 20.0f, 30.0f})};
    TankInfo::ageIncreasingMultiplierInGame = 1.0f;
    TankInfo::oneSatietyDecreaseTimeInGame = 10.0f;
    TankInfo tank(0, "Reef");
    TankInfo::ItemInfo fish;
    fish.type = "fish";
    fish.satiety = 3.0f;
    tank.AddItemInfo(fish);

    tank.AdvanceInGame(15.0f, false);
    EXPECT_EQ(tank.items[0]->stage, 1);
    // 15 s at 10 s per point takes 1.5 off the 3; the next, longer step stops at 0.
    EXPECT_FLOAT_EQ(tank.items[0]->satiety, 1.5f);
    tank.AdvanceInGame(1000.0f, false);
    EXPECT_EQ(tank.items[0]->stage, 2);  // the last stage, however old
    EXPECT_EQ(tank.items[0]->satiety, 0.0f);

    // Without a satiety time any positive time empties the fish.
    gameInfo.setGlobalFloat("ageIncreasingMultiplierOutGame", 0.0f);
    tank.items[0]->satiety = 5.0f;
    // Zero seconds is not positive time, so the satiety must survive it.
    tank.AdvanceOutOfGame(0.0f);
    EXPECT_EQ(tank.items[0]->satiety, 5.0f);
    tank.AdvanceOutOfGame(1.0f);
    EXPECT_EQ(tank.items[0]->satiety, 0.0f);
}

TEST_F(TankLevels, InGamePollutionOnlyWhenAsked)
{
    gameInfo.setGlobalFloat("maxPollution", 50.0f);
    gameInfo.setGlobalFloat("pollutionIncreasingMultiplierInGame", 2.0f);
    TankInfo tank(0, "Reef");
    tank.AdvanceInGame(10.0f, false);
    EXPECT_EQ(tank.pollution, 0.0f);
    tank.AdvanceInGame(10.0f, true);
    EXPECT_EQ(tank.pollution, 20.0f);
    tank.AdvanceInGame(100.0f, true);
    EXPECT_EQ(tank.pollution, 50.0f);
}

TEST_F(TankLevels, APuzzleLevelPollutesEveryTankBelowTheMaximum)
{
    Core::SeedRand(3);
    gameInfo.setGlobalFloat("maxPollution", 100.0f);
    gameInfo.setGlobalFloat("pollutionIncreasingMultiplierInGame", 0.1f);
    auto player = ActivePlayer(3);
    player->tanks[2].pollution = 100.0f;
    // 50 x 0.1 = 5 stays under a tenth of the maximum and is added as it is; 1000 x 0.1 = 100 does
    // not.
    player->PolluteTanks(50.0f);
    EXPECT_FLOAT_EQ(player->tanks[0].pollution, 5.0f);
    EXPECT_EQ(player->tanks[2].pollution, 100.0f);

    // An increase above a tenth of the maximum becomes 5 to 15 % of it.
    player->PolluteTanks(1000.0f);
    float step = player->tanks[0].pollution - 5.0f;
    EXPECT_GE(step, 5.0f);
    EXPECT_LT(step, 15.0f);
}

}  // namespace
