// End-to-end check of the tank screen: the game runs twice on one copy of
// data/ with fixed frame steps, each run in a test process of its own, with
// the per-user folder in the copy. The first run makes a new player, opens
// the aquarium from the main menu, looks at the fish swimming, presses in the
// water until a fish has eaten, stays until the angelfish has grown, plays
// a level and leaves it back to the tank, and quits; the second run opens
// the aquarium again. A third run drops coins with the developer key and two
// shells, and sees them lie on the floor and leave.
#include "common/UserDataFolder.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaRuntime.h"
#include "fish/Fish.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "state/GameInfo.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "tank/CurrentTankReference.h"
#include "aquarium/ThreeD.h"
#include "tank/Tank.h"
#include "tank/TankCoin.h"
#include "tankscreen/TankWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the application through queued steps, each a condition and an action, and judges the
// outcome from read-back pictures, saved records and the log. The steps are queued before Start
// and MainLoop, and what they note in local variables is checked after Shutdown. Those checks sit
// inside the run's own process, so only files on disk carry results from one run to the next. With
// this fixed step, frame counts stand for time: 15 frames are half a second, 25 * 30 frames are 25
// seconds.
constexpr float kStep = 1.0f / 30.0f;

// Needs the unlocked screen and the widget's own state as well as the layer name, since the name
// alone does not tell which state the widget is in. Steps wait for this before they read the tank
// or press in it.
bool OnTankScreen()
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "TankLayer" &&
           TankWidget::currentWidgetState == "Tank";
}

// Null while no tank is current, so callers test the result. The shared pointer keeps the tank
// alive for as long as the caller holds it.
std::shared_ptr<Tank> ShownTank()
{
    return CurrentTankReference.lock();
}

// A set merges equal names, so a size of 6 means six different names, not just six fish. It is
// empty when there is no tank.
std::set<std::string> FishNames()
{
    std::set<std::string> names;
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (Fish* fish : tank->GetFishes())
            names.insert(fish->GetFishName());
    return names;
}

// Only the fullest fish counts: a meal that leaves another fish below that maximum does not change
// the result. Gives 0 without a tank or fish.
float MostSatiety()
{
    float most = 0.0f;
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (Fish* fish : tank->GetFishes())
            most = std::max(most, fish->GetSatiety());
    return most;
}

// Pixels that differ between two read-backs.
int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    // Compares only the length both pictures share, and masks off the top byte so that just the
    // three colour bytes decide.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF) ? 1 : 0;
    return count;
}

// The "itemInfo" elements of the saved player's first tank, as text.
std::vector<std::string> SavedFishRecords(const TestSupport::TempDir& copy)
{
    const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
    std::vector<std::string> records;
    // Each search starts one character past the last match, so the loop moves on. A record runs
    // from the tag's start up to its first '>', which is left out, so it holds the attributes of
    // that one tag.
    for (std::size_t at = saved.find("<itemInfo"); at != std::string::npos; at = saved.find("<itemInfo", at + 1)) {
        const std::string record = saved.substr(at, saved.find('>', at) - at);
        if (record.find("type=\"fish\"") != std::string::npos)
            records.push_back(record);
    }
    return records;
}

float Attribute(const std::string& record, const std::string& name)
{
    // The leading space keeps a name from matching the tail of a longer one: "age" is not found
    // inside stage="1". The value starts name.size() + 3 characters on, past the space, the equals
    // sign and the quote, so 6 for "age", and strtof stops at the closing quote. A missing
    // attribute gives -1, which fails the checks for a positive value.
    const std::size_t at = record.find(" " + name + "=\"");
    return at == std::string::npos ? -1.0f : std::strtof(record.c_str() + at + name.size() + 3, nullptr);
}

// Only queues the step; it runs later, inside MainLoop. The copy is captured by reference and must
// therefore outlive the loop.
void OpenAquarium(DrivenGameApplication& app, const TestSupport::TempDir& copy, bool newPlayer)
{
    app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                         [&copy, newPlayer] {
                             // The order matters: the folder is set and created first, a new
                             // player's file is put there next, and only then is the game info
                             // loaded. With newPlayer false the file already in the folder is
                             // kept, which the second run depends on.
                             UserDataFolder = copy.File("home") + "/";
                             std::filesystem::create_directories(UserDataFolder);
                             if (newPlayer)
                                 InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                             gameInfo.Load();
                             // A fixed seed before the aquarium opens makes the random draws start
                             // from the same point in each run.
                             Core::SeedRand(8);
                             Core::LuaDoString("MainMenuHandler(Message(\"Aquarium\", \"press\"))");
                         }});
}

// Inside a run's process: where the first run leaves its per-user folder
// (named after the test's own process, the parent).
std::string KeptFolder()
{
    // Must be called in the run's process, where the parent's id is the test's id. With a test
    // process 4120, this and the test's own getpid() both give "quillar-tank-screen-4120".
    return (std::filesystem::temp_directory_path() / ("quillar-tank-screen-" + std::to_string(::getppid()))).string();
}

// Runs the body in a fresh process on the copy (as RunGameOnDataCopy does).
template <class Body>
void RunOnCopy(const TestSupport::TempDir& copy, Body body)
{
    TestSupport::InFreshProcess(copy.Path(), [&] {
        // Set inside the fresh process and held until the body returns, so the whole run sees the
        // changed data home and the test's own process does not.
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Core::htmlLog.Open(copy.File("log.htm"), true);
        body();
    });
}

TEST(TankScreen, TheNewPlayersFishSwimEatTheDroppedFoodGrowAndAreBackInTheNextRun)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    // Stops the test before a null pointer could reach the std::string built from it below.
    ASSERT_NE(source, nullptr);
    // Each run's process removes its copy: the first leaves its per-user
    // folder for the second in a folder named after this process.
    const std::filesystem::path kept =
        std::filesystem::temp_directory_path() / ("quillar-tank-screen-" + std::to_string(::getpid()));
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);

    RunOnCopy(copy, [&] {
        std::set<std::string> names;
        float startSatiety = 0.0f;
        int frameSeen = 0;
        int presses = 0;
        bool fed = false;
        bool backFromLevel = false;
        std::vector<std::vector<std::uint32_t>> captured;
        {
            // The application lives in a block of its own, so it is gone before the checks read
            // the saved file.
            DrivenGameApplication app(30 * 60);
            app.fixedStep = kStep;
            OpenAquarium(app, copy, true);
            // Two read-backs of the water half a second apart.
            app.steps.push_back({[] { return OnTankScreen(); },
                                 [&] {
                                     // Taken once on arrival: the names for the count, the satiety
                                     // that feeding must exceed, and the frame from which the
                                     // later waits are counted.
                                     names = FishNames();
                                     startSatiety = MostSatiety();
                                     app.capture = true;
                                     frameSeen = app.frame;
                                 }});
            app.steps.push_back({[&] { return app.frame >= frameSeen + 15; }, [&] { app.capture = true; }});
            // Presses in the water, one every two seconds, until a fish has eaten.
            app.steps.push_back({[&] {
                                     // This condition does the pressing itself and is asked again
                                     // until it returns true; the action merely notes the success.
                                     // A rise of more than 0.5 over the starting maximum counts as
                                     // a meal.
                                     if (MostSatiety() > startSatiety + 0.5f)
                                         return true;
                                     if (app.frame - frameSeen == 50)
                                         app.capture = true;  // the first food in the water
                                     // Presses fall on frames 20, 80, 140 and so on after arrival,
                                     // at x 250, 370, 490. The first comes after the second
                                     // read-back at frame 15, so food plays no part in the
                                     // comparison that shows the fish swimming.
                                     if ((app.frame - frameSeen) % 60 == 20 && presses < 10) {
                                         Click(IPoint(250 + 120 * presses, 450));
                                         ++presses;
                                     }
                                     return false;
                                 },
                                 [&] { fed = true; }});
            // The angelfish's first stage ends at age 15: the tank is shown longer.
            app.steps.push_back({[&] { return app.frame >= frameSeen + 30 * 20; },
                                 [&] {
                                     // The press is placed from the button's own rectangle, 20
                                     // pixels in from its corner, so it follows the layout.
                                     GUI::Widget* play = Core::guiManager.getLayer("TankLayer")->getWidget("Play");
                                     Click(IPoint(play->clientRect.x + 20, play->clientRect.y + 20));
                                 }});
            app.steps.push_back(
                {[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "RifGameFieldLayer"; },
                 [] {
                     Message leave("FromGameToTank");
                     leave.getVariables().setString("ExitToTankType", "loseLife");
                     Core::messageManager.putMessage(leave);
                 }});
            // The same condition held before the level, but the step ahead of this one waited for
            // the level's layer, so here it means the return.
            app.steps.push_back({[] { return OnTankScreen(); },
                                 [&] {
                                     backFromLevel = true;
                                     app.Stop();
                                 }});
            app.Start(false);
            app.MainLoop();
            // As the program ends: the tank is saved, and the game state with
            // the application.
            gameInfo.SaveTankInfo();
            app.Shutdown();
            // Copied out because the application, which holds the pictures, ends with this block.
            captured = app.captured;
        }

        EXPECT_EQ(names.size(), 6u) << "a school of four goldfish, a clownfish and an angelfish";
        // Guards the indexing of captured[0] and captured[1] below. A failed ASSERT leaves only
        // this body, not the whole test.
        ASSERT_GE(captured.size(), 2u);
        KeepPicture(captured[0], "TankScreen.png");
        KeepPicture(captured.back(), "TankScreenFood.png");
        EXPECT_GT(Differing(captured[0], captured[1]), 500) << "the fish swim";
        EXPECT_TRUE(fed) << presses << " presses";
        EXPECT_TRUE(backFromLevel);
        const std::vector<std::string> records = SavedFishRecords(copy);
        ASSERT_EQ(records.size(), 6u);
        bool satietyRisen = false;
        for (const std::string& record : records) {
            EXPECT_GT(Attribute(record, "age"), 0.0f) << record;
            // One record above 2.5 is enough, since not every fish has to have eaten.
            satietyRisen = satietyRisen || Attribute(record, "satiety") > 2.5f;
            if (record.find("name=\"angelfish\"") != std::string::npos)
                EXPECT_EQ(Attribute(record, "stage"), 1.0f) << record;
        }
        EXPECT_TRUE(satietyRisen);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
        std::filesystem::copy(copy.File("home"), KeptFolder(), std::filesystem::copy_options::recursive);
    });

    TestSupport::TempDir second;
    std::filesystem::copy(std::string(source) + "/data", second.Path(), std::filesystem::copy_options::recursive);

    RunOnCopy(second, [&] {
        // Placed before the application is made, so the first run's saved state is there when the
        // queued step loads it.
        std::filesystem::copy(KeptFolder(), second.File("home"), std::filesystem::copy_options::recursive);
        DrivenGameApplication app(30 * 30);
        app.fixedStep = kStep;
        std::set<std::string> names;
        OpenAquarium(app, second, false);
        app.steps.push_back({[] { return OnTankScreen(); },
                             [&] {
                                 names = FishNames();
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();
        // Compared as whole sets: a missing, renamed or additional fish fails, while the order in
        // the tank does not matter.
        EXPECT_EQ(names, (std::set<std::string>{"Angie", "Bubbles", "Flash", "Goldie", "Nemo", "Sunny"}));
        EXPECT_EQ(LoggedLines(second, {"ERROR", "LUA"}), "");
    });
    std::filesystem::remove_all(kept);
}

// The coins of the tank, as drops.
std::vector<TankCoin*> ShownCoins()
{
    // The pointers belong to the tank and are not kept alive here, so the steps ask for a new list
    // each time instead of storing one. The list is empty without a tank too.
    std::vector<TankCoin*> coins;
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (const auto& item : tank->GetItems())
            if (auto* coin = dynamic_cast<TankCoin*>(item.get()))
                coins.push_back(coin);
    return coins;
}

// Pixels of the colour within 12 pixels of the screen point.
int PixelsAround(const std::vector<std::uint32_t>& picture, const FPoint& point, bool (*isColour)(int r, int g, int b))
{
    // The square is 25 by 25 pixels, so the count is at most 625, and less for a point near the
    // screen's edge, where outside pixels are skipped.
    int count = 0;
    for (int y = int(point.y) - 12; y <= int(point.y) + 12; ++y)
        for (int x = int(point.x) - 12; x <= int(point.x) + 12; ++x) {
            if (x < 0 || y < 0 || x >= 1024 || y >= 768)
                continue;
            // The point's y is used as the row directly, with no flip: (300, 100) reads index 100
            // * 1024 + 300 = 102700.
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            count += isColour(r, g, b) ? 1 : 0;
        }
    return count;
}

bool IsCoinGold(int r, int g, int b)
{
    // Red must lead blue clearly: (220, 170, 60) passes, while a pale grey such as (200, 190, 180)
    // fails on its blue.
    return r > 170 && g > 120 && b < 120 && r > b + 80;
}

bool IsShellPink(int r, int g, int b)
{
    // The lead of red over green keeps white out: (230, 150, 170) passes, (255, 255, 255) does
    // not.
    return r > 190 && b > 130 && r > g + 30;
}

TEST(TankScreen, TheDeveloperKeysCoinsAndDroppedShellsLieOnTheFloorAndAreCollectedInTime)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);

    RunOnCopy(copy, [&] {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        // Stays -1 if its step never runs, which the check on goneFrame after the loop turns into
        // a failure.
        int dropFrame = -1;
        int goneFrame = -1;
        // Screen points are stored, not coins, because the coins have left the tank by the time
        // the pictures are checked.
        std::vector<FPoint> lying;
        std::vector<FPoint> lyingShells;
        OpenAquarium(app, copy, true);
        app.steps.push_back({[] { return OnTankScreen(); },
                             [&] {
                                 gameInfo.setGlobalBool("devMode", true);
                                 // This first picture is the baseline: the colours already present
                                 // where the drops will later lie are counted in it.
                                 app.capture = true;
                                 GUI::Widget* screen = Core::guiManager.getLayer("TankLayer")->getWidget("TankWidget");
                                 screen->AcceptMessage(Message("KeyPress", "56"));
                                 Message shells("AddShells");
                                 shells.getVariables().setInt("Shells", 2);
                                 screen->AcceptMessage(shells);
                                 dropFrame = app.frame;
                             }});
        app.steps.push_back({[] {
                                 const std::vector<TankCoin*> coins = ShownCoins();
                                 // The test for empty is needed because all_of is true for an
                                 // empty range, which would let the step run with no coins in the
                                 // tank.
                                 return !coins.empty() && std::all_of(coins.begin(), coins.end(), [](TankCoin* coin) {
                                     return coin->GetState() == TankCoin::kLying;
                                 });
                             },
                             [&] {
                                 // Sorts by type: "tankCoin" goes to the coins, whatever else is
                                 // lying goes to the shells, each as its place on the screen.
                                 for (TankCoin* coin : ShownCoins())
                                     (coin->GetType() == "tankCoin" ? lying : lyingShells)
                                         .push_back(TankView().Get2DScreenPosFrom3DSpacePos(coin->GetPosition()));
                                 app.capture = true;
                             }});
        app.steps.push_back({[] { return ShownCoins().empty(); },
                             [&] {
                                 goneFrame = app.frame;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 2u);
        KeepPicture(app.captured[1], "TankScreenCoins.png");
        ASSERT_GE(lying.size(), 3u);
        ASSERT_LE(lying.size(), 5u);
        // Each place must gain more than 20 matching pixels over the baseline: with 4 gold pixels
        // there before, at least 25 are needed now.
        for (const FPoint& coin : lying)
            EXPECT_GT(PixelsAround(app.captured[1], coin, IsCoinGold), PixelsAround(app.captured[0], coin, IsCoinGold) + 20)
                << "a coin at " << coin.x << ", " << coin.y;
        ASSERT_EQ(lyingShells.size(), 2u);
        for (const FPoint& shell : lyingShells)
            EXPECT_GT(PixelsAround(app.captured[1], shell, IsShellPink),
                      PixelsAround(app.captured[0], shell, IsShellPink) + 20)
                << "a shell at " << shell.x << ", " << shell.y;
        ASSERT_GE(goneFrame, 0);
        // Counted from the drop, so the fall and the time on the floor both fit in these 750
        // frames.
        EXPECT_LE(goneFrame - dropFrame, 25 * 30);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
