/*
 * Checks how the game state is loaded from and saved to "GameInfo.xml", along with the statistics
 * files and the install step that puts the user's copy in place. Most tests write a user file
 * built from the sample data, call Load, change or inspect the global gameInfo, then Save and
 * Reload to see what the file really kept. Damaged, unreadable, oversized and out-of-range input
 * is covered too, with the log and the one-time notices as evidence. The folders are shared
 * globals, so they have to be set after each reset and before the load. The last tests use a fresh
 * process or a bare install folder instead of the sample data.
 */
#include "GameFilesFixture.h"

#include "ReadOnlyFolder.h"
#include "core/messages/Message.h"
#include "state/Achievement.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"
#include "support/LogCapture.h"
#include "support/Deadline.h"
#include "support/FreshProcess.h"
#include "support/UnreadableFile.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace {

using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

// Every test loads the sample data of the project (install folder) with a
// data folder of its own.
class GameInfoFile : public GameFilesTest {
protected:
    GameInfoFile() : sample(SampleData()) {}

    // The data folder's "GameInfo.xml": the install copy with these players.
    void UserGameInfo(const std::string& players)
    {
        // The players go in just before the closing tag, whose length is the 7. The sample must
        // contain that tag, as replace throws when find comes back with npos.
        std::string text = ReadWholeFile(SampleData() + "/GameInfo.xml");
        text.replace(text.find("</root>"), 7, players + "</root>");
        WriteWholeFile(UserFile("GameInfo.xml"), text);
    }

    // Tests rely on the order here: the goldfish is item 0 of the tank, the chest item 1, and
    // plant0 lies in the player's buffer outside any tank. The result is a bare Player element, so
    // callers add the Players wrapper and the ActivePlayer themselves.
    static std::string PlayerElement(const std::string& name, const std::string& unique)
    {
        return "<Player name=\"" + name + "\"><DataElem name=\"uniqueName\" type=\"string\" value=\"" + unique +
               "\"/><TankInfos><TankInfo id=\"1\" background=\"CoralReef\" bought=\"true\" pollution=\"0\">"
               "<itemInfo name=\"goldfish\" type=\"fish\" id=\"0\"/><itemInfo name=\"Pirate_Chest\" type=\"beauty\" "
               "sizeMultiplier=\"1\" x=\"5\" y=\"0\" z=\"-300\"/></TankInfo></TankInfos>"
               "<itemInfosBuffer><itemInfo name=\"plant0\" type=\"beauty\" sizeMultiplier=\"1\" x=\"0\" y=\"0\" "
               "z=\"0\"/></itemInfosBuffer></Player>";
    }

    // Loads again from the data folder into a freshly built game state.
    void Reload()
    {
        // The order matters: the folder is set after the reset and before Load, which looks there
        // for the saved game.
        ResetGameState();
        UserDataFolder = user.Path() + "/";
        gameInfo.Load();
    }

    // Built after the base class has entered its empty install folder, so the sample data is the
    // current folder while a test runs. It is destroyed first, which leaves the two folder changes
    // undone in reverse order.
    TestSupport::ScopedCurrentFolder sample;
};

TEST_F(GameInfoFile, WithoutPlayersTheDefaultProfileIsMadeAndASaveRestoresEverything)
{
    UserGameInfo("");
    gameInfo.Load();
    ASSERT_EQ(gameInfo.getNumberOfPlayers(), 1);
    EXPECT_EQ(gameInfo.getName(), "Player");
    ASSERT_NE(gameInfo.GetActivePlayerInfo(), nullptr);
    EXPECT_TRUE(gameInfo.getLocalBool("DefaultPlayer", false));
    // The default profile takes id 1 and moves the counter to 2, which is why Bob becomes UN-2
    // below.
    EXPECT_EQ(gameInfo.getLocalString("uniqueName", ""), "UN-1");
    EXPECT_EQ(gameInfo.getGlobalInt("nextUniqueId", 0), 2);
    EXPECT_EQ(gameInfo.CurrentPlayerInfo().achievements.size(), 52u);
    EXPECT_EQ(gameInfo.CurrentPlayerInfo().GetCurrentTankInfo().items.size(), 4u) << "two fish, two decorations";

    ASSERT_TRUE(gameInfo.AddNewPlayer("Bob"));
    EXPECT_FALSE(gameInfo.AddNewPlayer("Bob"));
    gameInfo.setActivePlayer("Bob");
    gameInfo.setLocalInt("Money", 777);
    gameInfo.setGlobalBool("OptionsSound", false);
    // Variables of the "temp:" scope live only as long as the state. After the reload this one
    // must be gone and the getter's default "none" come back.
    gameInfo.setScopedString("temp:Mood", "gone");
    gameInfo.SetScreensaverPlayer("Player");
    gameInfo.SetScreensaverTankId(0);
    ASSERT_TRUE(gameInfo.Save());

    Reload();
    // The players are listed by name, not in the order they were added, so Bob comes before
    // Player. The defaults given to the getters for saved values differ from what was stored, so a
    // value lost in the save cannot pass unnoticed.
    EXPECT_EQ(gameInfo.getNumberOfPlayers(), 2);
    EXPECT_EQ(gameInfo.getPlayerName(0), "Bob");
    EXPECT_EQ(gameInfo.getPlayerName(1), "Player");
    EXPECT_EQ(gameInfo.getName(), "Bob");
    EXPECT_EQ(gameInfo.getLocalInt("Money", 0), 777);
    EXPECT_EQ(gameInfo.getLocalString("uniqueName", ""), "UN-2");
    EXPECT_FALSE(gameInfo.getGlobalBool("OptionsSound", true));
    EXPECT_EQ(gameInfo.getScopedString("temp:Mood", "none"), "none");
    EXPECT_EQ(gameInfo.GetScreensaverPlayer(), "Player");
    EXPECT_EQ(gameInfo.GetScreensaverTankId(), 0);
    EXPECT_NEAR(double(gameInfo.GetExitTime()), double(std::time(nullptr)), 5.0);
}

TEST_F(GameInfoFile, DuplicateNamesKeepTheFirstAndAMissingActivePlayerFallsBack)
{
    // The file names "b" twice, with UN-7 and UN-9, and an active player that does not exist. Two
    // profiles remain, "a" comes first by name and takes over as the active one, and "b" keeps
    // UN-7 from its first element. An index past the end gives an empty name.
    UserGameInfo("<Players>" + PlayerElement("b", "UN-7") + PlayerElement("a", "UN-8") + PlayerElement("b", "UN-9") +
                 "</Players><ActivePlayer name=\"ghost\"/>");
    gameInfo.Load();
    EXPECT_EQ(gameInfo.getNumberOfPlayers(), 2);
    EXPECT_EQ(gameInfo.getPlayerName(0), "a");
    EXPECT_EQ(gameInfo.getPlayerName(5), "");
    EXPECT_EQ(gameInfo.getName(), "a");
    gameInfo.setActivePlayer("b");
    EXPECT_EQ(gameInfo.GetUniqueName(), "UN-7");
    EXPECT_NE(Log().find("\"ghost\" is not among the players"), std::string::npos);
}

// Renaming another profile leaves the active one active: switching here
// would skip the tank's save and reload, and the tank on screen would later
// be saved into the renamed profile.
TEST_F(GameInfoFile, RenamingKeepsTheUniqueNameTheActiveProfileAndNeverOverwritesAProfile)
{
    UserGameInfo("<Players>" + PlayerElement("a", "UN-3") + PlayerElement("b", "UN-4") +
                 "</Players><ActivePlayer name=\"b\"/>");
    gameInfo.Load();
    gameInfo.RenamePlayer("a", "c");
    EXPECT_EQ(gameInfo.getName(), "b");
    EXPECT_EQ(gameInfo.GetUniqueName(), "UN-4");
    EXPECT_FALSE(gameInfo.isPlayerExist("a"));
    gameInfo.setActivePlayer("c");
    EXPECT_EQ(gameInfo.GetUniqueName(), "UN-3");

    // Renaming the active profile is the other case: the active name has to follow, in getName as
    // well as in the variable "ActivePlayer", while the unique name stays UN-3, so files named
    // after it still belong to the profile.
    gameInfo.RenamePlayer("c", "d");
    EXPECT_EQ(gameInfo.getName(), "d");
    EXPECT_EQ(gameInfo.GetUniqueName(), "UN-3");
    EXPECT_EQ(gameInfo.getLocalString("ActivePlayer", ""), "d");
    EXPECT_TRUE(gameInfo.CurrentPlayerInfo().activated);

    // "b" is taken and "missing" does not exist, so both calls must change nothing. Going through
    // with the first would lose one of the two profiles.
    gameInfo.RenamePlayer("d", "b");
    gameInfo.RenamePlayer("missing", "x");
    EXPECT_EQ(gameInfo.getNumberOfPlayers(), 2);
    EXPECT_TRUE(gameInfo.isPlayerExist("b"));
    EXPECT_TRUE(gameInfo.isPlayerExist("d"));
    EXPECT_FALSE(gameInfo.isPlayerExist("x"));
}

TEST_F(GameInfoFile, DeletingTheActivePlayerThenSavingLeavesAFileWithAnActivePlayer)
{
    UserGameInfo("<Players>" + PlayerElement("a", "UN-3") + PlayerElement("b", "UN-4") +
                 "</Players><ActivePlayer name=\"b\"/>");
    gameInfo.Load();
    gameInfo.DeletePlayer("b");
    // The name of the deleted player remains in use until the next load. The save has to cope with
    // this state, and after the reload "a", the one profile left, is active.
    EXPECT_EQ(gameInfo.getName(), "b");
    ASSERT_TRUE(gameInfo.Save());

    Reload();
    EXPECT_EQ(gameInfo.getNumberOfPlayers(), 1);
    EXPECT_EQ(gameInfo.getName(), "a");
    ASSERT_NE(gameInfo.GetActivePlayerInfo(), nullptr);
    EXPECT_EQ(gameInfo.GetUniqueName(), "UN-3");
}

TEST_F(GameInfoFile, SpeededLoadingKeepsEveryUnreadItemAtTheNextSave)
{
    UserGameInfo("<Players>" + PlayerElement("a", "UN-3") + "</Players><ActivePlayer name=\"a\"/>");
    // Has to be set before Load, which then reads few descriptions and leaves the items of tanks
    // and buffer out of memory. A save that wrote only what is in memory would wipe them from the
    // file.
    gameInfo.SetSpeedUpLoading(true);
    gameInfo.Load();
    EXPECT_EQ(gameInfo.GetFishDescriptionsCount(), 1);
    EXPECT_LE(gameInfo.GetDecorationDescriptions().size(), 2u);
    PlayerInfo& player = gameInfo.CurrentPlayerInfo();
    EXPECT_TRUE(player.GetCurrentTankInfo().items.empty());
    EXPECT_TRUE(player.itemInfosBuffer.empty());
    // Bought while the tank's other items are unread, so the save must join it to them. After the
    // full load the two old items come first in their file order and the new one last.
    TankInfo::ItemInfo bought;
    bought.name = "Misc_Rabbit";
    bought.type = "beauty";
    player.GetCurrentTankInfo().AddItemInfo(bought);
    ASSERT_TRUE(gameInfo.Save());

    Reload();
    PlayerInfo& read = gameInfo.CurrentPlayerInfo();
    ASSERT_EQ(read.GetCurrentTankInfo().items.size(), 3u);
    EXPECT_EQ(read.GetCurrentTankInfo().items[0]->name, "goldfish");
    EXPECT_EQ(read.GetCurrentTankInfo().items[1]->name, "Pirate_Chest");
    EXPECT_EQ(read.GetCurrentTankInfo().items[2]->name, "Misc_Rabbit");
    // Only the goldfish counts as a fish; the two decorations do not.
    EXPECT_EQ(read.GetCurrentTankInfo().fishCount, 1);
    ASSERT_EQ(read.itemInfosBuffer.size(), 1u);
    EXPECT_EQ(read.itemInfosBuffer[0]->name, "plant0");
}

TEST_F(GameInfoFile, MakingAPlayerActiveTellsTheTankScreenAndSwitchesTheStatistics)
{
    UserGameInfo("<Players>" + PlayerElement("a", "UN-3") + PlayerElement("b", "UN-4") +
                 "</Players><ActivePlayer name=\"a\"/>");
    gameInfo.Load();
    gameInfo.SetNeedStat(true);
    StatisticsFolder = user.Path() + "/Stat/";
    // The statistics of "a" must be open before the switch, so that there is something to write to
    // the UN-3 file when "b" takes over.
    playerStatistics.LoadForPlayer("a", "UN-3");
    std::vector<std::string> sent;
    GameInfo::ScreenHooks hooks;
    hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
    hooks.sendToWidget = [&](const std::string&, const std::string& widget, Message& message) {
        sent.push_back(widget + ":" + message.getPublisher());
        return true;
    };
    gameInfo.SetScreenHooks(hooks);

    gameInfo.setActivePlayer("b");
    // The order protects the tanks: what is on screen is saved while "a" still owns it, then the
    // tank of "b" is loaded, and only then is the widget told of the new player.
    EXPECT_EQ(sent, (std::vector<std::string>{"TankWidget:SaveTankInfo", "TankWidget:LoadTank",
                                              "TankWidget:OnPlayerSet"}));
    EXPECT_EQ(playerStatistics.GetPath(), StatisticsFolder + "UN-4_stat.xml");
    EXPECT_TRUE(std::filesystem::exists(StatisticsFolder + "UN-3_stat.xml"));
    // An unknown name is ignored and leaves "b" active.
    gameInfo.setActivePlayer("nobody");
    EXPECT_EQ(gameInfo.getName(), "b");
}

TEST_F(GameInfoFile, TheStatisticsAreWrittenWithTheGameStateOnlyWithNeedStat)
{
    UserGameInfo("");
    gameInfo.Load();
    StatisticsFolder = user.Path() + "/Stat/";
    // Without NeedStat a save does not even create the statistics folder.
    ASSERT_TRUE(gameInfo.Save());
    EXPECT_FALSE(std::filesystem::exists(StatisticsFolder));

    gameInfo.SetNeedStat(true);
    playerStatistics.LoadForPlayer(gameInfo.getName(), gameInfo.GetUniqueName());
    // A variable of the "stat:" scope set through the game state ends up in the statistics file,
    // not lost between the two. It is written with the type float although it was set as an int.
    gameInfo.setLocalInt("stat:TotalGameTime", 42);
    ASSERT_TRUE(gameInfo.Save());
    EXPECT_NE(ReadWholeFile(StatisticsFolder + "UN-1_stat.xml").find("name=\"stat:TotalGameTime\" type=\"float\" value=\"42\""),
              std::string::npos);
}

TEST_F(GameInfoFile, AsTheScreensaverThePlayTimeAndTheRanksAreNotRead)
{
    UserGameInfo("");
    gameInfo.Load();
    // The time is added in seconds and read back in minutes: 600 gives the 10 expected after the
    // last reload.
    gameInfo.AddGameTime(600.0f);
    ASSERT_TRUE(gameInfo.Save());

    ResetGameState();
    UserDataFolder = user.Path() + "/";
    // Screensaver mode must be on before Load, as it decides what Load reads. Nothing is saved in
    // this mode here, so the play time is still in the file for the normal load that follows.
    gameInfo.SetScreensaver(true);
    gameInfo.Load();
    EXPECT_EQ(gameInfo.getGameTime(), 0.0f);
    EXPECT_EQ(gameInfo.GetExperienceForRank(1), 0);

    Reload();
    EXPECT_FLOAT_EQ(gameInfo.getGameTime(), 10.0f);
    EXPECT_EQ(gameInfo.GetExperienceForRank(1), 100);
}

TEST_F(GameInfoFile, AMissingOrDamagedFileStartsFromTheInstallCopyAndIsKept)
{
    // There is no user file yet, so the values come from the install copy in the current folder.
    gameInfo.Load();
    EXPECT_EQ(gameInfo.getName(), "Player");
    EXPECT_EQ(gameInfo.getGlobalInt("ConutBonusLevels", 0), 20);

    ResetGameState();
    UserDataFolder = user.Path() + "/";
    // The text breaks off inside a tag and cannot be parsed. It must be found unchanged under the
    // ".damaged" name, while the state starts with the default profile.
    WriteWholeFile(UserFile("GameInfo.xml"), "<root><GameInfo");
    gameInfo.Load();
    EXPECT_EQ(ReadWholeFile(UserFile("GameInfo.xml.damaged")), "<root><GameInfo");
    EXPECT_EQ(gameInfo.getName(), "Player");
}

// The player is told once that the saved game could not be read: one kept
// aside as damaged (by the load or by the install check before it) or one
// left alone as unreadable; a readable one, or none, is nothing to tell.
TEST_F(GameInfoFile, ASavedGameThatCannotBeReadIsToldOnce)
{
    // Read by its bare name from the sample data, which is the current folder here.
    const std::string install = ReadWholeFile("GameInfo.xml");
    const struct {
        const char* what;
        std::function<void()> prepare;
        bool told;
    } cases[] = {
        {"none", [] {}, false},
        {"readable", [&] { UserGameInfo(PlayerElement("Ann", "UN-1")); }, false},
        {"damaged", [&] { WriteWholeFile(UserFile("GameInfo.xml"), "<root><GameInfo"); }, true},
        {"damaged at the install check",
         [&] {
             // Half of a good file ends in the middle of the XML. The install check meets it
             // before Load does, and the notice still has to reach the player after the load.
             WriteWholeFile(UserFile("GameInfo.xml"), install.substr(0, install.size() / 2));
             ASSERT_TRUE(InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset comes before prepare, because the install check in the last case already takes
        // note of the damaged file and a later reset would drop that. The file of the case before
        // is removed so that "none" really means no file.
        ResetGameState();
        UserDataFolder = user.Path() + "/";
        std::filesystem::remove(UserFile("GameInfo.xml"));
        c.prepare();
        gameInfo.Load();
        EXPECT_EQ(gameInfo.TakeSavedGameNotice(), c.told);
        EXPECT_FALSE(gameInfo.TakeSavedGameNotice()) << "told once";
    }

    ResetGameState();
    UserDataFolder = user.Path() + "/";
    UserGameInfo(PlayerElement("Ann", "UN-1"));
    // Declared after the file is written and kept in scope over the load, which must find a file
    // that exists but cannot be opened.
    TestSupport::UnreadableFile unreadable(UserFile("GameInfo.xml"));
    gameInfo.Load();
    EXPECT_TRUE(gameInfo.TakeSavedGameNotice());
    EXPECT_FALSE(gameInfo.TakeSavedGameNotice());
}

// A saved game behind a symbolic link (kept on another disk) is read and
// saved through the link, which stays. A link whose target is missing is
// told, left as it is and never saved over, as an unreadable save is; the
// install check at start leaves it alone too.
TEST_F(GameInfoFile, ASavedGameBehindASymbolicLinkIsSavedThroughItAndADanglingLinkIsLeftAlone)
{
    TestSupport::TempDir synced;
    const std::string target = synced.File("GameInfo.xml");
    UserGameInfo("<Players>" + PlayerElement("Ann", "UN-1") + "</Players><ActivePlayer name=\"Ann\"/>");
    // The real file moves to the other folder and a link takes its place, so the game still finds
    // it under the usual path.
    std::filesystem::rename(UserFile("GameInfo.xml"), target);
    std::filesystem::create_symlink(target, UserFile("GameInfo.xml"));
    Reload();
    ASSERT_EQ(gameInfo.getName(), "Ann");
    gameInfo.setLocalInt("Money", 4321);
    ASSERT_TRUE(gameInfo.Save());
    // A save that put a new file in place of the old path would pass the money check but turn the
    // link into a plain file, cutting off the other folder.
    EXPECT_TRUE(std::filesystem::is_symlink(UserFile("GameInfo.xml")));
    Reload();
    EXPECT_EQ(gameInfo.getLocalInt("Money", 0), 4321);

    // From here on the link points to nothing.
    std::filesystem::remove(target);
    {
        LogCapture log;
        EXPECT_TRUE(InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3));
        Reload();
        EXPECT_NE(log.Text().find(UserFile("GameInfo.xml")), std::string::npos) << log.Text();
    }
    EXPECT_TRUE(gameInfo.TakeSavedGameNotice());
    // The save must fail rather than create a new target: the disk with the real game may only be
    // absent for now, and a fresh default state must not take its place.
    EXPECT_FALSE(gameInfo.Save());
    ASSERT_TRUE(std::filesystem::is_symlink(UserFile("GameInfo.xml")));
    EXPECT_EQ(std::filesystem::read_symlink(UserFile("GameInfo.xml")), target);
    // exists follows links, whereas is_symlink looks at the link itself, so together they show
    // that the link is still there and its target was not created.
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The money a won level left in the tank as coins, saved with the win,
// joins the player's money at the next start (logged, held at the money's
// limit), and is then no longer left.
TEST_F(GameInfoFile, CoinsAWonLevelLeftInTheTankArePaidAtTheNextStart)
{
    // The sum is held at ten million: 9999900 + 250 would be 10000150, so 10000000 is paid. With
    // nothing left in the tank the money stays at 300.
    const struct {
        int money;
        int left;
        int paid;
    } cases[] = {{300, 250, 550}, {9999900, 250, 10000000}, {300, 0, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        const std::string player = PlayerElement("Ann", "UN-1");
        // Cuts the player's element at the tanks and puts the two variables in between, next to
        // the unique name.
        UserGameInfo("<Players>" +
                     player.substr(0, player.find("<TankInfos>")) + "<DataElem name=\"Money\" type=\"int\" value=\"" +
                     std::to_string(c.money) + "\"/><DataElem name=\"CoinsLeftInTank\" type=\"int\" value=\"" +
                     std::to_string(c.left) + "\"/>" + player.substr(player.find("<TankInfos>")) +
                     "</Players><ActivePlayer name=\"Ann\"/>");
        LogCapture log;
        Reload();
        EXPECT_EQ(gameInfo.getLocalInt("Money", -1), c.paid);
        // The default of -1 shows that a real 0 is stored. An amount still left here would be paid
        // again at each start.
        EXPECT_EQ(gameInfo.getLocalInt(GameInfo::kCoinsLeftInTank, -1), 0);
        // The log line is expected only when coins were paid, so an ordinary start stays silent.
        EXPECT_EQ(log.Text().find("coins a won level left in the tank are paid") != std::string::npos, c.left > 0);
    }
}

// Files too deep or too wide for the parser (before the shape check the
// first overflowed the stack, the second took a minute) are refused by
// their shape, logged by name, kept aside, and the state starts from the
// install copy.
TEST_F(GameInfoFile, DeepOrWideFilesAreRefusedKeptAsideAndTheStateStartsFresh)
{
    // The elements are never closed, so a parser would refuse the file as well. The expected log
    // text proves that it was the depth that stopped it.
    std::string deep = "<root><GameInfo>";
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";
    std::string wide = "<root><GameInfo";
    for (int i = 0; i < 100000; ++i)
        wide += " a" + std::to_string(i) + "=\"1\"";
    wide += "/></root>";
    const struct {
        const char* what;
        const std::string& text;
        const char* logged;
    } cases[] = {
        {"deep", deep, "holds elements nested deeper than 1000 levels"},
        {"wide", wide, "holds an element with more than 1000 attributes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The time limit turns a parse that takes far too long into a failure instead of holding
        // up the whole run.
        TestSupport::FinishesWithin(60, [&] {
            WriteWholeFile(UserFile("GameInfo.xml"), c.text);
            gameInfo.Load();
            EXPECT_EQ(gameInfo.getName(), "Player");
            // The kept file must equal the input in full. Both cases share one user folder, so the
            // second also shows that a newer damaged file replaces the one kept before.
            EXPECT_EQ(ReadWholeFile(UserFile("GameInfo.xml.damaged")), c.text);
            EXPECT_NE(Log().find("GameInfo.xml " + std::string(c.logged)), std::string::npos) << Log();
        });
    }
}

// Statistics files go the same way.
TEST_F(GameInfoFile, ADeepStatisticsFileIsRefusedAndKeptAside)
{
    std::string deep = "<root>";
    for (int i = 0; i < 40000; ++i)
        deep += "<level_stat>";
    // The slash at the end is needed, as file names are appended to the folder as they are.
    const std::string folder = UserFile("Stat/");
    std::filesystem::create_directories(folder);
    StatisticsFolder = folder;
    WriteWholeFile(folder + "UN-1_stat.xml", deep);
    TestSupport::FinishesWithin(60, [&] {
        // A separate object is used, so the load leaves the global playerStatistics alone.
        PlayerStatistics statistics;
        statistics.LoadForPlayer("Player", "UN-1");
        EXPECT_EQ(ReadWholeFile(folder + "UN-1_stat.xml.damaged"), deep);
        EXPECT_NE(Log().find("holds elements nested deeper than 1000 levels"), std::string::npos);
    });
}

TEST_F(GameInfoFile, TheExitTimeIsKeptToTheSecond)
{
    UserGameInfo("");
    gameInfo.Load();
    ASSERT_TRUE(gameInfo.Save());
    const long long now = std::time(nullptr);
    EXPECT_LE(std::llabs(gameInfo.GetExitTime() - now), 2);
    // With the exact seconds overwritten, GetExitTime has to get by with the coarser stamp saved
    // beside them, for which 200 seconds of difference are allowed instead of 2.
    gameInfo.CurrentPlayerInfo().setString("ExitTimeInSecondsExact", "");
    EXPECT_LE(std::llabs(gameInfo.GetExitTime() - now), 200);
}

// A number of the saved game that parses but cannot be, or that does not
// parse, is logged with its element and attribute and held in its range (or,
// not parsing, takes the value a new game starts with) as the game state
// loads, and is written back so by the next save. A save of today's game
// loads unchanged.
TEST_F(GameInfoFile, SavedNumbersOutOfRangeAreLoggedAndHeldInRange)
{
    // These read the state at the moment they are called, so the same table row can check the
    // value after the first load and again after the save. Item 0 is the fish and item 1 the
    // chest, as in the player text below, and at throws if a load lost one.
    const auto tank = [] { return gameInfo.CurrentPlayerInfo().tanks.at(0); };
    const auto fish = [tank] { return *tank().items.at(0); };
    const auto chest = [tank] { return *tank().items.at(1); };
    const auto money = [] { return float(gameInfo.getLocalInt("Money", -1)); };
    // Each row swaps one piece of the file's text for another and names the value expected. A
    // number too large or small goes to the nearest limit: a sizeMultiplier of 1e14 becomes 100, a
    // satiety of -2.1e9 becomes 0. Text that is no number, such as "nan" or "1e30abc", gives the
    // new game's value instead, 100 for maxPollution and 70 for OptionsMusic. Integers are
    // compared as floats, which hold all the expected values exactly.
    const struct {
        const char* from;
        const char* to;
        std::function<float()> loaded;
        float expected;
        const char* logged;
    } cases[] = {
        {"sizeMultiplier=\"1\"", "sizeMultiplier=\"1e14\"", [&] { return chest().sizeMultiplier; }, 100.0f,
         "Attribute \"sizeMultiplier\" of \"itemInfo\""},
        {"x=\"5\"", "x=\"1e30\"", [&] { return chest().position.x; }, 1e5f, "Attribute \"x\" of \"itemInfo\""},
        {"z=\"-300\"", "z=\"-1e30\"", [&] { return chest().position.z; }, -1e5f, "Attribute \"z\" of \"itemInfo\""},
        {"age=\"10\"", "age=\"1e30\"", [&] { return fish().age; }, 1e7f, "Attribute \"age\" of \"itemInfo\""},
        {"age=\"10\"", "age=\"-5\"", [&] { return fish().age; }, 0.0f, "Attribute \"age\" of \"itemInfo\""},
        {"satiety=\"2\"", "satiety=\"1e30\"", [&] { return fish().satiety; }, 1000.0f,
         "Attribute \"satiety\" of \"itemInfo\""},
        {"satiety=\"2\"", "satiety=\"-2.1e9\"", [&] { return fish().satiety; }, 0.0f,
         "Attribute \"satiety\" of \"itemInfo\""},
        {"name=\"OptionsSound\" type=\"int\" value=\"80\"", "name=\"OptionsSound\" type=\"int\" value=\"2147483647\"",
         [] { return float(gameInfo.getGlobalInt("OptionsSound", -1)); }, 100.0f, "\"OptionsSound\""},
        {"name=\"maxPollution\" type=\"float\" value=\"100\"", "name=\"maxPollution\" type=\"float\" value=\"nan\"",
         [] { return gameInfo.getGlobalFloat("maxPollution", -1.0f); }, 100.0f, "Attribute \"value\" of \"DataElem\""},
        {"name=\"maxPollution\" type=\"float\" value=\"100\"", "name=\"maxPollution\" type=\"float\" value=\"nan\"",
         [tank] { return tank().pollution; }, 70.0f, "Attribute \"value\" of \"DataElem\""},
        {"name=\"OptionsMusic\" type=\"int\" value=\"70\"", "name=\"OptionsMusic\" type=\"int\" value=\"1e30abc\"",
         [] { return float(gameInfo.getGlobalInt("OptionsMusic", -1)); }, 70.0f, "Attribute \"value\" of \"DataElem\""},
        {"name=\"Money\" type=\"int\" value=\"300\"", "name=\"Money\" type=\"int\" value=\"2147483647\"", money,
         1e7f, "the player's variable \"Money\""},
        {"name=\"Money\" type=\"int\" value=\"300\"", "name=\"Money\" type=\"int\" value=\"-500\"", money, 0.0f,
         "the player's variable \"Money\""},
        {"name=\"Money\" type=\"int\" value=\"300\"", "name=\"Money\" type=\"int\" value=\"-2147483648\"", money,
         0.0f, "the player's variable \"Money\""},
    };
    // The attributes must be spelled exactly as in the "from" texts above, since the rows are
    // applied by plain text search.
    const std::string player =
        "<Players><Player name=\"Ann\"><DataElem name=\"uniqueName\" type=\"string\" value=\"UN-1\"/>"
        "<DataElem name=\"Money\" type=\"int\" value=\"300\"/><TankInfos>"
        "<TankInfo id=\"1\" background=\"CoralReef\" bought=\"true\" pollution=\"70\"><itemInfo name=\"goldfish\" "
        "type=\"fish\" id=\"0\" satiety=\"2\" age=\"10\" stage=\"0\"/><itemInfo name=\"Pirate_Chest\" type=\"beauty\" "
        "sizeMultiplier=\"1\" x=\"5\" y=\"0\" z=\"-300\"/></TankInfo></TankInfos></Player></Players>";
    UserGameInfo(player);
    Reload();
    ASSERT_EQ(gameInfo.getName(), "Ann");
    // A save's text without the exit time that each save stamps anew.
    const auto savedWithoutExitTime = [this] {
        std::istringstream lines(ReadWholeFile(UserFile("GameInfo.xml")));
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            bool stamp = false;
            // The first five names are matched with both quotes, so longer names containing them
            // stay. "ExitTime" has no closing quote and so also covers names that begin with it,
            // such as ExitTimeInSecondsExact.
            for (const char* name : {"\"Year\"", "\"Month\"", "\"Day\"", "\"Hour\"", "\"Minute\"", "\"ExitTime"})
                stamp = stamp || line.find(name) != std::string::npos;
            if (!stamp)
                kept += line + "\n";
        }
        return kept;
    };
    // The first save brings the file into the form the game writes. Comparing it with the save
    // after a reload then shows that held values do not drift when nothing is out of range.
    ASSERT_TRUE(gameInfo.Save());
    const std::string today = savedWithoutExitTime();
    Reload();
    ASSERT_TRUE(gameInfo.Save());
    EXPECT_EQ(savedWithoutExitTime(), today) << "today's save loads and saves unchanged";

    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // Starts from the sample again for each row, so exactly one value is wrong at a time. The
        // player goes in before the search, because many of the texts to replace are in it.
        std::string text = ReadWholeFile(SampleData() + "/GameInfo.xml");
        text.replace(text.find("</root>"), 7, player + "</root>");
        // Without this check a row whose text is no longer in the sample would test nothing.
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        WriteWholeFile(UserFile("GameInfo.xml"), text);
        {
            LogCapture log;
            Reload();
            EXPECT_EQ(c.loaded(), c.expected) << "after the load";
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        }
        ASSERT_TRUE(gameInfo.Save());
        // A new capture, so that the error logged by the first load is not seen here. No error on
        // this load means that the save wrote the corrected number and not the old one.
        LogCapture log;
        Reload();
        EXPECT_EQ(c.loaded(), c.expected) << "after a save";
        EXPECT_EQ(log.Text().find("ERROR"), std::string::npos) << "written back in range: " << log.Text();
    }
}

// A save that fails leaves the old file, is logged, and is to be told to the
// player once, however many saves fail after it.
TEST(GameInfoFileWrite, AFailedSaveLeavesTheOldFileAndIsLoggedAndToldOnce)
{
    // mkdtemp writes the final name over the X characters, so this has to be an array that can be
    // changed and not a string literal.
    char pattern[] = "/tmp/quillar-gameinfo-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    TestSupport::InFreshProcess(pattern, [] {
        // Worked out as a full path before the current folder moves to the sample data, so later
        // uses still mean the same folder.
        const std::string folder = std::filesystem::current_path().string() + "/user";
        std::filesystem::create_directories(folder);
        UserDataFolder = folder + "/";
        LogCapture log;
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        TestSupport::ScopedCurrentFolder sample(std::string(source ? source : ".") + "/data");
        gameInfo.Load();
        // This good save is the old file that the failing ones must leave untouched.
        ASSERT_TRUE(gameInfo.Save());
        EXPECT_FALSE(gameInfo.TakeFailedSaveNotice()) << "nothing failed";
        const std::string before = ReadWholeFile(folder + "/GameInfo.xml");
        // Some accounts, such as root, can write regardless of the folder's permissions. No save
        // would fail then, so the rest is skipped with a message.
        if (!MakeFolderReadOnly(folder)) {
            std::fprintf(stderr, "the folder cannot be made read-only here: not checked\n");
            return;
        }
        // The changed money makes the state differ from the file, so a write that got through
        // would show in the comparison.
        gameInfo.setLocalInt("Money", 123456);
        EXPECT_FALSE(gameInfo.Save());
        EXPECT_EQ(ReadWholeFile(folder + "/GameInfo.xml"), before);
        EXPECT_NE(log.Text().find("Cannot write"), std::string::npos);
        // A second failure before the notice is taken must not lead to a second notice.
        EXPECT_FALSE(gameInfo.Save());
        EXPECT_TRUE(gameInfo.TakeFailedSaveNotice()) << "the player is told";
        EXPECT_FALSE(gameInfo.TakeFailedSaveNotice()) << "once";
        // Files in a read-only folder cannot be deleted, so the permission is given back before
        // the process ends.
        MakeFolderWritableAgain(folder);
    });
}

using UserCopy = GameFilesTest;

// Works in the empty install folder of the base fixture, where a tiny "GameInfo.xml" with known
// version numbers replaces the sample data.
TEST_F(UserCopy, AVersionChangeReplacesTheUserCopyAndKeepsItAsABackup)
{
    Install("GameInfo.xml", R"(<root><GameInfo version="3" version_ispy="5"/></root>)");
    const std::string folder = user.Path() + "/";
    // There is no user copy yet, so the install file is simply copied.
    ASSERT_TRUE(InstallUserGameInfo("GameInfo.xml", folder, GameInfo::MODE_MATCH3));
    EXPECT_EQ(ReadWholeFile(UserFile("GameInfo.xml")), R"(<root><GameInfo version="3" version_ispy="5"/></root>)");

    // The two numbers are set apart on purpose: "version" equals the installed 3, while
    // "version_ispy" is 4 against 5. The mode passed decides which of them is compared, so the
    // same file is current for MODE_MATCH3 and outdated for MODE_ISPY.
    const std::string players = R"(<root><GameInfo version="3" version_ispy="4"/><Players/></root>)";
    WriteWholeFile(UserFile("GameInfo.xml"), players);
    std::filesystem::create_directories(UserFile("levels"));
    ASSERT_TRUE(InstallUserGameInfo("GameInfo.xml", folder, GameInfo::MODE_MATCH3));
    EXPECT_EQ(ReadWholeFile(UserFile("GameInfo.xml")), players);  // same version: untouched

    ASSERT_TRUE(InstallUserGameInfo("GameInfo.xml", folder, GameInfo::MODE_ISPY));
    // The backup carries the version it had, here 4, and keeps the players, which the new copy
    // does not have. The "levels" folder belongs to the old version and goes with it.
    EXPECT_EQ(ReadWholeFile(UserFile("GameInfo.v4.xml.bak")), players);
    EXPECT_EQ(ReadWholeFile(UserFile("GameInfo.xml")), R"(<root><GameInfo version="3" version_ispy="5"/></root>)");
    EXPECT_FALSE(std::filesystem::exists(UserFile("levels")));
    EXPECT_NE(Log().find("is replaced by version 5"), std::string::npos);

    // A file without version numbers counts as version 0, which differs from 3, so it is replaced
    // and its backup is named v0.
    WriteWholeFile(UserFile("GameInfo.xml"), R"(<root><GameInfo/></root>)");
    ASSERT_TRUE(InstallUserGameInfo("GameInfo.xml", folder, GameInfo::MODE_MATCH3));
    EXPECT_EQ(ReadWholeFile(UserFile("GameInfo.v0.xml.bak")), R"(<root><GameInfo/></root>)");
}

}  // namespace
