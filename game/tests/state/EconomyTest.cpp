/*
 * Checks the money rules of the game state: prices and ranks, purchase rewards, random draws,
 * unique names, tank values, theme achievements and two small helpers. The Economy fixture first
 * puts short price and rank tables into the shared gameInfo. Its tests then set globals or fields
 * of the active player, call gameInfo and compare the results. Where the game would ask the tank
 * screen, a test installs ScreenHooks whose lambdas record or answer the message.
 */
#include "GameStateFixture.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "state/Achievement.h"
#include "state/SmallServices.h"

#include <climits>
#include <set>

namespace {

class Economy : public GameStateTest {
protected:
    Economy()
    {
        // In a price row the first number is the price and the third the required rank; a rank row
        // holds experience and coins. Three rows each give indexes 0 to 2, so any higher index
        // tests the extrapolation.
        GameInfoTestAccess::TankPrices() = {{0, 6, 0}, {1000, 8, 2}, {3000, 10, 4}};
        GameInfoTestAccess::Ranks() = {{0, 0}, {100, 100}, {300, 150}};
    }
};

TEST_F(Economy, TablesExtrapolateBeyondTheirEnd)
{
    struct Case {
        int index;
        int tankPrice;
        int tankRank;
        int experience;
        int coins;
    };
    // Beyond the table the price grows by 4000 a step: index 3 gives 7000 and index 10 gives 3000
    // + 8 * 4000 = 35000. The required rank stays at the last row's 4. Huge indexes must stop at
    // INT_MAX, or at 10000 for coins, instead of overflowing, and a negative index gives zeros.
    const Case cases[] = {
        {0, 0, 0, 0, 0},           {2, 3000, 4, 300, 150},     {3, 7000, 4, 750, 250},
        {4, 11000, 4, 1700, 450},  {10, 35000, 4, 17900, 3750}, {1000000, INT_MAX, 4, INT_MAX, 10000},
        {INT_MAX, INT_MAX, 4, INT_MAX, 10000}, {-3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gameInfo.GetTankPrice(c.index), c.tankPrice) << c.index;
        EXPECT_EQ(gameInfo.GetTankRequiredRank(c.index), c.tankRank) << c.index;
        EXPECT_EQ(gameInfo.GetExperienceForRank(c.index), c.experience) << c.index;
        EXPECT_EQ(gameInfo.GetRankUpCoins(c.index), c.coins) << c.index;
    }
}

TEST_F(Economy, BeautyPointsAndExperienceOfAPurchase)
{
    gameInfo.setGlobalFloat("PriceToPulch", 0.5f);
    // 155 * 0.5 is 77.5 and comes out as 70, so the points go down to a multiple of ten rather
    // than to the nearest one. 30000 would give 15000 but is held at 12000.
    EXPECT_EQ(gameInfo.GetPulchritudeForPrice(155), 70);
    EXPECT_EQ(gameInfo.GetPulchritudeForPrice(30000), 12000);
    EXPECT_EQ(gameInfo.GetPulchritudeForPrice(INT_MAX), 12000);

    gameInfo.setGlobalFloat("PriceToExp", 0.1f);
    std::vector<std::string> sent;
    GameInfo::ScreenHooks hooks;
    hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
    hooks.sendToWidget = [&](const std::string&, const std::string& widget, Message& message) {
        sent.push_back(widget + ":" + message.getPublisher() + "/" + std::to_string(message.getIntegerParam()) +
                       "/" + message.getVariables().ToString());
        return true;
    };
    gameInfo.SetScreenHooks(hooks);
    // 9 * 0.1 is below one whole point, so nothing is sent; 25 * 0.1 is cut to 2. That is why a
    // single message is expected after two calls.
    gameInfo.AddExperienceForPrice(9, FPoint(1.0f, 2.0f), false);
    gameInfo.AddExperienceForPrice(25, FPoint(10.0f, 20.0f), true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("TankWidget:AddStar/2/", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find("wait = true"), std::string::npos) << sent[0];
}

TEST_F(Economy, MoneyChecksCollectTheCoinsOfTheTankOnScreen)
{
    auto player = ActivePlayer();
    player->setInt("Money", 90);
    EXPECT_FALSE(gameInfo.CheckMoney(100));
    GameInfo::ScreenHooks hooks;
    // The hook stands for a tank with 20 in coins lying in it. The question raises Money from 90
    // to 110, so the price of 100 that was refused before can now be paid.
    hooks.sendToCurrentTank = [&](Message& message) {
        EXPECT_TRUE(message.is("CheckMoney", "need_echo"));
        player->setInt("Money", player->getInt("Money", 0) + 20);
        return true;
    };
    gameInfo.SetScreenHooks(hooks);
    EXPECT_TRUE(gameInfo.CheckMoney(100));
    EXPECT_TRUE(gameInfo.CheckMoney(110));
    player->setInt("Shells", 3);
    EXPECT_TRUE(gameInfo.CheckShells(3));
    EXPECT_FALSE(gameInfo.CheckShells(4));
}

TEST_F(Economy, ARandomBagGivesEveryValueOncePerRound)
{
    Core::SeedRand(11);
    for (int round = 0; round < 50; ++round) {
        std::set<int> seen;
        int last = -1;
        for (int i = 0; i < 3; ++i) {
            int value = gameInfo.Random("x", 1, 3);
            EXPECT_TRUE(seen.insert(value).second) << "round " << round;
            last = value;
        }
        EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
        // The first draw of a new round must differ from the last of the old one, so no value
        // comes twice in a row even across the border. Two more draws finish this round, and the
        // next pass starts with a full bag.
        int next = gameInfo.Random("x", 1, 3);
        EXPECT_NE(next, last);
        seen = {next};
        // The round that began goes on to its end.
        seen.insert(gameInfo.Random("x", 1, 3));
        seen.insert(gameInfo.Random("x", 1, 3));
        EXPECT_EQ(seen.size(), 3u);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gameInfo.Random("single", 5, 5), 5);
    // The same name with another range must not hand out values left from 1 to 3.
    int value = gameInfo.Random("x", 10, 12);
    EXPECT_GE(value, 10);
    EXPECT_LE(value, 12);
    // This range has 2^31 values, a count that does not fit in an int.
    EXPECT_EQ(gameInfo.Random("wide", 0, INT_MAX) >= 0, true);
}

TEST_F(Economy, UniqueIdsAndNamesForFiles)
{
    gameInfo.setGlobalInt("nextUniqueId", 7);
    EXPECT_EQ(gameInfo.NextUniqueId(), 7);
    EXPECT_EQ(gameInfo.NextUniqueId(), 8);
    EXPECT_EQ(gameInfo.getGlobalInt("nextUniqueId", 0), 9);

    auto player = ActivePlayer();
    EXPECT_EQ(gameInfo.GetUniqueName(), "UN-0");
    player->setString("uniqueName", "UN-12");
    EXPECT_EQ(gameInfo.GetUniqueName(), "UN-12");
    // The unique name becomes part of file names, so one with path parts comes back empty and is
    // logged.
    player->setString("uniqueName", "../../etc/x");
    EXPECT_EQ(gameInfo.GetUniqueName(), "");
    EXPECT_NE(Log().find("is not one the game makes"), std::string::npos);
}

TEST_F(Economy, TheCurrentTanksValuesAndLevelCounters)
{
    auto player = ActivePlayer(2);
    player->tanks[1].pollution = 25.0f;
    player->tanks[1].fishCount = 4;
    // Tank numbers start at 1, so number 2 is tanks[1].
    player->SetCurrentTankNumber(2);
    EXPECT_EQ(gameInfo.GetCurrentTankPolution(), 0.0f);  // no maximum known
    gameInfo.setGlobalFloat("maxPollution", 100.0f);
    EXPECT_FLOAT_EQ(gameInfo.GetCurrentTankPolution(), 0.25f);
    EXPECT_EQ(gameInfo.GetCurrentFishesCount(), 4);

    gameInfo.IncrementLevelCounter("cave");
    gameInfo.IncrementLevelCounter("cave");
    EXPECT_EQ(gameInfo.GetCostLevel("cave"), 2);
    EXPECT_EQ(gameInfo.GetCostLevel("hill"), 0);
    EXPECT_EQ(gameInfo.GetNextISpyLevel(true), "cave");
}

TEST_F(Economy, ABoughtDecorationOfAThemeCountsForItsAchievements)
{
    GameInfoTestAccess::Decorations() = {Decoration("Flag", "beauty", "pirate"), Decoration("Chest", "beauty", "pirate"),
                                         Decoration("Lamp", "beauty", "asia"), Decoration("Door", "door", "pirate")};
    auto player = ActivePlayer();
    Xml::TiXmlElement pirate("Achievement");
    pirate.SetAttribute("iconId", "a");
    pirate.SetAttribute("intermediate", "1");
    player->achievements[47] = std::make_shared<Achievement>(47, &pirate);
    gameInfo.CollectDecorationsByTheme("Door");
    // Door has the pirate theme but not the type "beauty", so it is not recorded. Flag is the
    // first of two pirate decorations and moves nothing; Chest completes the pair and brings the
    // progress to 1.
    gameInfo.CollectDecorationsByTheme("Flag");
    EXPECT_EQ(player->achievements[47]->GetProgress(), 0);
    gameInfo.CollectDecorationsByTheme("Chest");
    EXPECT_EQ(player->achievements[47]->GetProgress(), 1);
    EXPECT_EQ(player->buyingInfo.size(), 2u);
    EXPECT_EQ(player->buyingInfo["Chest"].theme, "pirate");
}

TEST(SmallServices, DoubleSpacesCollapseAfterTheStart)
{
    // A text that begins with two spaces comes back whole, its inner pair included; a single
    // leading space does not prevent the collapse.
    const std::pair<const char*, const char*> cases[] = {
        {"Anna   Lee", "Anna Lee"}, {"a  b  c", "a b c"}, {"  a  b", "  a  b"}, {"ab", "ab"}, {" a  b", " a b"}};
    for (const auto& [text, collapsed] : cases)
        EXPECT_EQ(CollapseDoubleSpaces(text), collapsed) << text;
}

TEST(SmallServices, LerpAndRandomBelow)
{
    math::Vector3 a(0.0f, 10.0f, -2.0f);
    math::Vector3 b(4.0f, 20.0f, 2.0f);
    // The factor is held between 0 and 1, so -1 gives a and 2 gives b. At 0.25, z is -2 + 0.25 * 4
    // = -1.
    EXPECT_EQ(math::LerpVector3(a, b, -1.0f).y, 10.0f);
    EXPECT_EQ(math::LerpVector3(a, b, 2.0f).x, 4.0f);
    EXPECT_FLOAT_EQ(math::LerpVector3(a, b, 0.25f).z, -1.0f);
    Core::SeedRand(2);
    for (int i = 0; i < 100; ++i) {
        int value = RandomIntBelow(6);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 6);
    }
}

}  // namespace
