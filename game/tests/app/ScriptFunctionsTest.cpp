/*
 * Calls the functions offered to the game's scripts directly from C++ and checks their answers:
 * what the player can buy, how many tanks, backgrounds and items there are, a decoration's theme,
 * whether panels are shown, and the log and time helpers. The player queries take no player; they
 * read the active one from the program-wide gameInfo, so a test that needs one activates it first.
 * The log helpers return nothing and are judged by the green lines they leave in the log.
 */
#include "../state/GameStateFixture.h"

#include "app/ScriptFunctions.h"
#include "core/messages/Message.h"
#include "platform/Clock.h"
#include "support/TempDir.h"

#include <cstdint>
#include <ctime>

namespace {

// The stopwatch's counter in tests: moved by hand.
std::int64_t fakeTicks = 0;
// The timer is given a plain function, which can hold no state, so the ticks live in a variable at
// file level.
std::int64_t FakeCounter()
{
    return fakeTicks;
}

class ScriptFunctions : public GameStateTest {
protected:
    ScriptFunctions()
    {
        // price, maxFishes, minRank of tanks 0, 1, 2; later tanks cost 4000 more each.
        GameInfoTestAccess::TankPrices() = {{0, 6, 0}, {1000, 8, 2}, {3000, 10, 4}};
    }
    // The stopwatch is program-wide; a fresh timer keeps FakeCounter from staying in use after the
    // test that set it.
    ~ScriptFunctions() override { ScriptStopwatch = Core::Timer(); }

    // The active player "Ann" with the tanks given by their bought flags.
    std::shared_ptr<PlayerInfo> Player(std::vector<bool> bought, int money, int rank)
    {
        auto player = std::make_shared<PlayerInfo>("Reef");
        for (bool flag : bought) {
            player->AddTankInfo();
            player->tanks.back().bought = flag;
        }
        player->setInt("Money", money);
        player->setInt("Rank", rank);
        // The game and the test share this one player, so a test can change money, rank or tanks
        // after activation and the script functions see it.
        GameInfoTestAccess::Activate("Ann", player);
        return player;
    }

    static TankInfo::ItemInfo Item(const std::string& type)
    {
        TankInfo::ItemInfo item;
        // The name differs from the type, so a count that compared names would find nothing.
        item.name = type + "Item";
        item.type = type;
        return item;
    }

    // The text of the log's lines written in green.
    std::string GreenLines() const
    {
        std::string lines;
        const std::string marker = "Color = green Face = Verdana>";
        const std::string text = Log();
        // Each search starts behind the previous marker, so every green line is taken once and in
        // log order.
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
            at += marker.size();
            lines += text.substr(at, text.find("</Font>", at) - at) + "\n";
        }
        return lines;
    }
};

TEST_F(ScriptFunctions, NextTankNeedsMoreMoneyAndAHigherRankThanEveryTankOnTheWay)
{
    struct Case {
        const char* what;
        std::vector<bool> bought;
        int money;
        int rank;
        bool expected;
    };
    // Both comparisons are strict. With tank 0 bought the next is tank 1, price 1000 and rank 2:
    // money 1000 fails and 1001 passes at rank 3, while rank 2 fails even with 5000. The ninth
    // tank costs 3000 + 6 * 4000 = 27000.
    const Case cases[] = {
        {"money equal to the next tank's price", {true}, 1000, 3, false},
        {"one coin more, beyond the player's records", {true}, 1001, 3, true},
        {"the next tank's record exists, not bought", {true, false}, 1001, 3, true},
        {"rank equal to the required rank", {true}, 5000, 2, false},
        {"a bought tank on the way costs more than the money", {true, true}, 800, 5, false},
        {"even the free first tank needs a coin", {false}, 0, 1, false},
        {"the first tank itself", {false}, 1, 1, true},
        {"the ninth tank is the last one looked at", std::vector<bool>(8, true), 100000, 10, true},
        {"all nine tanks bought", std::vector<bool>(9, true), 100000, 10, false},
    };
    for (const Case& c : cases) {
        // Each case activates a new player under the same name, so nothing carries over from the
        // case before.
        Player(c.bought, c.money, c.rank);
        EXPECT_EQ(MakeBuyNewTank(), c.expected) << c.what;
    }
}

TEST_F(ScriptFunctions, TankCountsAreTheBoughtTanks)
{
    Player({true, false, true}, 0, 0);
    EXPECT_EQ(GetCountOfTank(), 2);
}

TEST_F(ScriptFunctions, BackgroundsAreJudgedByTheirDescriptionsWithStrictComparisons)
{
    // This is a reference to the game's own description, so the price and rank set here are what
    // MakeBuyNewFon reads.
    BackgroundDescription& cave = gameInfo.GetBackgroundDescription("Cave");
    cave.price = 500;
    cave.minRank = 1;
    struct Case {
        const char* what;
        int money;
        int rank;
        bool caveBought;
        bool expected;
    };
    const Case cases[] = {
        {"affordable and unlocked", 501, 2, false, true},
        {"money equal to the price", 500, 2, false, false},
        {"rank equal to the minimum rank", 501, 1, false, false},
        {"already owned", 5000, 5, true, false},
    };
    for (const Case& c : cases) {
        auto player = Player({true}, c.money, c.rank);
        // Reef is owned in every case, so the count of backgrounds starts at 1 and Cave can only
        // add one.
        player->SetBackgroundBought("Reef");
        player->SetBackgroundUpgradeBought("Cave", "Default", c.caveBought);
        // The lamp is bought in every case, also where Cave must count as not owned: only the
        // "Default" upgrade decides that.
        player->SetBackgroundUpgradeBought("Cave", "Lamp", true);
        EXPECT_EQ(MakeBuyNewFon(), c.expected) << c.what;
        EXPECT_EQ(GetCountOfFon(), c.caveBought ? 2 : 1) << c.what;
    }
}

TEST_F(ScriptFunctions, ABackgroundWithoutDescriptionIsJudgedByTheEmptyDefault)
{
    auto player = Player({true}, 1, 1);
    player->IsBackgroundBought("Unlisted");
    // The default asks for a minimum rank of 0, and 1 > 0 passes; with rank 0 the strict
    // comparison fails.
    EXPECT_TRUE(MakeBuyNewFon());
    player->setInt("Rank", 0);
    EXPECT_FALSE(MakeBuyNewFon());
}

TEST_F(ScriptFunctions, ItemCountsTakeExactTypesOfTheCurrentTank)
{
    auto player = Player({true, true}, 0, 0);
    // "beautyLamp" guards against matching by prefix and "Plant" against ignoring case, which
    // leaves two beauties and one plant.
    for (const char* type : {"beauty", "beauty", "beautyLamp", "plant", "fish", "Plant"})
        player->tanks[1].AddItemInfo(Item(type));
    // A plant in the other tank must not be counted.
    player->tanks[0].AddItemInfo(Item("plant"));
    // Tank numbers count from 1, so number 2 is tanks[1], whereas currentTankIndex below counts
    // from 0.
    player->SetCurrentTankNumber(2);
    EXPECT_EQ(GetCountOfBeuaty(), 2);
    EXPECT_EQ(GetCountOfPlant(), 1);

    // A current index that names no tank (damaged data) counts nothing and
    // makes no tank.
    player->currentTankIndex = 5;
    EXPECT_EQ(GetCountOfBeuaty(), 0);
    EXPECT_EQ(GetCountOfPlant(), 0);
    EXPECT_EQ(player->tanks.size(), 2u);
}

TEST_F(ScriptFunctions, PlayerQueriesWithoutAPlayerAnswerNothing)
{
    // No player has been activated in this test, so each query has to cope with there being none.
    EXPECT_FALSE(MakeBuyNewTank());
    EXPECT_FALSE(MakeBuyNewFon());
    EXPECT_EQ(GetCountOfTank(), 0);
    EXPECT_EQ(GetCountOfFon(), 0);
    EXPECT_EQ(GetCountOfPlant(), 0);
    EXPECT_EQ(GetCountOfBeuaty(), 0);
}

TEST_F(ScriptFunctions, ThemeOfADecorationAndOfAnUnknownOne)
{
    GameInfoTestAccess::Decorations() = {Decoration("Shell", "beauty", "Sea"), Decoration("Arch", "beauty", "Ruins")};
    EXPECT_EQ(GetThemeItem("Shell"), "Sea");
    // An unknown name gets the theme of Arch, the last decoration listed here, and leaves a
    // message in the log.
    EXPECT_EQ(GetThemeItem("Tower"), "Ruins");
    EXPECT_NE(Log().find("Decoration not found! [GetDecorationDescription]"), std::string::npos);
    EXPECT_NE(Log().find("Tower"), std::string::npos);
}

TEST_F(ScriptFunctions, PanelsAreOnScreenUnlessTheTankWidgetSaysOtherwise)
{
    EXPECT_FALSE(IsPanelOnScreen()) << "no screens at all";

    bool loaded = false;
    std::string asked;
    std::string answerData;
    GameInfo::ScreenHooks hooks;
    // The hooks capture the locals by reference, so the test changes the answers between calls
    // without setting the hooks again.
    hooks.isLayerLoaded = [&](const std::string& layer) { return loaded && layer == "TankLayer"; };
    hooks.queryWidget = [&](const std::string& layer, const std::string& widget, const Message& question,
                            Message& answer) {
        // The question travels as the message's publisher, while the widget's state comes back as
        // the answer's data.
        asked = layer + "/" + widget + ":" + question.getPublisher();
        answer = Message("TankWidget", answerData);
        return widget == "TankWidget";
    };
    gameInfo.SetScreenHooks(hooks);

    EXPECT_FALSE(IsPanelOnScreen()) << "tank layer not loaded";
    loaded = true;
    answerData = "WithoutPanels";
    EXPECT_FALSE(IsPanelOnScreen());
    EXPECT_EQ(asked, "TankLayer/TankWidget:GetWidgetState");
    // Only the exact text "WithoutPanels" hides the panels; an empty answer or other letter case
    // counts as shown.
    for (const char* data : {"", "WithPanels", "withoutpanels"}) {
        answerData = data;
        EXPECT_TRUE(IsPanelOnScreen()) << data;
    }
}

TEST_F(ScriptFunctions, StopwatchLogsLabelAndSecondsWithNothingBetween)
{
    ScriptStopwatch = Core::Timer(&FakeCounter);
    fakeTicks = 1000;
    StartTimer();
    // One and a half seconds of ticks. The start at 1000 shows that the elapsed time is measured
    // from StartTimer, not from zero.
    fakeTicks += Platform::CounterFrequency() * 3 / 2;
    GetTime("Loading took ");
    // A second reading gives 1.5 again, so GetTime does not restart the stopwatch; any space must
    // be part of the label.
    GetTime("Stamp");
    EXPECT_EQ(GreenLines(), "Loading took 1.5\nStamp1.5\n");
}

TEST_F(ScriptFunctions, LogFunctionsWriteGreenLines)
{
    WriteMessageToLog("Hello");
    WriteIntToLog("fish", -4);
    WriteFloatToLog("speed", 0.25f);
    WriteVector3ToLog("pos", math::Vector3(1.0f, 2.5f, -3.0f));
    EXPECT_EQ(GreenLines(), "Hello\nfish: -4\nspeed: 0.25\npos: 1, 2.5, -3\n");
}

TEST_F(ScriptFunctions, PreviousTimeDefaultsFieldByFieldToNow)
{
    auto player = Player({true}, 0, 0);
    player->setInt("Month", 2);
    player->setInt("Day", 29);

    VariableSet previous = GetPrevTime();
    VariableSet now = GetCurTime();
    EXPECT_EQ(previous.getInt("Month"), 2);
    EXPECT_EQ(previous.getInt("Day"), 29);
    // No hour was stored for the player, so it is filled in from the current time.
    EXPECT_EQ(previous.getInt("Hour"), now.getInt("Hour"));

    std::time_t clock = std::time(nullptr);
    std::tm local{};
    localtime_r(&clock, &local);
    // tm_mon counts months from 0, the script's "Month" from 1.
    EXPECT_EQ(now.getInt("Month"), local.tm_mon + 1);
    EXPECT_EQ(now.getInt("Day"), local.tm_mday);
    EXPECT_GE(now.getInt("Minute"), 0);
    EXPECT_LE(now.getInt("Minute"), 59);
}

TEST_F(ScriptFunctions, TimeStoredAtSaveReadsBackAsTheCurrentTime)
{
    TestSupport::TempDir folder;
    // The save goes into the temporary folder instead of the real user data.
    UserDataFolder = folder.Path() + "/";
    Player({true}, 0, 0);
    ASSERT_TRUE(gameInfo.Save());
    VariableSet previous = GetPrevTime();
    VariableSet now = GetCurTime();
    // Minutes are left out because they may change between Save and GetCurTime.
    for (const char* key : {"Month", "Day", "Hour"})
        EXPECT_EQ(previous.getInt(key), now.getInt(key)) << key;
}

}  // namespace
