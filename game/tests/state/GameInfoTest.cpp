/*
 * Checks the parts of gameInfo that need no table files: variables addressed by a scope prefix,
 * counters, game time, modes, tutorials, saving through screen hooks, assertions, reading time and
 * the form of unique names. Tests drive the global object directly, and the fixture rebuilds it
 * before and after each one, so nothing carries over. Those that touch player data first call
 * ActivePlayer, because local values and counters live in the active player's record. Screens are
 * replaced by small functions handed over as hooks.
 */
#include "GameStateFixture.h"

#include "core/messages/Message.h"

#include <utility>

namespace {

using GameInfoScopes = GameStateTest;

TEST_F(GameInfoScopes, EachPrefixReachesTheTableThePartsName)
{
    auto player = ActivePlayer();

    gameInfo.setGlobalBool("OptionsSound", true);
    // Flags are kept as text, so true reads back as "1".
    EXPECT_EQ(gameInfo.getScopedString("global:OptionsSound", ""), "1");
    gameInfo.setScopedString("global:Volume", "7");
    EXPECT_EQ(gameInfo.getGlobalString("Volume", ""), "7");

    gameInfo.setScopedString("local:Money", "120");
    EXPECT_EQ(player->getString("Money", ""), "120");
    EXPECT_EQ(gameInfo.getLocalString("Money", ""), "120");

    gameInfo.setScopedString("temp:Mood", "happy");
    // A key without a prefix is looked up in the temporary table.
    EXPECT_EQ(gameInfo.getScopedString("Mood", ""), "happy");

    gameInfo.setScopedString("const:x", "1");
    // Writing to "const:" stores nothing, neither under the full key nor in the temporary table
    // under the bare name.
    EXPECT_EQ(gameInfo.getScopedString("const:x", "none"), "none");
    EXPECT_EQ(gameInfo.getScopedString("x", "none"), "none");

    // "stat:" is no scope: scoped keys with it use the temporary table, the
    // counters live in the player's record.
    gameInfo.IncreaseStat("Clicks", 2);
    gameInfo.IncreaseStat("Clicks", 3);
    EXPECT_EQ(gameInfo.GetStat("Clicks"), 5);
    // The counter is the sum 2 + 3, kept in the player's record under a key that includes the
    // prefix.
    EXPECT_EQ(player->getInt("stat:Clicks", 0), 5);
    EXPECT_EQ(gameInfo.getScopedString("stat:Clicks", "temp"), "temp");
    gameInfo.setScopedString("stat:Clicks", "9");
    EXPECT_EQ(gameInfo.GetStat("Clicks"), 5);
    // The whole key "stat:Clicks" was used in the temporary table, so the 9 is found there and the
    // player's counter stays at 5.
    EXPECT_EQ(gameInfo.getScopedString("temp:stat:Clicks", ""), "9");
}

TEST_F(GameInfoScopes, LocalAccessorsWithoutAPlayerGiveDefaultsAndLog)
{
    EXPECT_EQ(gameInfo.getLocalInt("Money", 4), 4);
    // No player was activated, so this write is dropped and the next read still gives its default
    // of 4, not 5.
    gameInfo.setLocalInt("Money", 5);
    EXPECT_EQ(gameInfo.getLocalInt("Money", 4), 4);
    EXPECT_NE(Log().find("No active player"), std::string::npos);
}

using GameInfoAccessors = GameStateTest;

TEST_F(GameInfoAccessors, GameTimeCountsOutsideTheLoadScreenInMinutes)
{
    std::string top = "TankLayer";
    GameInfo::ScreenHooks hooks;
    // The function refers to the local string, so assigning to top changes the layer gameInfo sees
    // next. It is valid only while this test body runs.
    hooks.mainLayerName = [&top] { return top; };
    gameInfo.SetScreenHooks(hooks);
    gameInfo.AddGameTime(60.0f);
    top = "LoadScreen";
    gameInfo.AddGameTime(500.0f);
    top = "RifGameFieldLayer";
    gameInfo.AddGameTime(30.0f);
    // Only the 60 and 30 seconds count, and 90 / 60 = 1.5 minutes; the 500 seconds under
    // LoadScreen are skipped.
    EXPECT_FLOAT_EQ(gameInfo.getGameTime(), 1.5f);
}

TEST_F(GameInfoAccessors, ModesAndTheModeString)
{
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    // Numbers that are no mode, here 2 and -1, leave the current mode untouched.
    gameInfo.SetGameMode(2);
    EXPECT_EQ(gameInfo.GetGameMode(), GameInfo::MODE_ISPY);
    gameInfo.SetGameMode(-1);
    EXPECT_EQ(gameInfo.GetGameMode(), GameInfo::MODE_ISPY);

    gameInfo.SetModeFromCommandLine("--mode=particles");
    EXPECT_EQ(gameInfo.GetMode(), "particles");
    // The option is read only at the very start of the command line; after a space or another
    // switch it is ignored and the earlier mode stays.
    gameInfo.SetModeFromCommandLine(" --mode=other");
    gameInfo.SetModeFromCommandLine("-screensaver --mode=other");
    EXPECT_EQ(gameInfo.GetMode(), "particles");
}

TEST_F(GameInfoAccessors, TutorialsAndHelpersOfTheActivePlayer)
{
    auto player = ActivePlayer();
    gameInfo.TutorialSetShow("a", true);
    // Marking a tutorial twice must not store it twice, or taking it back once could leave a copy
    // behind.
    gameInfo.TutorialSetShow("a", true);
    gameInfo.TutorialSetShow("b", true);
    EXPECT_EQ(player->tankTutorial, (std::vector<std::string>{"a", "b"}));
    gameInfo.TutorialSetShow("a", false);
    EXPECT_FALSE(gameInfo.TutorialWasShow("a"));
    EXPECT_TRUE(gameInfo.TutorialWasShow("b"));
    gameInfo.ClearShownTutorials();
    EXPECT_FALSE(gameInfo.TutorialWasShow("b"));

    EXPECT_FALSE(gameInfo.IsISpyHelperDisabled(3));
    gameInfo.SetISpyHelperDisabled(3, true);
    gameInfo.SetISpyHelperDisabled(4, false);
    gameInfo.SetISpyHelperDisabled(3, false);
    // Setting helper 3 again changes its entry in place, and helper 4 gets an entry although false
    // is also what an unknown helper reports.
    EXPECT_EQ(player->iSpyHelpers, (std::vector<std::pair<int, bool>>{{3, false}, {4, false}}));
}

TEST_F(GameInfoAccessors, SaveTankInfoTellsTheLoadedScreensInOrder)
{
    std::vector<std::string> sent;
    std::set<std::string> loaded;
    GameInfo::ScreenHooks hooks;
    hooks.isLayerLoaded = [&](const std::string& layer) { return loaded.count(layer) != 0; };
    hooks.sendToWidget = [&](const std::string& layer, const std::string& widget, Message& message) {
        sent.push_back(layer + "/" + widget + ":" + message.getPublisher());
        return true;
    };
    gameInfo.SetScreenHooks(hooks);

    gameInfo.SaveTankInfo();
    // No screen is loaded yet, so no message may go out.
    EXPECT_TRUE(sent.empty());
    loaded = {"TankLayer", "RifGameFieldLayer"};
    gameInfo.SaveTankInfo();
    // The set sorts RifGameFieldLayer before TankLayer, so the expected order can only come from
    // SaveTankInfo itself.
    EXPECT_EQ(sent, (std::vector<std::string>{"TankLayer/TankWidget:SaveTankInfo",
                                              "RifGameFieldLayer/RifGameFieldWidget:SaveCurrentLevel"}));
}

TEST_F(GameInfoAccessors, AssertionsOnlyLog)
{
    gameInfo.AssertWithLogging(true, "never shown");
    // A failed assertion writes text, file and line to the log and returns; the program goes on.
    gameInfo.AssertWithLoggingAt(false, "Bad thing", "src\\Tank", 12);
    std::string log = Log();
    EXPECT_EQ(log.find("never shown"), std::string::npos);
    EXPECT_NE(log.find("Bad thing (ASSERTION FAILED IN THE FILE src\\Tank, LINE 12)"), std::string::npos);
}

TEST_F(GameInfoAccessors, ReadingTimeGrowsSlowerForLongerTexts)
{
    gameInfo.SetTextSpeed(1.0f);
    // At text speed 1 the time per letter falls from 0.2 seconds for 10 letters to 0.1 for 30 and
    // 0.09 for 100. Zero and negative lengths take no time.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {-3, 0.0f}, {10, 2.0f}, {30, 3.0f}, {100, 9.0f}};
    for (const auto& [letters, seconds] : cases)
        EXPECT_FLOAT_EQ(gameInfo.GetReadingTime(letters), seconds) << letters;
}

TEST_F(GameInfoAccessors, UniqueNamesAreAcceptedOnlyInTheGamesOwnForm)
{
    for (const char* good : {"UN-0", "UN-12345"})
        EXPECT_TRUE(IsValidUniqueName(good)) << good;
    // The whole name must be "UN-" in capitals and then digits, at least one. Path separators,
    // dots, a second minus or a trailing space make it invalid.
    for (const char* bad : {"", "UN-", "un-1", "UN-1/..", "UN-../x", "../UN-1", "UN-1 ", "UN--1", "UN-1\\a"})
        EXPECT_FALSE(IsValidUniqueName(bad)) << bad;
}

TEST_F(GameInfoAccessors, FishKindsOutsideTheTableAreLoggedAndDefaulted)
{
    // With a single kind in the table, 0 is the only valid index; 1 lies just past the end.
    GameInfoTestAccess::Fishes() = {FishKind({5.0f})};
    EXPECT_NE(gameInfo.FindFishDescription(0), nullptr);
    EXPECT_EQ(gameInfo.FindFishDescription(1), nullptr);
    EXPECT_EQ(gameInfo.FindFishDescription(-1), nullptr);
    // The kind in the table has one stage, so an empty list shows that the fallback is a blank
    // description and not kind 0.
    EXPECT_TRUE(gameInfo.GetFishDescription(7).stages.empty());
    EXPECT_NE(Log().find("No fish kind 7"), std::string::npos);
}

}  // namespace
