// End-to-end check of the tank screen: the game runs twice on one copy of
// data/ with fixed frame steps, each run in a test process of its own, with
// the per-user folder in the copy. The first run makes a new player, opens
// the aquarium from the main menu, looks at the fish swimming, presses in the
// water until a fish has eaten, stays until the angelfish has grown, plays
// a level and leaves it back to the tank, and quits; the second run opens
// the aquarium again. A third run drops coins with the developer key and two
// shells, and sees them lie on the floor and leave. A fourth drops stars and
// coins, collects them by moving the mouse over them and drags through the
// water.
#include "common/UserDataFolder.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaRuntime.h"
#include "decor/BeautyMover.h"
#include "decor/DecorationPanel.h"
#include "fish/Fish.h"
#include "fixtures/ChangePlayerRun.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "popups/ChangePlayerPopupWidget.h"
#include "popups/OtherGamesPopupWidget.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "state/GameInfo.h"
#include "support/ChildProcesses.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "tank/CurrentTankReference.h"
#include "aquarium/ThreeD.h"
#include "tank/Tank.h"
#include "tank/TankCoin.h"
#include "tank/TankTutorial.h"
#include "tank/XpStar.h"
#include "popups/ExperiencePanelPopupWidget.h"
#include "popups/RankUpPopupWidget.h"
#include "tankscreen/ChooseTankPanel.h"
#include "tankscreen/ExperienceProgressPanel.h"
#include "tankscreen/FreeCoinButton.h"
#include "tankscreen/TankNamePanel.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Button.h"
#include "widgets/HandButton.h"
#include "widgets/Popup.h"
#include "widgets/PopupGroupWidget.h"
#include "tankscreen/DecorationBookmarkElement.h"
#include "tankscreen/DesignPanel.h"
#include "widgets/SmoothInsertableList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// One frame is a thirtieth of a second of game time, so frame counts below read as 30 times the
// seconds: 30 * 60 is 1800 frames, a minute of play. The tests compare frame numbers instead of
// clock time, which makes a wait last the same number of updates on a slow machine as on a fast
// one.
constexpr float kStep = 1.0f / 30.0f;
// Clicks are given in screen points, with x in 0 to 1023 and y in 0 to 767 growing upwards. The
// same point indexes a read-back as y * 1024 + x, so one constant serves both for a click and for
// looking at the pixels there.
const IPoint kPlayButton(880, 60);  // on the "play" panel's bubble button in Panels.xml
const IPoint kFoodButton(130, 50);  // the "food" panel's button: the food jar

// The layer name alone would not do, because the main menu, the design mode and the backgrounds
// list are states of the tank widget on this same layer. The lock check comes first, which keeps a
// step from acting while the screen is still changing.
bool OnTankScreen()
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "TankLayer" &&
           TankWidget::currentWidgetState == "Tank";
}

// Gives the names as a set, so two fish with one name count once; a size of two therefore means
// two different names. Without a tank the set is empty, which makes a comparison with expected
// names fail instead of crashing.
std::set<std::string> FishNames()
{
    std::set<std::string> names;
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (Fish* fish : tank->GetFishes())
            names.insert(fish->GetFishName());
    return names;
}

// The tank's angelfish is past its first growth stage.
bool AngelfishGrown()
{
    // Stages count from zero, so a stage of 1 or more means that the first one is over. While no
    // tank is shown the answer is false, and a step waiting on this goes on waiting.
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (Fish* fish : tank->GetFishes())
            if (fish->GetAnimationId() == "angelFish" && fish->GetStage() >= 1)
                return true;
    return false;
}

// Pixels that differ between two read-backs.
int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // Compares the colour bits alone: 0xFF102030 and 0x00102030 count as equal, since the top byte
    // is masked away.
    int count = 0;
    // The shorter picture sets the range, so an empty read-back gives 0 differences rather than a
    // read past its end. A check for "more than" some count then fails on a missing picture.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF) ? 1 : 0;
    return count;
}

// Reads one number out of a saved XML record by plain text search, without a parser. A missing
// attribute gives -1, which fails the checks made on ages, stages and sizes here.
float Attribute(const std::string& record, const std::string& name)
{
    // The space before the name matters: looking for "age" must not stop inside "stage". In a
    // record holding ' age="3.5"' the search finds the position of that space.
    const std::size_t at = record.find(" " + name + "=\"");
    // The offset skips the space, the name, the equals sign and the opening quote: for "age" that
    // is 3 + 3 = 6 characters, which lands on the first digit. The conversion then ends by itself
    // at the closing quote.
    return at == std::string::npos ? -1.0f : std::strtof(record.c_str() + at + name.size() + 3, nullptr);
}


// Runs the body in a fresh process on the copy (as RunGameOnDataCopy does).
template <class Body>
void RunOnCopy(const TestSupport::TempDir& copy, Body body)
{
    // Whatever the body changes stays in the process it runs in. Results can't be handed back to
    // the caller through captured variables, so the bodies below make their checks themselves and
    // pass files on through a shared folder.
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        // Set before the body starts, so that the game's per-user folder lies inside the copy and
        // not in the home of whoever runs the tests. The scoped object lives until the body has
        // returned.
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        // The log goes into the copy too, which gives a run a log of its own for the LoggedLines
        // checks at its end.
        Core::htmlLog.Open(copy.File("log.htm"), true);
        body();
    });
}

// Both runs are scripts of steps, pairs of a condition and an action. The next step gets its turn
// after the action of the one before, so the same condition can stand twice and mean two different
// moments. Actions write into locals captured by reference, and the expectations read these after
// the main loop has ended.
TEST(TankScreen, TheNewPlayersFishSwimEatTheDroppedFoodGrowAndAreBackInTheNextRun)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    // Must stop the test here: building a std::string from a null pointer in the copy below is
    // undefined.
    ASSERT_NE(source, nullptr);
    // Each run's process removes its copy: the first leaves its per-user
    // folder for the second in a folder shared with the runs' processes.
    const TestSupport::SharedTempDir kept;
    TestSupport::TempDir copy;
    // The game writes as it runs, so it is given a whole copy of data/ and the source tree stays
    // as it was.
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);

    RunOnCopy(copy, [&] {
        // These locals are declared outside the inner block because they are filled by the steps
        // and read after the application object has gone.
        std::set<std::string> names;
        int frameSeen = 0;
        FedFeeding feeding;
        bool fed = false;
        bool backFromLevel = false;
        std::vector<std::vector<std::uint32_t>> captured;
        {
            // The argument bounds the run at 60 seconds of game time. A step whose condition does
            // not come true thus ends in failed expectations and not in a test that hangs.
            DrivenGameApplication app(30 * 60);
            app.fixedStep = kStep;
            // The last argument tells a run with a new player (true) from one that goes on with a
            // player already in the per-user folder (false), as the second run below does.
            OpenAquarium(app, copy, true);
            // Two read-backs of the water half a second apart.
            app.steps.push_back({[] { return OnTankScreen(); },
                                 [&] {
                                     names = FishNames();
                                     // The highest satiety before any food has been dropped;
                                     // feeding compares against it later, so it has to be taken
                                     // before the jar is clicked.
                                     feeding.startSatiety = MostSatiety();
                                     app.capture = true;
                                     // The frame all later waits of this script are counted from.
                                     // The feeding starts its own count at the same frame.
                                     frameSeen = app.frame;
                                     feeding.startFrame = frameSeen;
                                 }});
            app.steps.push_back({[&] { return app.frame >= frameSeen + 15; },
                                 [&] {
                                     app.capture = true;
                                     Click(kFoodButton);
                                 }});
            // With the jar in the hand, presses in the water, one every two
            // seconds, until a fish has eaten.
            app.steps.push_back({[&] {
                                     // An exact comparison is meant here: the condition is asked
                                     // frame by frame, so it matches on one frame and asks for one
                                     // picture. If a fish has eaten before that frame the step is
                                     // already over and the run ends with two pictures, which is
                                     // why the check below asks for at least two.
                                     if (app.frame - frameSeen == 50)
                                         app.capture = true;  // the first food in the water
                                     return feeding.Step(app.frame);
                                 },
                                 [&] { fed = true; }});
            // The angelfish's first stage ends at age 15: the tank is shown
            // until it has grown into its second.
            app.steps.push_back({[] { return AngelfishGrown(); },
                                 [&] {
                                     // Leaving for the level is held back until the fish has
                                     // grown, because the saved record is expected to show the
                                     // second stage.
                                     Click(kPlayButton);
                                 }});
            app.steps.push_back(
                {[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "RifGameFieldLayer"; },
                 [] {
                     // The level is left by the message that leads back to the tank, carried out
                     // as a lost life, so the test does not have to play the level to its end.
                     Message leave("FromGameToTank");
                     leave.getVariables().setString("ExitToTankType", "loseLife");
                     Core::messageManager.putMessage(leave);
                 }});
            // The same condition as in the first step. It can't be met by the earlier showing of
            // the tank, since the step before has seen the level's layer as the main one.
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
            // Copied out because the pictures belong to the application object, which is destroyed
            // at the end of this block. The files of the per-user folder are read after that
            // point.
            captured = app.captured;
        }

        EXPECT_EQ(names.size(), 2u) << "a goldfish and an angelfish";
        // Stops the checks here, since the lines below index the first two pictures.
        ASSERT_GE(captured.size(), 2u);
        KeepPicture(captured[0], "TankScreen.png");
        KeepPicture(captured.back(), "TankScreenFood.png");
        // The whole picture has 1024 * 768 = 786432 pixels, so 500 is a small share: a little
        // movement in half a second is enough, while a frozen tank gives none.
        EXPECT_GT(Differing(captured[0], captured[1]), 500) << "the fish swim";
        EXPECT_TRUE(fed) << feeding.presses << " presses";
        EXPECT_TRUE(backFromLevel);
        const std::vector<std::string> records = SavedFishRecords(copy);
        ASSERT_EQ(records.size(), 2u);
        // One fed fish is enough. The food is taken by whichever fish reaches it, so the test
        // can't ask for a risen satiety in both records.
        bool satietyRisen = false;
        for (const std::string& record : records) {
            EXPECT_GT(Attribute(record, "age"), 0.0f) << record;
            satietyRisen = satietyRisen || Attribute(record, "satiety") > 2.5f;
            // Stage 1 is the second stage. The comparison is exact, so a record without the
            // attribute (-1) fails, and so does a fish that has stayed at stage 0.
            if (record.find("name=\"angelfish\"") != std::string::npos) {
                EXPECT_EQ(Attribute(record, "stage"), 1.0f) << record;
            }
        }
        EXPECT_TRUE(satietyRisen);
        // Comparing the matching lines with an empty string, instead of counting them, makes a
        // failure print the log lines that caused it.
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA", "Resource not found", "Bind Error"}), "");
        // Comes last in the body: by now the shutdown has written the player file, and the kept
        // folder is what carries it to the next run.
        std::filesystem::copy(copy.File("home"), kept.File("home"), std::filesystem::copy_options::recursive);
    });

    TestSupport::TempDir second;
    std::filesystem::copy(std::string(source) + "/data", second.Path(), std::filesystem::copy_options::recursive);

    RunOnCopy(second, [&] {
        // The saved folder has to be in place before the application starts, or the run would find
        // no player to go on with.
        std::filesystem::copy(kept.File("home"), second.File("home"), std::filesystem::copy_options::recursive);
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
        // Compares the names themselves and not just their number, so two freshly made fish with
        // other names would not pass as the saved ones.
        EXPECT_EQ(names, (std::set<std::string>{"Angie", "Goldie"}));
        EXPECT_EQ(LoggedLines(second, {"ERROR", "LUA"}), "");
    });
}

// The coins of the tank, as drops.
std::vector<TankCoin*> ShownCoins()
{
    // Collects whatever is a TankCoin among the tank's items, and that takes in shells and
    // experience stars as well as coins; callers tell them apart by type. The pointers stay owned
    // by the tank, so they are asked for anew in each condition and not kept across frames.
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
    // The square is 25 pixels wide and high, so the count lies between 0 and 625, which gives the
    // scale for the limits used in the tests.
    int count = 0;
    for (int y = int(point.y) - 12; y <= int(point.y) + 12; ++y)
        for (int x = int(point.x) - 12; x <= int(point.x) + 12; ++x) {
            // Points near an edge lose the part of the square outside the picture. The test must
            // come before the index is built: a negative coordinate cast to std::size_t would
            // become a huge number.
            if (x < 0 || y < 0 || x >= 1024 || y >= 768)
                continue;
            // Rows are stored from the bottom of the screen upwards, in step with the screen
            // points, so y is used as it is. Red lies in bits 16 to 23, green in 8 to 15 and blue
            // in 0 to 7.
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            count += isColour(r, g, b) ? 1 : 0;
        }
    return count;
}

// Accepts bright yellow tones. (220, 170, 60) passes all four tests; white fails because its blue
// is too high, and (175, 130, 110) fails the last one, as 175 is not above 190.
bool IsCoinGold(int r, int g, int b)
{
    return r > 170 && g > 120 && b < 120 && r > b + 80;
}

// Wants red and blue high with green clearly behind: (230, 170, 190) passes, while white fails
// since its red does not lead its green by more than 30.
bool IsShellPink(int r, int g, int b)
{
    return r > 190 && b > 130 && r > g + 30;
}

TEST(TankScreen, TheDeveloperKeysCoinsAndDroppedShellsLieOnTheFloorAndAreCollectedInTime)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        // Both frame numbers start at -1, which no real frame has. If the run reaches its limit
        // before the drops have gone, goneFrame is still -1 and the check on it fails.
        int dropFrame = -1;
        int goneFrame = -1;
        std::vector<FPoint> lying;
        std::vector<FPoint> lyingShells;
        OpenAquarium(app, copy, true);
        app.steps.push_back({[] { return OnTankScreen(); },
                             [&] {
                                 // Developer mode has to be on before the key message is handed
                                 // over, as the key that drops the coins is a developer key.
                                 gameInfo.setGlobalBool("devMode", true);
                                 app.capture = true;
                                 // The drops' places, whatever the screen drew before (the sponge's blots).
                                 Core::SeedRand(8);
                                 GUI::Widget* screen = Core::guiManager.getLayer("TankLayer")->getWidget("TankWidget");
                                 // The key goes straight to the tank widget as a message, so it
                                 // does not depend on where the mouse is or on what has the focus.
                                 // Key 56 drops coins; key 57, used in the next test, drops stars.
                                 screen->AcceptMessage(Message("KeyPress", "56"));
                                 // A drop request is the tank's own: the screen hands
                                 // "AddShells" (a payment) to the money counter alone.
                                 Message shells("AddShells");
                                 shells.getVariables().setInt("Shells", 2);
                                 ShownTank()->AcceptMessage(shells);
                                 dropFrame = app.frame;
                             }});
        app.steps.push_back({[] {
                                 const std::vector<TankCoin*> coins = ShownCoins();
                                 // The empty test is needed because std::all_of is true for an
                                 // empty range: without it the step would pass before the first
                                 // drop is there.
                                 return !coins.empty() && std::all_of(coins.begin(), coins.end(), [](TankCoin* coin) {
                                     return coin->GetState() == TankCoin::kLying;
                                 });
                             },
                             [&] {
                                 // The places are worked out at the moment when nothing moves any
                                 // more and in the same action that asks for the picture, so they
                                 // match what the picture shows. Whatever does not have the coin's
                                 // type is counted as a shell.
                                 for (TankCoin* coin : ShownCoins())
                                     (coin->GetType() == "tankCoin" ? lying : lyingShells)
                                         .push_back(TankView().Get2DScreenPosFrom3DSpacePos(coin->GetPosition()));
                                 app.capture = true;
                             }});
        // Nothing in this script touches the drops. The step waits until the last of them has left
        // the tank by itself.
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
        // The developer key drops a varying handful, hence a range instead of one number. The seed
        // set above makes a run repeatable but is no promise about the count.
        ASSERT_GE(lying.size(), 3u);
        ASSERT_LE(lying.size(), 5u);
        // The gold that was at the place before is subtracted, since sand and decorations have
        // yellow tones as well: with 5 such pixels in the first picture the second needs more than
        // 25.
        for (const FPoint& coin : lying)
            EXPECT_GT(PixelsAround(app.captured[1], coin, IsCoinGold), PixelsAround(app.captured[0], coin, IsCoinGold) + 20)
                << "a coin at " << coin.x << ", " << coin.y;
        // Two, because the message asked for two shells; this also ends the test before the loop
        // if they were sorted among the coins.
        ASSERT_EQ(lyingShells.size(), 2u);
        for (const FPoint& shell : lyingShells)
            EXPECT_GT(PixelsAround(app.captured[1], shell, IsShellPink),
                      PixelsAround(app.captured[0], shell, IsShellPink) + 20)
                << "a shell at " << shell.x << ", " << shell.y;
        ASSERT_GE(goneFrame, 0);
        // 25 * 30 frames are 25 seconds, counted from the drop and not from when the coins came to
        // rest.
        EXPECT_LE(goneFrame - dropFrame, 25 * 30);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// A measure of brightness from 0 to 765 that leaves the top byte out: 0x102030 gives 16 + 32 + 48
// = 96.
int ChannelSum(std::uint32_t p)
{
    return int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF);
}

// Pixels within 12 pixels of the point whose channels' sum differs between
// the pictures by more than the least change (60 unless given).
int ChangedAround(const std::vector<std::uint32_t>& one, const std::vector<std::uint32_t>& other, const IPoint& point,
                  int leastChange = 60)
{
    // Looks at the same 25 by 25 square as PixelsAround, so 625 is the most it can give. Since it
    // compares brightness sums, a change of hue alone goes unseen: pure red and pure green both
    // sum to 255.
    int count = 0;
    for (int y = point.y - 12; y <= point.y + 12; ++y)
        for (int x = point.x - 12; x <= point.x + 12; ++x) {
            if (x < 0 || y < 0 || x >= 1024 || y >= 768)
                continue;
            const std::size_t at = std::size_t(y) * 1024 + std::size_t(x);
            // The least change itself does not count. With the usual 60, going from 0x102030 (sum
            // 96) to 0x304050 (sum 192) counts, while a faint change of 50 needs a smaller limit
            // from the caller.
            count += std::abs(ChannelSum(one[at]) - ChannelSum(other[at])) > leastChange ? 1 : 0;
        }
    return count;
}

TEST(TankScreen, MouseMovesCollectDroppedStarsAndCoinsAndADragRipplesTheWater)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        std::vector<IPoint> drops;
        // Shared pointers keep the drops alive after the tank has let go of them. The later steps
        // ask them whether they are collected and finished, which raw pointers from ShownCoins
        // could not answer by then.
        std::vector<std::shared_ptr<TankCoin>> dropped;
        int stars = 0;
        std::size_t next = 0;
        int dragFrame = -1;
        int collectedFrame = -1;
        OpenAquarium(app, copy, true, true);
        app.steps.push_back({[] { return OnTankScreen(); },
                             [&] {
                                 gameInfo.setGlobalBool("devMode", true);
                                 // Within rank 5's span: the collected experience opens no
                                 // rank-up popup over the drops.
                                 gameInfo.setLocalInt("Rank", 5);
                                 // GetExperienceForRank gives the total at which a rank ends, so
                                 // the value for rank 4 puts the player right at the start of rank
                                 // 5, with the whole span of that rank ahead.
                                 gameInfo.setLocalInt("Experience", gameInfo.GetExperienceForRank(4));
                                 app.capture = true;
                                 GUI::Widget* screen = Core::guiManager.getLayer("TankLayer")->getWidget("TankWidget");
                                 // Stars first, then coins. Both groups fall together and are
                                 // awaited together by the next step.
                                 screen->AcceptMessage(Message("KeyPress", "57"));
                                 screen->AcceptMessage(Message("KeyPress", "56"));
                             }});
        app.steps.push_back({[] {
                                 const std::vector<TankCoin*> lying = ShownCoins();
                                 return !lying.empty() && std::all_of(lying.begin(), lying.end(), [](TankCoin* drop) {
                                     return drop->GetState() == TankCoin::kLying;
                                 });
                             },
                             [&] {
                                 for (const auto& item : ShownTank()->GetItems())
                                     if (auto drop = std::dynamic_pointer_cast<TankCoin>(item))
                                         dropped.push_back(drop);
                                 // Notes the screen places while the drops lie still. The mouse
                                 // moves below aim at them, and the pictures are compared there at
                                 // the end, long after the drops have left.
                                 for (TankCoin* drop : ShownCoins()) {
                                     const FPoint at =
                                         TankView().Get2DScreenPosFrom3DSpacePos(drop->GetPosition());
                                     drops.push_back(IPoint(int(at.x), int(at.y)));
                                     // Stars are drops like the coins and are followed in the same
                                     // list; the cast merely counts them.
                                     if (dynamic_cast<XpStar*>(drop))
                                         ++stars;
                                 }
                                 app.capture = true;
                             }});
        // One move a frame over each drop in turn: the picking pass of the
        // tank's update finds the drop under the mouse.
        app.steps.push_back({[&] {
                                 // Asks the kept drops and not the tank, so new drops that the
                                 // collected experience or money brings do not keep this step
                                 // waiting.
                                 if (std::none_of(dropped.begin(), dropped.end(),
                                                  [](const auto& drop) { return drop->IsUncollected(); }))
                                     return true;
                                 // The two-pixel shift on odd frames makes each posted position
                                 // differ from the last one, so the mouse really moves even while
                                 // it stays over the same drop. The index wraps around, and the
                                 // list can't be empty because the step before waited for at least
                                 // one drop.
                                 PostMouseMove(drops[next % drops.size()] + IPoint((app.frame % 2) * 2, 0));
                                 // Goes on to the next drop every fourth frame: with eight drops a
                                 // round takes 32 frames, and the rounds repeat until the last
                                 // drop has been picked up.
                                 if (app.frame % 4 == 0)
                                     ++next;
                                 return false;
                             },
                             [&] { app.capture = true; }});
        // Collected experience and money may drop more: only the first drops are followed.
        app.steps.push_back({[&] {
                                 // Being collected is not the end of a drop: it still flies off
                                 // before it is finished, and a picture taken during the flight
                                 // would show gold over the tank.
                                 return std::all_of(dropped.begin(), dropped.end(),
                                                    [](const auto& drop) { return drop->IsFinished(); });
                             },
                             [&] { collectedFrame = app.frame; }});
        // The collected coins' flying amounts (1.7 s) have gone as well.
        app.steps.push_back({[&] { return app.frame >= collectedFrame + 60; },
                             [&] {
                                 // The fourth picture serves twice: as the tank after collecting
                                 // and as the still water that the drag's picture is compared
                                 // with. It is therefore asked for before the button goes down.
                                 app.capture = true;
                                 // The press drops food on random paths: the same ones whatever ran before.
                                 Core::SeedRand(1);
                                 // The move comes before the press, so that the mouse already
                                 // stands where the button goes down and the drag does not begin
                                 // with a jump from the last drop.
                                 PostMouseMove(IPoint(200, 300));
                                 Platform::PostMessage({Platform::WM_LBUTTONDOWN, 1, WindowPoint(IPoint(200, 300))});
                                 dragFrame = app.frame;
                             }});
        app.steps.push_back({[&] {
                                 const int step = app.frame - dragFrame;
                                 if (step <= 30) {
                                     // Thirty-odd moves of 20 pixels along one row: step 1 is at x
                                     // = 220 and step 30 at x = 800. Step 31 ends the drag, and
                                     // the button is released at the same (800, 300).
                                     PostMouseMove(IPoint(200 + 20 * step, 300));
                                     return false;
                                 }
                                 return true;
                             },
                             [&] {
                                 app.capture = true;
                                 Platform::PostMessage({Platform::WM_LBUTTONUP, 0, WindowPoint(IPoint(800, 300))});
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        // In order: the empty water, the drops lying, the moment of the last pick-up, the quiet
        // tank afterwards and the end of the drag. The indexes below rely on that order.
        ASSERT_EQ(app.captured.size(), 5u);
        const auto& before = app.captured[0];
        const auto& lying = app.captured[1];
        const auto& collected = app.captured[3];
        KeepPicture(lying, "TankScreenStars.png");
        KeepPicture(collected, "TankScreenStarsCollected.png");
        KeepPicture(app.captured[4], "TankScreenRipples.png");
        EXPECT_EQ(stars, 3) << "the first stars of a player: three tutorial stars";
        // More than the three stars, so at least one coin must have fallen with them.
        ASSERT_GT(drops.size(), 3u);
        for (const IPoint& drop : drops) {
            EXPECT_GT(ChangedAround(before, lying, drop), 40) << "a drop lies at " << drop.x << ", " << drop.y;
            // Gone: no more gold where it lay than before it fell (fish may swim
            // through the place meanwhile, so the picture itself may differ).
            const FPoint at(float(drop.x), float(drop.y));
            EXPECT_LE(PixelsAround(collected, at, IsCoinGold), PixelsAround(before, at, IsCoinGold) + 5)
                << "a drop is gone from " << drop.x << ", " << drop.y;
        }
        // With post effects the rings bend the water's picture along the drag.
        int rippled = 0;
        // Looks at 13 places along the row, 260, 300 and so on up to 740. A place counts as
        // rippled with more than 10 changed pixels, and 6 places are enough, because the older
        // rings have spread and faded by the time of the picture.
        for (int x = 260; x <= 740; x += 40)
            rippled += ChangedAround(app.captured[3], app.captured[4], IPoint(x, 300)) > 10 ? 1 : 0;
        EXPECT_GE(rippled, 6) << "the rings along the drag";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// The HUD's buttons in Panels.xml (screen points, y up).
const IPoint kMenuHudButton(70, 730);
const IPoint kStartMenuButton(180, 560);
const IPoint kDesignHudButton(830, 655);
const IPoint kBackgroundsHudButton(730, 655);
const IPoint kEyeHudButton(984, 40);
const IPoint kMiddleUpgrade(460, 640);  // "Columns", the second upgrade of the row
// The castle of the "Columns" upgrade, above the backgrounds list; previewed
// it pulses half-transparent over the water, about 50 apart in the channels' sum.
const IPoint kColumnsInTheTank(750, 213);

// Pixels of the HUD buttons' blue within 12 pixels of the play button.
int PlayButtonBlue(const std::vector<std::uint32_t>& picture)
{
    // Each channel may be up to 13 away from 0x2f, 0x8f, 0xd0, which allows for shading: a red of
    // 60 still passes against 47, a red of 61 does not.
    return PixelsAround(picture, FPoint(kPlayButton), [](int r, int g, int b) {
        return std::abs(r - 0x2f) < 14 && std::abs(g - 0x8f) < 14 && std::abs(b - 0xd0) < 14;
    });
}


TEST(TankScreen, TheHudComesWithStartItsButtonsOpenDesignAndBackgroundsAndTheEyeHidesIt)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        // One counter is shared by all steps, for the settling conditions as well as for the plain
        // waits. That works because a single step is current at a time; an action that starts a
        // plain wait has to set it first.
        int mark = 0;
        bool designEntered = false, hiddenAfterMove = false;
        int moneyBefore = -1, moneyAfter = -1;
        // Each step waits a second in its state before it acts.
        auto settledIn = [&](const char* state) { return SettledIn(app, mark, state); };
        OpenAquarium(app, copy, true);
        app.steps.push_back({settledIn("Tank"), [&] { app.capture = true; Click(kMenuHudButton); }});
        app.steps.push_back({settledIn("MainMenu"), [&] { app.capture = true; Click(kStartMenuButton); }});
        app.steps.push_back({settledIn("Tank"), [&] { app.capture = true; Click(kDesignHudButton); }});
        // Reaching this action is itself the proof that the button opened the design mode, so it
        // merely notes it.
        app.steps.push_back({settledIn("Design"), [&] {
                                 designEntered = true;
                                 // Back to the tank directly: this run checks the HUD, not the design panel.
                                 ShownTankWidget()->AcceptMessage(Message("SetWidgetState", "Tank"));
                             }});
        app.steps.push_back({settledIn("Tank"), [&] { Click(kEyeHudButton); }});
        app.steps.push_back({settledIn("WithoutPanels"), [&] {
                                 app.capture = true;
                                 // Two moves to different points, because the check that follows
                                 // is about the HUD staying hidden when the mouse moves.
                                 PostMouseMove(IPoint(500, 420));
                                 PostMouseMove(IPoint(540, 400));
                                 mark = app.frame;
                             }});
        // Gives the moves 20 frames to take effect; asking at once would find the HUD hidden
        // whatever the moves do later.
        app.steps.push_back({[&] { return app.frame >= mark + 20; },
                             [&] {
                                 // Recorded before the click in the same action, since the click
                                 // is what brings the panels back.
                                 hiddenAfterMove = TankWidget::currentWidgetState == "WithoutPanels";
                                 Click(IPoint(540, 400));
                             }});
        app.steps.push_back({settledIn("Tank"), [&] {
                                 app.capture = true;
                                 // Enough money for the purchase further down, set before the
                                 // backgrounds open so that the list already finds the upgrade
                                 // affordable.
                                 gameInfo.setLocalInt("Money", 5000);
                                 Click(kBackgroundsHudButton);
                             }});
        app.steps.push_back({settledIn("Backgrounds"), [&] {
                                 // The list without a hovered upgrade. The picture 20 frames after
                                 // the move is compared with this one, so the preview is the
                                 // difference between them.
                                 app.capture = true;
                                 PostMouseMove(kMiddleUpgrade);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 20; },
                             [&] {
                                 app.capture = true;
                                 // Read before the click that starts the purchase. Both amounts
                                 // begin at -1, so a run that stops short of this leaves them
                                 // equal and the check for less money fails.
                                 moneyBefore = gameInfo.getLocalInt("Money", 0);
                                 Click(kMiddleUpgrade);
                             }});
        app.steps.push_back({[] { return Core::screen.IsLayerOnScreen("BackgroundUpgradeBuyPopup"); },
                             [] {
                                 // Answers the popup through its script handler, with the message
                                 // its buy button would send, so the place of the button does not
                                 // matter here.
                                 Core::LuaDoString("BackgroundUpgradeBuyPopupFunc(Message(\"BackgroundUpgradeBuyButton\", \"up\"))");
                             }});
        app.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("BackgroundUpgradeBuyPopup"); },
                             [&] {
                                 moneyAfter = gameInfo.getLocalInt("Money", 0);
                                 // The exit popup's answer: the game saves and ends.
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        // One picture per look: tank, menu, tank after Start, hidden HUD, restored HUD,
        // backgrounds list and hovered upgrade. The names and indexes below follow that order.
        ASSERT_EQ(app.captured.size(), 7u);
        const auto& tank = app.captured[0];
        const auto& menu = app.captured[1];
        const auto& started = app.captured[2];
        const auto& eyeHidden = app.captured[3];
        const auto& restored = app.captured[4];
        KeepPicture(started, "TankScreenHud.png");
        KeepPicture(menu, "TankScreenMenuState.png");
        KeepPicture(app.captured[5], "TankScreenBackgroundsState.png");
        KeepPicture(app.captured[6], "TankScreenUpgradePreview.png");
        EXPECT_GT(PlayButtonBlue(tank), 100) << "the HUD over the tank";
        EXPECT_LT(PlayButtonBlue(menu), 10) << "the menu state shows no HUD";
        EXPECT_GT(PlayButtonBlue(started), 100) << "Start brings the HUD back";
        EXPECT_TRUE(designEntered);
        EXPECT_LT(PlayButtonBlue(eyeHidden), 10) << "the eye hides the HUD";
        EXPECT_TRUE(hiddenAfterMove) << "a move keeps it hidden";
        EXPECT_GT(PlayButtonBlue(restored), 100) << "a click brings it back";
        // The limit of 20 is needed here: the half-transparent castle changes the sum by about 50,
        // and the usual limit of 60 would count hardly any of it.
        EXPECT_GT(ChangedAround(app.captured[5], app.captured[6], kColumnsInTheTank, 20), 400)
            << "the hovered upgrade shows in the tank";
        EXPECT_GT(moneyBefore, moneyAfter) << "buying the upgrade costs money";
        // Read after the shutdown, when the quit has written the player file.
        const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
        EXPECT_NE(saved.find("Columns"), std::string::npos) << "the player file keeps the bought upgrade";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace

namespace {

// Pixels inside the rectangle (y grows upwards) that differ between two
// read-backs.
int DifferingIn(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const IRect& rect)
{
    // Counts any difference in colour, however faint, where ChangedAround wants a least change in
    // brightness.
    int count = 0;
    // There is no clipping to the picture, so the caller has to pass a rectangle that lies wholly
    // inside 1024 by 768. The right and upper edges are exclusive: 80 by 60 looks at 4800 pixels.
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const std::size_t i = std::size_t(y) * 1024 + std::size_t(x);
            count += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF) ? 1 : 0;
        }
    return count;
}

// The guide turtle swims in from the left; once it is there the step begins
// and the turtle says the step's text until the step ends.
TEST(TankScreen, ANamedNewPlayersGuideTurtleSwimsInAndAClickInTheStepsRectangleMovesOn)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    RunOnCopy(copy, [&] {
        DrivenGameApplication app(30 * 30);
        app.fixedStep = kStep;
        // Findings are noted as words in the order they are made, so one comparison at the end
        // checks both what happened and when.
        std::vector<std::string> steps;
        int shownAt = 0, activeAt = 0, clickedAt = 0;
        IPoint turtleSeen(-1, -1);
        bool speaking = false;
        // Asks the shown tank again at each use and hands out a reference, so the answers are the
        // tutorial's current ones and not those of a copy made earlier.
        auto tutorial = []() -> const TankTutorial& { return ShownTank()->GetTutorial(); };
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&copy] {
                                 // This run sets up its player by hand, because it needs one with
                                 // a name. The folder comes first, then its directory and the game
                                 // info in it, then the player, and last the press that opens the
                                 // aquarium; a later step of these relies on the earlier ones.
                                 UserDataFolder = copy.File("home") + "/";
                                 std::filesystem::create_directories(UserDataFolder);
                                 InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                                 gameInfo.Load();
                                 gameInfo.AddNewPlayer("Ann");
                                 gameInfo.setActivePlayer("Ann");
                                 // Seeded right before the aquarium opens, which makes whatever is
                                 // random in the tank the same from run to run.
                                 Core::SeedRand(8);
                                 Core::LuaDoString("MainMenuHandler(Message(\"Aquarium\", \"press\"))");
                             }});
        app.steps.push_back({[] { return OnTankScreen(); },
                             [&] {
                                 shownAt = app.frame;
                                 // The first picture shows the water while the turtle is still out
                                 // of view; it is the base for finding the turtle in the second.
                                 app.capture = true;
                             }});
        // While the turtle swims in the step waits and refuses every press.
        app.steps.push_back({[&] { return app.frame >= shownAt + 10; },
                             [&] {
                                 // A third of a second after the tank has come up, well before the
                                 // turtle can have arrived, as the check on activeAt further down
                                 // confirms.
                                 steps.push_back(ShownTank()->GetTutorialStepName());
                                 steps.push_back(tutorial().GetState() == 1 ? "waits" : "active too soon");
                                 // Calls the tank directly, because its answer tells whether the
                                 // press was taken; a posted click gives no such answer.
                                 steps.push_back(ShownTank()->MouseDown(IPoint(512, 400)) ? "taken" : "refused");
                             }});
        app.steps.push_back({[&] { return tutorial().GetState() == 2; },
                             [&] {
                                 activeAt = app.frame;
                                 const math::Vector3 turtle = ShownTank()->GetTutorialTurtle()->GetPosition();
                                 // The place is taken at the very moment the step begins, and the
                                 // picture follows ten frames later. The wide rectangle used for
                                 // the comparison allows for a turtle that moves a little
                                 // meanwhile.
                                 turtleSeen = TankView().Get2DScreenPosFrom3DSpacePos(turtle).ToIPoint();
                             }});
        // Within the step's first second a press in its rectangle is refused.
        app.steps.push_back({[&] { return app.frame >= activeAt + 10; },
                             [&] {
                                 // Ten frames are a third of a second, so this press falls within
                                 // the time in which the step still refuses presses.
                                 steps.push_back(ShownTank()->MouseDown(IPoint(512, 400)) ? "taken" : "refused");
                                 speaking = ShownTank()->GetTutorialTurtle()->IsSpeaking();
                                 app.capture = true;
                             }});
        // 40 frames are 1.33 seconds, past that first second, so this click is the one that
        // counts. It is posted as a real click and goes the whole way through the screen.
        app.steps.push_back({[&] { return app.frame >= activeAt + 40; },
                             [&] {
                                 clickedAt = app.frame;
                                 Click(IPoint(512, 400));
                             }});
        app.steps.push_back({[&] { return app.frame >= clickedAt + 30; },
                             [&] {
                                 steps.push_back(ShownTank()->GetTutorialStepName());
                                 app.capture = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        // Reads as a trace: the step's name, its waiting state, the press refused while waiting,
        // the press refused in its first second, and the name of the next step after the click
        // that was taken.
        EXPECT_EQ(steps, (std::vector<std::string>{"NewPlayer", "waits", "refused", "refused", "FirstPlay"}));
        // More than a second must lie between the tank's first showing and the start of the step;
        // a turtle that is simply put in its place would make the two frames almost equal.
        EXPECT_GT(activeAt - shownAt, 30) << "the step begins once the turtle has swum in";
        EXPECT_TRUE(speaking);
        ASSERT_EQ(app.captured.size(), 3u);
        KeepPicture(app.captured[1], "TankTutorial.png");
        KeepPicture(app.captured[2], "TankTutorialNext.png");
        // The turtle stands in the left of the water, where the first
        // picture (the turtle still out of view) shows the tank alone.
        EXPECT_GT(turtleSeen.x, 60);
        EXPECT_LT(turtleSeen.x, 400);
        EXPECT_GT(DifferingIn(app.captured[0], app.captured[1], IRect(turtleSeen.x - 40, turtleSeen.y - 30, 80, 60)),
                  1000);
        // The first step's arrow stands above (512, 400), pointing down into
        // its rectangle; the next step's points at the play button.
        EXPECT_GT(DifferingIn(app.captured[1], app.captured[2], IRect(490, 405, 44, 60)), 400);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

TEST(TankScreen, ADecorationIsDraggedResizedAndAnotherSoldThroughTheirPanels)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        IPoint rabbitAt, chestAt;
        float rabbitX = 0.0f, movedX = 0.0f;
        bool panelShown = false, grown = false, sold = false, coins = false, gone = false;
        std::vector<std::vector<std::uint32_t>> captured;
        {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        // One drag and one click are reused throughout: an action fills them in for the next step,
        // and that step feeds them frame by frame until they report that they are done.
        FedDrag drag;
        FedClick click;
        OpenAquarium(app, copy, true);
        // The condition also asks for the rabbit, so the action may use the pointer without a test
        // of its own.
        app.steps.push_back({[] { return OnTankScreen() && ShownDecoration("Misc_Rabbit"); },
                             [&] {
                                 BeautyMover* rabbit = ShownDecoration("Misc_Rabbit");
                                 // Both places are noted before anything moves. They are needed
                                 // later for the chest's drag and for finding the decorations in
                                 // the pictures.
                                 rabbitAt = DecorationMiddle(*rabbit);
                                 rabbitX = rabbit->GetPosition().x;
                                 chestAt = DecorationMiddle(*ShownDecoration("Pirate_Chest"));
                                 app.capture = true;
                                 // The drag starts two frames later, after this action has asked
                                 // for its picture, so the picture shows the rabbit where it first
                                 // stood.
                                 drag = FedDrag{rabbitAt, IPoint(100, 0), app.frame + 2};
                             }});
        app.steps.push_back({[&] { return drag.Step(app.frame); },
                             [&] {
                                 BeautyMover* rabbit = ShownDecoration("Misc_Rabbit");
                                 // A panel of its own is not enough: the current panel has to be
                                 // the rabbit's, or the click on plus would work on another
                                 // decoration.
                                 panelShown = rabbit->GetPanel() && currentDecorationPanel == rabbit->GetPanel().get();
                                 app.capture = true;
                                 // The plus button, left on the panel's board.
                                 const FPoint anchor = rabbit->GetPanelAnchor();
                                 // Worked out from the panel's anchor after the drag, because the
                                 // panel goes where the rabbit has gone.
                                 click = FedClick{IPoint(int(anchor.x) - 45, int(anchor.y)), app.frame + 2};
                             }});
        app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
        // The size grows over some frames towards 1.05. The limit lies a little below, as a sum of
        // float steps may end just short of the full value; the saved size is compared with 1.05
        // afterwards.
        app.steps.push_back({[&] { return ShownDecoration("Misc_Rabbit")->GetSizeMultiplier() >= 1.049f; },
                             [&] {
                                 grown = true;
                                 // Here the drag serves to select the chest and bring up its
                                 // panel; where the chest ends does not matter.
                                 drag = FedDrag{chestAt, IPoint(40, 0), app.frame + 2};
                             }});
        app.steps.push_back({[&] { return drag.Step(app.frame); },
                             [&] {
                                 // The sell button, right on the panel's board.
                                 const FPoint anchor = ShownDecoration("Pirate_Chest")->GetPanelAnchor();
                                 click = FedClick{IPoint(int(anchor.x) + 45, int(anchor.y)), app.frame + 2};
                             }});
        app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
        // The sale question, answered "Ok" as a player's click would.
        app.steps.push_back({[] { return Core::screen.GetMainLayerName() == "PopupGroupLayer"; },
                             [] {
                                 Core::messageManager.putMessage(Message("QuestionSellBeauty_realyOk", "up"));
                                 Core::messageManager.putMessage(Message("QuestionSellBeauty_netOk", "up"));
                             }});
        // The step accepts a chest that is already gone as well as one that is being sold. The
        // null test comes first because the mode can't be asked of a missing decoration.
        app.steps.push_back({[] {
                                 BeautyMover* chest = ShownDecoration("Pirate_Chest");
                                 return !chest || chest->GetMode() == BeautyMover::kSelling;
                             },
                             [&] {
                                 sold = true;
                                 // Looks for the coins as soon as the sale has begun, while they
                                 // are still in the tank; later they could have been collected.
                                 for (const auto& item : ShownTank()->GetItems())
                                     coins = coins || item->GetType() == "tankCoin";
                             }});
        app.steps.push_back({[] { return ShownDecoration("Pirate_Chest") == nullptr; },
                             [&] {
                                 gone = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        // Has to be read between the end of the main loop and the shutdown, as long as the tank
        // still holds the rabbit.
        movedX = ShownDecoration("Misc_Rabbit") ? ShownDecoration("Misc_Rabbit")->GetPosition().x : 0.0f;
        // As the program ends: the tank is saved, and the game state with the application.
        gameInfo.SaveTankInfo();
        app.Shutdown();
        captured = app.captured;
        }

        ASSERT_EQ(captured.size(), 2u);
        KeepPicture(captured[0], "TankScreenDecorations.png");
        KeepPicture(captured[1], "TankScreenDecorationMoved.png");
        // The chest stands on the light sand; the rabbit is drawn where it
        // stood and then where it was dragged to.
        const std::uint32_t chest = captured[0][std::size_t(chestAt.y) * 1024 + std::size_t(chestAt.x)];
        // The chest is dark and the sand light, so a sum under 450 of 765 at this one pixel tells
        // that the chest is drawn there.
        EXPECT_LT(ChannelSum(chest), 450) << chestAt.x << ", " << chestAt.y;
        // The rabbit is blue-grey over the blue water: about 40 apart in the channels' sum.
        EXPECT_GT(ChangedAround(captured[0], captured[1], rabbitAt, 20), 300);
        EXPECT_GT(ChangedAround(captured[0], captured[1], rabbitAt + IPoint(100, 0)), 100);
        EXPECT_TRUE(panelShown);
        // The drag went 100 screen pixels to the right. The tank's own units differ from pixels,
        // so the check asks for a clear move and not for an exact distance.
        EXPECT_GT(movedX, rabbitX + 50.0f) << "the rabbit followed the drag";
        EXPECT_TRUE(grown);
        EXPECT_TRUE(sold);
        EXPECT_TRUE(coins) << "the sale drops coins";
        EXPECT_TRUE(gone) << "the sold chest fades out and leaves the tank";
        // The design inventory's records are saved beside the tank's.
        std::string rabbit;
        // Goes through all saved decorations: none may be the chest, and the rabbit's record is
        // kept for the checks below. If the rabbit is missing, its record stays empty, Attribute
        // gives -1 and the size check fails.
        for (const std::string& record : SavedRecords(copy, "beauty")) {
            EXPECT_EQ(record.find("name=\"Pirate_Chest\""), std::string::npos) << "the sold chest is not saved";
            if (record.find("name=\"Misc_Rabbit\"") != std::string::npos)
                rabbit = record;
        }
        // The tolerance leaves room for the rounding of a number written as text and read back.
        EXPECT_NEAR(Attribute(rabbit, "x"), movedX, 0.01f);
        EXPECT_NEAR(Attribute(rabbit, "sizeMultiplier"), 1.05f, 1e-4f);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace

namespace {

// The "options", "moreTolmaneGames" and "exit" panels' buttons in Panels.xml.
const IPoint kOptionsMenuButton(180, 480);
const IPoint kMoreGamesMenuButton(180, 240);
const IPoint kExitMenuButton(180, 160);

// The same on the popup layer's top popup.
IPoint PopupButtonPoint(const std::string& buttonName)
{
    // Buttons are named after their popup, as in "SSExitPopupOk", so a caller can build the name
    // from whichever popup it finds on top.
    return PopupButtonPointIn(ShownPopupGroup(), buttonName);
}

// The options popup's widget; null while its layer is not loaded.
PopupGroupWidget* OptionsPopup()
{
    return ShownPopupGroup("OptionsPopupLayer", "OptionsPopupWidget");
}

bool OptionsShown()
{
    return PopupFullyShown("OptionsPopupLayer", "OptionsPopupWidget");
}

bool ExitQuestionShown()
{
    // This layer is shared by several questions, so the answer is true for any popup on it. The
    // test therefore also records the popup's name before it presses Ok.
    return PopupFullyShown("PopupGroupLayer", "PopupGroupWidget");
}

}  // namespace

// The main menu over the tank: its panels are drawn; F1 shows the help and a
// click anywhere takes it away; More Games opens its screen, which Escape
// leaves; Start goes to the tank; Options opens the options popup, whose Ok
// closes it; Exit asks the exit
// question (the screensaver option is off), whose Ok saves the player and
// ends the game by itself.
TEST(TankScreen, TheMenuShowsItsPanelsTheHelpComesAndGoesAndExitOkEndsTheGameSaved)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);

    RunOnCopy(copy, [&] {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        int mark = 0;
        auto settledIn = [&](const char* state) { return SettledIn(app, mark, state); };
        bool helpClosed = false, moreGamesShown = false, startedTank = false;
        std::string asked;
        IPoint ok(-1, -1), optionsOk(-1, -1);
        OpenAquarium(app, copy, true);
        app.steps.push_back({settledIn("Tank"), [&] { app.capture = true; Click(kMenuHudButton); }});
        app.steps.push_back({settledIn("MainMenu"), [&] {
                                 app.capture = true;
                                 // Another key is handed to the script too, which leaves it.
                                 Platform::PostMessage({Platform::WM_KEYDOWN, 'A', 0});
                                 Platform::PostMessage({Platform::WM_KEYDOWN, 0x70, 0});  // F1
                             }});
        // Starts the count once the help is up, so the click below falls on a help screen that has
        // already been shown for ten frames.
        app.steps.push_back({[] { return Core::screen.IsLayerOnScreen("HelpLayer"); }, [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 10; },
                             [&] {
                                 app.capture = true;
                                 Click(IPoint(600, 300));
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 10; },
                             [&] {
                                 // Checked ten frames after the click and noted before the next
                                 // click, which already belongs to More Games.
                                 helpClosed = !Core::screen.IsLayerOnScreen("HelpLayer");
                                 Click(kMoreGamesMenuButton);
                             }});
        app.steps.push_back({[] { return Core::screen.IsLayerOnScreen("MoreGamesLayer"); },
                             [&] {
                                 moreGamesShown = true;
                                 Platform::PostMessage({Platform::WM_CHAR, 27, 0});  // Escape
                             }});
        app.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("MoreGamesLayer"); },
                             [&] { Click(kStartMenuButton); }});
        // The menu is entered a second time from here, which also shows that Start left it in a
        // state from which it can be opened again.
        app.steps.push_back({settledIn("Tank"), [&] {
                                 startedTank = true;
                                 Click(kMenuHudButton);
                             }});
        app.steps.push_back({settledIn("MainMenu"), [&] { Click(kOptionsMenuButton); }});
        app.steps.push_back({[&] { return OptionsShown(); },
                             [&] {
                                 app.capture = true;
                                 // Asks the popup for the place of its button instead of using a
                                 // constant. The start value (-1, -1) is what the later check sees
                                 // if the step was not reached.
                                 optionsOk = PopupButtonPointIn(OptionsPopup(), "OptionsPopupOk");
                                 Click(optionsOk);
                             }});
        // Waits for the options layer to have gone; a click made earlier could still land on the
        // popup and not on the menu.
        app.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("OptionsPopupLayer"); },
                             [&] { Click(kExitMenuButton); }});
        app.steps.push_back({ExitQuestionShown, [&] {
                                 app.capture = true;
                                 asked = ShownPopupGroup()->GetPopupName();
                                 ok = PopupButtonPoint(asked + "Ok");
                                 // An easily recognised amount, set just before the Ok, so that
                                 // finding it in the file proves that the save was made on the way
                                 // out and not earlier.
                                 gameInfo.setLocalInt("Money", 4321);  // to find in the saved file
                                 Click(ok);
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        // No step of this script calls Stop. The loop can end either by the game quitting or by
        // the limit, so a frame number below the limit shows that the Ok did it.
        EXPECT_LT(app.frame, app.frameLimit) << "the exit question's Ok ended the game";
        ASSERT_EQ(app.captured.size(), 5u);
        const auto& tank = app.captured[0];
        const auto& menu = app.captured[1];
        const auto& help = app.captured[2];
        KeepPicture(menu, "MainMenuPanels.png");
        KeepPicture(help, "MainMenuHelp.png");
        KeepPicture(app.captured[3], "MainMenuOptions.png");
        KeepPicture(app.captured[4], "MainMenuExitQuestion.png");
        // The two buttons stand at the ends of the menu's column, and at both the menu must differ
        // from the bare tank.
        for (const IPoint& button : {kStartMenuButton, kExitMenuButton})
            EXPECT_GT(ChangedAround(tank, menu, button), 100) << "a menu button at " << button.x << ", " << button.y;
        EXPECT_GT(ChangedAround(menu, help, IPoint(512, 384)), 100) << "the help covers the screen";
        EXPECT_TRUE(helpClosed) << "a click took the help away";
        EXPECT_TRUE(moreGamesShown) << "More Games opened its screen";
        EXPECT_TRUE(startedTank) << "Start went to the tank";
        EXPECT_EQ(asked, "SSExitPopup") << "the screensaver option is off";
        EXPECT_GE(optionsOk.x, 0) << "the options popup shows its Ok button";
        EXPECT_GT(ChangedAround(menu, app.captured[3], IPoint(530, 492)), 100) << "the sound slider shows";
        EXPECT_GE(ok.x, 0) << "the question shows its Ok button";
        const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
        EXPECT_NE(saved.find("4321"), std::string::npos) << "the player file is saved as the game ends";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// The design panel: a decoration dragged out of the inventory stands in the
// tank in the next run, and the saved inventory is one record shorter.
namespace {

// The records of the first saved inventory.
int SavedInventoryCount(const TestSupport::TempDir& copy)
{
    const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
    // The end is searched from the begin, so it belongs to the first inventory even if more
    // follow. If the begin is missing, the second search starts from npos and finds nothing
    // either.
    const std::size_t begin = saved.find("<itemInfosBuffer>");
    const std::size_t end = saved.find("</itemInfosBuffer>", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return 0;
    int count = 0;
    // The space in the search text keeps the enclosing "itemInfosBuffer" element from being
    // counted, and the bound at the end tag leaves out later inventories. A file without an
    // inventory gives 0, the same as an empty one.
    for (std::size_t at = saved.find("<itemInfo ", begin); at != std::string::npos && at < end;
         at = saved.find("<itemInfo ", at + 1))
        ++count;
    return count;
}

DesignPanel* ShownDesignPanel()
{
    TankWidget* widget = ShownTankWidget();
    // The widget's handle keeps the panel alive and the pointer given here does not, so it is
    // meant for use within one action. It is null without a tank widget or with a panel of another
    // kind.
    return widget ? dynamic_cast<DesignPanel*>(widget->GetPanelHandle("designPanel").get()) : nullptr;
}

// The next run on a fresh copy of data/ with the per-user folder the last
// run kept: the aquarium opens for the saved player, and as soon as the tank
// screen shows, look() checks it (in the run's own process: its findings
// are expectations, not values); the run logs no error.
void LookAtTheTankInTheNextRun(const char* source, const TestSupport::SharedTempDir& kept,
                               const std::function<void()>& look)
{
    TestSupport::TempDir second;
    std::filesystem::copy(std::string(source) + "/data", second.Path(), std::filesystem::copy_options::recursive);
    RunOnCopy(second, [&] {
        // Done before the application exists, so that it starts with the player the last run
        // saved.
        std::filesystem::copy(kept.File("home"), second.File("home"), std::filesystem::copy_options::recursive);
        DrivenGameApplication app(30 * 30);
        app.fixedStep = kStep;
        // Guards against an empty success: the checks are inside look(), and a run that did not
        // reach the tank would otherwise pass without having made one of them.
        bool looked = false;
        OpenAquarium(app, second, false);
        app.steps.push_back({[] { return OnTankScreen(); },
                             [&] {
                                 look();
                                 looked = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();
        EXPECT_TRUE(looked) << "the tank screen showed";
        EXPECT_EQ(LoggedLines(second, {"ERROR", "LUA"}), "");
    });
}

TEST(TankScreen, ADecorationDraggedOutOfTheDesignPanelStandsInTheTankInTheNextRun)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const TestSupport::SharedTempDir kept;
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);

    RunOnCopy(copy, [&] {
        int stacksShown = 0;
        bool placed = false;
        {
            DrivenGameApplication app(30 * 60);
            app.fixedStep = kStep;
            int mark = 0;
            FedDrag drag;
            OpenAquarium(app, copy, true);
            app.steps.push_back({SettledIn(app, mark, "Tank"), [&] { Click(kDesignHudButton); }});
            app.steps.push_back({SettledIn(app, mark, "Design"), [&] {
                                     app.capture = true;
                                     DesignPanel* panel = ShownDesignPanel();
                                     // A fatal check leaves just this action, not the test. The
                                     // script then goes on with an unset drag, and the failure is
                                     // already recorded.
                                     ASSERT_NE(panel, nullptr);
                                     // Stacks count from zero, so this is the second one, which
                                     // holds the flag.
                                     const auto* flag = panel->GetStackHead(1);
                                     ASSERT_NE(flag, nullptr);
                                     // Counted before the drag; the run after this one sees one
                                     // stack fewer, as the flag was alone in its stack.
                                     stacksShown = int(panel->GetList()->GetItems().size());
                                     drag.from = flag->position.ToIPoint();
                                     // Upwards out of the panel and into the water, as y grows
                                     // upwards.
                                     drag.by = IPoint(40, 330);
                                     drag.frame = app.frame + 1;
                                 }});
            app.steps.push_back({[&] { return drag.Step(app.frame); },
                                 [&] {
                                     app.capture = true;
                                     BeautyMover* flag = ShownDecoration("Pirate_Flag");
                                     // Three things make it placed: it is in the tank, it is no
                                     // longer the flat picture from the panel, and the drag has
                                     // let go of it.
                                     placed = flag && !flag->IsFlat() && flag->GetMode() != BeautyMover::kDragging;
                                     QuitFromTank();
                                 }});
            app.Start(false);
            app.MainLoop();
            app.Shutdown();
            ASSERT_EQ(app.captured.size(), 2u);
            KeepPicture(app.captured[0], "TankScreenDesignPanel.png");
            KeepPicture(app.captured[1], "TankScreenDesignPanelDragged.png");
        }
        // Three stacks for five items: three plants in one, a flag and a lantern. After the flag
        // has left, four records remain in two stacks, which are the numbers expected further down
        // and in the next run.
        EXPECT_EQ(stacksShown, 3) << "plant0 x3, Pirate_Flag, Asia_Lantern";
        EXPECT_TRUE(placed) << "the flag stands in the tank";
        EXPECT_EQ(SavedInventoryCount(copy), 4);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
        std::filesystem::copy(copy.File("home"), kept.File("home"), std::filesystem::copy_options::recursive);
    });

    LookAtTheTankInTheNextRun(source, kept, [] {
        EXPECT_NE(ShownDecoration("Pirate_Flag"), nullptr);
        DesignPanel* panel = ShownDesignPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetList()->GetItems().size(), 2u) << "plant0 x3 and Asia_Lantern";
    });
}

}  // namespace

namespace {

// The experience bar's fill along its middle row (the light blue of its fill picture).
int ExperienceBarFill(const std::vector<std::uint32_t>& picture)
{
    // Walks the one row at height 747 from x = 766 to 953, at most 188 pixels. A pixel counts as
    // filled with blue above 200 and green above 150, so the count grows with the bar's fill.
    int count = 0;
    for (int x = 766; x < 954; ++x) {
        const std::uint32_t p = picture[std::size_t(747) * 1024 + std::size_t(x)];
        count += (p & 0xFF) > 200 && (p >> 8 & 0xFF) > 150 ? 1 : 0;
    }
    return count;
}

const IPoint kExperienceBarPoint(850, 746);

std::shared_ptr<ExperienceProgressPanel> ShownExperienceBar()
{
    TankWidget* widget = ShownTankWidget();
    return widget ? std::dynamic_pointer_cast<ExperienceProgressPanel>(widget->GetPanelHandle("experienceProgressPanel"))
                  : nullptr;
}

}  // namespace

// Collected experience fills the bar; at the next rank's need the rank star
// flies along it, the rank rises and the rank-up popup grows over the tank
// with the rank's award; its Ok takes it away and drops the award's coins,
// which the player collects (the saved player file holds them), the star
// returns and the bar starts the new rank empty. A click on the bar then
// opens the experience popup with what the next rank still needs.
TEST(TankScreen, ExperienceFillsTheBarTheRankUpPopupPaysItsAwardAndTheBarOpensTheExperiencePopup)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 90);
        app.fixedStep = kStep;
        int mark = 0;
        int rankAfterRise = 0, moneyBefore = 0, moneyAfter = 0;
        std::string popupName, award, experiencePopup, needed;
        bool rankUpWidget = false;
        // Holds the coins beyond their stay in the tank, since the test waits for each to report
        // that it has finished.
        std::vector<std::shared_ptr<TankCoin>> awardCoins;
        OpenAquarium(app, copy, true);
        // Hands experience to the tank widget by message, as a payment, so the amounts are exact
        // and do not depend on picking up stars.
        const auto pay = [](int experience) {
            Message paid("AddExperience", experience);
            Core::guiManager.getLayer("TankLayer")->getWidget("TankWidget")->AcceptMessage(paid);
        };
        const auto rankUp = [] { return ShownPopupGroup("RankUpPopupLayer", "RankUpPopupWidget"); };
        const auto experience = [] { return ShownPopupGroup("ExperiencePanelPopupLayer", "ExperiencePanelPopupWidget"); };
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 // Sets a known start: 10 of the 100 that rank 1 needs. The first
                                 // payment brings 60 and the second exactly 100, where the rank
                                 // rises.
                                 gameInfo.setLocalInt("Rank", 1);
                                 gameInfo.setLocalInt("Experience", 10);
                                 mark = app.frame;
                             }});
        // Waits a second before the picture, because the bar follows the experience gradually.
        app.steps.push_back({[&] { return app.frame >= mark + 30; }, [&] {
                                 app.capture = true;
                                 pay(50);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; }, [&] {
                                 app.capture = true;
                                 pay(40);
                             }});
        app.steps.push_back({[] { return PopupFullyShown("RankUpPopupLayer", "RankUpPopupWidget"); }, [&] {
                                 rankAfterRise = gameInfo.getLocalInt("Rank", 0);
                                 popupName = rankUp()->GetPopupName();
                                 if (auto* widget = dynamic_cast<RankUpPopupWidget*>(rankUp())) {
                                     rankUpWidget = true;
                                     award = widget->GetAwardAmount();
                                 }
                                 // Taken before the Ok is clicked, as the award's coins are
                                 // dropped by it. The difference from the amount after collecting
                                 // is then the award alone.
                                 moneyBefore = gameInfo.getLocalInt("Money", 0);
                                 app.capture = true;
                                 Click(PopupButtonPointIn(rankUp(), popupName + "Ok"));
                             }});
        // Waits for three things at once: the popup has left the tank layer in front, the rank
        // star has ended its flight, and the bar follows the experience again. The picture after
        // that shows the bar at rest.
        app.steps.push_back({[] {
                                 const auto bar = ShownExperienceBar();
                                 return Core::screen.GetMainLayerName() == "TankLayer" && bar &&
                                        bar->GetRankUpPhase() == ExperienceProgressPanel::kIdle &&
                                        bar->GetLevelState() == ExperienceProgressPanel::kFollowing;
                             },
                             [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; }, [&] {
                                 app.capture = true;
                                 // Gathered while the award lies in the tank. From here on these
                                 // coins are followed, whatever else is dropped.
                                 for (const auto& item : ShownTank()->GetItems())
                                     if (auto coin = std::dynamic_pointer_cast<TankCoin>(item))
                                         awardCoins.push_back(coin);
                                 mark = app.frame;
                             }});
        // The award's coins lie on the floor until they are collected: the
        // run waits until every one has flown home. The idle tank hides its
        // panels meanwhile, and a move brings them back.
        app.steps.push_back({[&] {
                                 // The empty test matters, as std::all_of is true for no coins: a
                                 // missing award would otherwise pass as fully collected and hide
                                 // the fault until the money check.
                                 return !awardCoins.empty() &&
                                        std::all_of(awardCoins.begin(), awardCoins.end(),
                                                    [](const std::shared_ptr<TankCoin>& coin) { return coin->IsFinished(); });
                             },
                             [&] {
                                 moneyAfter = gameInfo.getLocalInt("Money", 0);
                                 // Saved at once, so the file holds the amount that was just read
                                 // and the check on the file can compare the two.
                                 gameInfo.Save();
                                 Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(kExperienceBarPoint)});
                                 mark = app.frame;
                             }});
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] { Click(kExperienceBarPoint); }});
        app.steps.push_back({[] { return PopupFullyShown("ExperiencePanelPopupLayer", "ExperiencePanelPopupWidget"); },
                             [&] {
                                 experiencePopup = experience()->GetPopupName();
                                 if (auto* widget = dynamic_cast<ExperiencePanelPopupWidget*>(experience()))
                                     needed = widget->GetAmountText();
                                 app.capture = true;
                                 Click(PopupButtonPointIn(experience(), experiencePopup + "Ok"));
                             }});
        app.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("ExperiencePanelPopupLayer"); },
                             [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        const char* pictures[] = {"TankScreenBeforeExperience.png", "TankScreenExperienceBar.png",
                                  "TankScreenRankUpPopup.png", "TankScreenRankUpDone.png",
                                  "TankScreenExperiencePopup.png"};
        // Keeps whatever pictures there are before their number is checked, so a run that stopped
        // halfway still leaves them for a look. The smaller of the two sizes bounds the loop.
        for (std::size_t i = 0; i < std::min(app.captured.size(), std::size(pictures)); ++i)
            KeepPicture(app.captured[i], pictures[i]);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
        ASSERT_EQ(app.captured.size(), 5u);
        const int tenth = ExperienceBarFill(app.captured[0]);
        const int sixTenths = ExperienceBarFill(app.captured[1]);
        // The bar goes from 10 to 60 of 100. Half of its 174 pixels are 87, and 70 leaves room for
        // the ends of the fill.
        EXPECT_GT(sixTenths, tenth + 70) << "half the bar's 174 pixels more";
        EXPECT_EQ(rankAfterRise, 2);
        EXPECT_TRUE(rankUpWidget);
        EXPECT_EQ(popupName, "RankUpPopup") << "rank 2 unlocks a tank";
        // The award belongs to the rank just completed, hence the 1. The widget puts a space on
        // both sides of the number, and the comparison includes them.
        EXPECT_EQ(award, " " + std::to_string(gameInfo.GetRankUpCoins(1)) + " ");
        EXPECT_EQ(gameInfo.getLocalInt("Rank", 0), 2);
        // The popup's Ok button, orange over the water, comes and goes.
        const IPoint popupOk(512, 264);
        EXPECT_GT(ChangedAround(app.captured[1], app.captured[2], popupOk), 200) << "the popup";
        EXPECT_LT(ChangedAround(app.captured[1], app.captured[3], popupOk), 100) << "the popup has gone";
        // The bar must be back at or below its first fill of a tenth; a bar that went on from rank
        // 1 would be nearly full.
        EXPECT_LT(ExperienceBarFill(app.captured[3]), tenth + 5) << "rank 2 starts at its beginning";
        EXPECT_GT(PixelsAround(app.captured[3], FPoint(742.0f, 722.0f), IsCoinGold), 100) << "the rank star is home";
        // Equality, not "at least": coins that were paid twice, or an award paid by the popup as
        // well as by its coins, would show here.
        EXPECT_EQ(moneyAfter - moneyBefore, gameInfo.GetRankUpCoins(1)) << "the award, paid once";
        const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
        EXPECT_NE(saved.find("name=\"Money\" type=\"int\" value=\"" + std::to_string(moneyAfter) + "\""),
                  std::string::npos);
        EXPECT_EQ(experiencePopup, "ExperiencePanelPopup") << "rank 3 unlocks fish";
        // At rank 2 the next step is the total at which rank 2 ends, less what the player already
        // has.
        EXPECT_EQ(needed, " " + std::to_string(gameInfo.GetExperienceForRank(2) - gameInfo.getLocalInt("Experience", 0)) +
                              " ");
        EXPECT_GT(ChangedAround(app.captured[3], app.captured[4], IPoint(512, 384)), 200) << "the experience popup";
    });
}

namespace {

// Pixels within 14 pixels of the point of the colour: nearly pure red or green.
int ColourAround(const std::vector<std::uint32_t>& picture, const IPoint& point, bool red)
{
    // This square is 29 pixels wide and high, 841 in all, larger than the one in PixelsAround.
    int count = 0;
    for (int y = point.y - 14; y <= point.y + 14; ++y)
        for (int x = point.x - 14; x <= point.x + 14; ++x) {
            if (x < 0 || y < 0 || x >= 1024 || y >= 768)
                continue;
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            // Picks which channel must be strong and which weak. (230, 40, 40) counts as red and
            // (40, 230, 40) as green; yellow counts as neither, since its second channel is strong
            // as well.
            const int strong = red ? r : g, weak = red ? g : r;
            count += strong > 200 && weak < 70 && b < 70 ? 1 : 0;
        }
    return count;
}

}  // namespace

// In developer mode the key G turns the decoration frames on; a press on the
// chest selects it, and its two fish points show: the preview fish standing
// in each (over its square) and the numbers below them, the selected first
// one's in red, the other's in green.
TEST(TankScreen, InDeveloperModeThePressedDecorationsFishPointsShowWithThePreviewFish)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    RunOnCopy(copy, [&] {
        DrivenGameApplication app(30 * 30);
        app.fixedStep = kStep;
        FedClick click;
        bool selected = false, framesOn = false;
        std::vector<IPoint> points, numbers;
        OpenAquarium(app, copy, true);
        app.steps.push_back({[] { return OnTankScreen() && ShownDecoration("Pirate_Chest"); },
                             [&] {
                                 // Set before the key is sent, as G turns on the frames in
                                 // developer mode.
                                 gameInfo.setGlobalBool("devMode", true);
                                 app.capture = true;
                                 Platform::PostMessage({Platform::WM_CHAR, 'g', 0});
                             }});
        // The flag falls back to false when the picture has been taken. Waiting for it keeps the
        // press on the chest out of the first picture, which must show the tank without fish
        // points.
        app.steps.push_back({[&] { return !app.capture; },
                             [&] {
                                 click.at = DecorationMiddle(*ShownDecoration("Pirate_Chest"));
                                 click.frame = app.frame + 2;
                             }});
        app.steps.push_back({[&] { return click.Step(app.frame); },
                             [&] {
                                 BeautyMover* chest = ShownDecoration("Pirate_Chest");
                                 framesOn = showDecorationFrames;
                                 // Compares the objects themselves, so another decoration of the
                                 // same kind would not pass as the selected one.
                                 selected = ShownTank()->GetSelectedDecoration().get() == chest;
                                 // Each fish point lies in the tank's space and is turned into a
                                 // screen point here, which the pictures are then searched around.
                                 for (int i = 0; i < chest->GetFishPointDescriptionsSize(); ++i) {
                                     const FPoint at = TankView().Get2DScreenPosFrom3DSpacePos(
                                         chest->GetFishPointDescription(i).GetPos());
                                     points.push_back(at.ToIPoint());
                                     numbers.push_back(IPoint(int(at.x), int(at.y) + 50 + 7));
                                 }
                                 app.capture = true;
                             }});
        // Stops once the last picture is there; stopping in the action above could end the loop
        // before it was taken.
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_TRUE(framesOn);
        EXPECT_TRUE(selected);
        ASSERT_EQ(points.size(), 2u);
        ASSERT_EQ(app.captured.size(), 2u);
        KeepPicture(app.captured[1], "TankFishPointPreview.png");
        const auto& before = app.captured[0];
        const auto& preview = app.captured[1];
        // Compared with the same place before the press, because fish or plants may bring some red
        // or green of their own.
        EXPECT_GT(ColourAround(preview, numbers[0], true), ColourAround(before, numbers[0], true) + 8);
        EXPECT_GT(ColourAround(preview, numbers[1], false), ColourAround(before, numbers[1], false) + 8);
        EXPECT_GT(ChangedAround(before, preview, points[0]), 100) << "the preview fish";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// The players popup as a player goes through it: a new player "Bob" is
// created from the menu's welcome line and skips his tutorial, after which
// the HUD shows alone; then the popup opens again, the first player's row is
// clicked and deleted, and Ok keeps Bob, whose menu and HUD Play start a
// level. After the game ends the saved state holds Bob alone.
TEST(TankScreen, APlayerIsCreatedFromTheWelcomeLineAndTheOtherDeleted)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 90);
        app.fixedStep = kStep;
        auto playersReady = [](const std::string& top) {
            // The name is captured by value: the returned condition is kept in a step and asked
            // long after this call has ended.
            return [top] { return PopupReady(ShownPlayersPopup(), "ChangePlayerPopupLayer", top); };
        };
        int mark = 0;
        bool hudAlone = false, levelStarted = false;
        std::string statesAfterSkip;
        OpenAquarium(app, copy, true);
        CreatePlayer(app, "Bob");
        // Bob's tutorial starts with his tank, over the menu, which hides its
        // skip button: he skips it as the button does.
        app.steps.push_back({[&] {
                                 // Moves the mark along as long as the tutorial is idle, so the
                                 // step passes after 60 frames without an idle one in between. The
                                 // skip then meets a tutorial that is really running.
                                 if (TankTutorialState() == TankTutorial::kIdle)
                                     mark = app.frame;
                                 return app.frame >= mark + 60;
                             },
                             [&] {
                                 Core::messageManager.putMessage(Message("SkipTutorial", "up"));
                                 mark = app.frame;
                             }});
        // The menu he was made in leaves for the HUD alone.
        app.steps.push_back({[&] { return StateShown("Tank") || app.frame >= mark + 30 * 8; },
                             [&] {
                                 hudAlone = StateShown("Tank");
                                 for (const std::string& state : TankWidget::activeWidgetStates)
                                     statesAfterSkip += state + " ";
                                 statesAfterSkip += "tutorial " + std::to_string(TankTutorialState());
                             }});
        OpenPlayersPopup(app);
        app.steps.push_back({playersReady("ChangePlayerPopup"), [&] { app.capture = true; }});
        SelectPlayer(app, "Player");
        app.steps.push_back({playersReady("ChangePlayerPopup"),
                             [] { Click(PopupButtonPointIn(ShownPlayersPopup(), "ChangePlayerPopupDelete")); }});
        app.steps.push_back({playersReady("DeletePlayerPopup"), [&] {
                                 app.capture = true;
                                 Click(PopupButtonPointIn(ShownPlayersPopup(), "DeletePlayerPopupDeletePlayer"));
                             }});
        ClosePlayersPopup(app, "Ok");
        // Every control answers: the menu's Play leads to the HUD, whose Play starts a level.
        app.steps.push_back({SettledIn(app, mark, "MainMenu"), [] { Click(kStartMenuButton); }});
        app.steps.push_back({SettledIn(app, mark, "Tank"), [] { Click(kPlayButton); }});
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "RifGameFieldLayer"; },
                             [&] {
                                 levelStarted = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        // The active player is asked before the shutdown, while the game state is still the
        // running one.
        const std::string active = gameInfo.getName();
        // As the program ends: the tank is saved, and the game state with the application.
        gameInfo.SaveTankInfo();
        app.Shutdown();

        // Stop stands in the last step, so ending below the frame limit means that the whole
        // script was gone through.
        EXPECT_LT(app.frame, app.frameLimit) << "every step was reached";
        const char* pictures[] = {"ChangePlayerPopup.png", "ChangePlayerDeleteQuestion.png"};
        for (std::size_t i = 0; i < app.captured.size() && i < 2; ++i)
            KeepPicture(app.captured[i], pictures[i]);
        EXPECT_EQ(app.captured.size(), 2u);
        EXPECT_TRUE(hudAlone) << "after the skip the screen shows the HUD in one state: " << statesAfterSkip;
        EXPECT_TRUE(levelStarted);
        EXPECT_EQ(active, "Bob");
        const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
        EXPECT_NE(saved.find("name=\"Bob\""), std::string::npos);
        EXPECT_EQ(saved.find("name=\"Player\""), std::string::npos) << "the first player was deleted";
        EXPECT_FALSE(SavedFishRecords(copy).empty()) << "Bob's tank is saved with his fish";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// The tank name panel's "my tanks" button slides out the tank chooser: the
// new player's own tank and the second, which rank 1 can buy; the chooser's
// hide button slides it back.
namespace {

const IPoint kMyTanksButton(210, 724);  // the "tankName" panel's button in Panels.xml
const IPoint kChooserPlate(295, 560);
const IPoint kSecondTankBuy(334, 625);  // the second tank's "buy" sign: first row, right
const IPoint kChooserHideButton(295, 442);

// Each channel may be up to 9 away from 0x163f60, the plate's dark blue.
bool IsChooserPlate(int r, int g, int b)
{
    return std::abs(r - 0x16) < 10 && std::abs(g - 0x3f) < 10 && std::abs(b - 0x60) < 10;
}

bool IsBuyOrange(int r, int g, int b)
{
    return std::abs(r - 0xe0) < 12 && std::abs(g - 0xa5) < 12 && std::abs(b - 0x26) < 12;
}

ChooseTankPanel* ShownTankChooser()
{
    TankWidget* widget = ShownTankWidget();
    // The chooser belongs to the tank name panel and is reached through it. Any missing link, be
    // it the widget, the panel or the chooser, gives null, and callers treat null as not shown.
    auto* header = widget ? dynamic_cast<TankNamePanel*>(widget->GetPanelHandle("tankNamePanel").get()) : nullptr;
    return header ? header->GetChooser() : nullptr;
}

}  // namespace

TEST(TankScreen, MyTanksButtonSlidesOutTheChooserWithTheBuyableSecondTankAndItsHideButtonTakesItBack)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        int mark = 0;
        FedClick click;
        std::size_t entries = 0;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 app.capture = true;
                                 click = FedClick{kMyTanksButton, app.frame + 2};
                             }});
        app.steps.push_back({[&] { return click.Step(app.frame); }, [&] { mark = app.frame; }});
        // The mark follows the frame until the chooser is fully out, so it must have stood for 15
        // frames before the picture. This also makes the pointer used in the action non-null.
        app.steps.push_back({[&] {
                                 ChooseTankPanel* chooser = ShownTankChooser();
                                 if (!chooser || chooser->GetState() != Panel::kShown)
                                     mark = app.frame;
                                 return app.frame >= mark + 15;
                             },
                             [&] {
                                 entries = ShownTankChooser()->GetEntryCount();
                                 app.capture = true;
                                 click = FedClick{kChooserHideButton, app.frame + 2};
                             }});
        app.steps.push_back({[&] { return click.Step(app.frame); }, [&] { mark = app.frame; }});
        // The same pattern for the way back: a chooser that has not disappeared yet keeps pushing
        // the mark on.
        app.steps.push_back({[&] {
                                 ChooseTankPanel* chooser = ShownTankChooser();
                                 if (!chooser || !chooser->IsDisappeared())
                                     mark = app.frame;
                                 return app.frame >= mark + 5;
                             },
                             [&] {
                                 app.capture = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_LT(app.frame, app.frameLimit) << "every step was reached";
        ASSERT_EQ(app.captured.size(), 3u);
        KeepPicture(app.captured[0], "TankScreenTankName.png");
        KeepPicture(app.captured[1], "TankScreenTankChooser.png");
        KeepPicture(app.captured[2], "TankScreenTankChooserHidden.png");
        EXPECT_EQ(entries, 2u) << "the own tank and the next one";
        // The plate's point is looked at three times, before, during and after. Out of 625 pixels
        // fewer than 10 may match while it is hidden and more than 300 must match while it is out.
        EXPECT_LT(PixelsAround(app.captured[0], FPoint(kChooserPlate), IsChooserPlate), 10) << "hidden at first";
        EXPECT_GT(PixelsAround(app.captured[1], FPoint(kChooserPlate), IsChooserPlate), 300) << "slid out";
        EXPECT_GT(PixelsAround(app.captured[1], FPoint(kSecondTankBuy), IsBuyOrange), 60) << "rank 1 can buy the second";
        EXPECT_LT(PixelsAround(app.captured[2], FPoint(kChooserPlate), IsChooserPlate), 10) << "slid back";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// The other games' offers: the free-coin button opens the coins offer, whose
// "Try" opens its link (in a recording "xdg-open") and pays 2000 coins once
// the popup has closed itself; the store's free-item offer, asked for by
// its request, gives a decoration that is placed from the design panel and
// stands in the tank in the next run.
namespace {

// A stand-in browser first on PATH that notes each address it is given.
void UseRecordingOpener(const TestSupport::TempDir& copy, TestSupport::ScopedEnvironment& environment)
{
    std::filesystem::create_directories(copy.File("bin"));
    // The script writes each argument in square brackets on a line of its own and appends it. Two
    // launches would leave two lines, which lets a test tell one launch from several.
    TestSupport::WriteExecutable(copy.File("bin/xdg-open"),
                                 "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" + copy.File("opened.txt") + "'\n");
    const char* path = std::getenv("PATH");
    // The folder goes in front, so the search finds this script before an installed one. The
    // caller owns the environment object and must keep it for the whole run; the fallback serves
    // when PATH is not set.
    environment.Set("PATH", copy.File("bin") + ":" + (path ? path : "/usr/bin:/bin"));
}

std::string OpenedLinks(const TestSupport::TempDir& copy)
{
    // A missing file means that no link has been opened yet and gives an empty string, so the
    // function can be asked repeatedly while waiting.
    return std::filesystem::exists(copy.File("opened.txt")) ? TestSupport::ReadWholeFile(copy.File("opened.txt"))
                                                            : std::string();
}

// The offer widget on its layer (named after it); null while not loaded.
OtherGamesPopupWidget* ShownOffer(const std::string& name)
{
    // Asks whether the layer is loaded before fetching it, which lets a condition call this from
    // the first frame on.
    Layer* layer = Core::guiManager.isLayerLoaded(name) ? Core::guiManager.getLayer(name) : nullptr;
    return layer ? dynamic_cast<OtherGamesPopupWidget*>(layer->getWidget(name)) : nullptr;
}

bool OfferFullyShown(const std::string& name)
{
    OtherGamesPopupWidget* offer = ShownOffer(name);
    // Being on the screen is not enough, since the popup is still growing then; a click is worth
    // making when the widget is active and at its full size.
    return Core::screen.IsLayerOnScreen(name) && offer && offer->IsActive() && offer->GetAppearance() >= 1.0f;
}

std::shared_ptr<FreeCoinButton> ShownFreeCoinButton()
{
    TankWidget* widget = ShownTankWidget();
    return widget ? std::dynamic_pointer_cast<FreeCoinButton>(widget->GetPanelHandle("freeCoinButton")) : nullptr;
}

}  // namespace

TEST(TankScreen, TheFreeCoinOffersTryOpensItsLinkOnceAndPaysTwoThousandCoins)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        TestSupport::ScopedEnvironment environment;
        UseRecordingOpener(copy, environment);
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStep;
        int mark = 0;
        IPoint buttonAt(-1, -1), tryAt(-1, -1);
        // Both start with the value that fails their check, so a step that was not reached can't
        // pass as a good result.
        bool inactiveAfterTry = false, buttonShownAfter = true;
        FedClick click;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 gameInfo.setLocalInt("Money", 3333);  // to find in the saved file
                                 gameInfo.setLocalInt("BannerTimeInitiator", 1);
                                 gameInfo.setLocalString("CurrentFreeCoinLink", "BannerLink3");
                                 gameInfo.setLocalFloat("BannerLink3", -1.0f);
                                 ShownTankWidget()->AcceptMessage(Message("ShowFreeCoinButton"));
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; }, [&] {
                                 const auto button = ShownFreeCoinButton();
                                 ASSERT_NE(button, nullptr);
                                 // Finds the button by asking it which points it answers to and
                                 // taking the middle of them, so no constant has to follow the
                                 // layout. A negative x means that no point was hit.
                                 buttonAt = MiddleOfHits([&button](const IPoint& p) { return button->HitTest(p); });
                                 ASSERT_GE(buttonAt.x, 0);
                                 app.capture = true;
                                 click.at = buttonAt;
                                 click.frame = app.frame + 1;
                             }});
        // The click has to stand first. The offer appears because of the click, so with the two
        // turned around the second part would be skipped forever and the button would not be
        // pressed.
        app.steps.push_back({[&] { return click.Step(app.frame) && OfferFullyShown("OtherGamesPopupWidget"); },
                             [&] {
                                 app.capture = true;
                                 tryAt = PopupButtonPointIn(ShownOffer("OtherGamesPopupWidget"), "OtherGamesPopupTry");
                                 ASSERT_GE(tryAt.x, 0);
                                 click.at = tryAt;
                                 click.frame = app.frame + 1;
                             }});
        // The second press finds the button inactive.
        app.steps.push_back({[&] { return click.Step(app.frame); }, [&] {
                                 // The last popup of the group is the top one. Its "Try" button
                                 // must have become inactive from the first press, before the
                                 // second press is fed below.
                                 const Popup* top = ShownOffer("OtherGamesPopupWidget")->GetPopups().back().get();
                                 for (const auto& button : top->GetButtons())
                                     inactiveAfterTry |= button->GetName() == "OtherGamesPopupTry" && button->IsInactive();
                                 // Only the frame is renewed, so the second press goes to the same
                                 // point as the first.
                                 click.frame = app.frame + 1;
                             }});
        // Nothing in the script closes the popup: the step waits for it to go by itself and for
        // the tank to be in front again.
        app.steps.push_back({[&] {
                                 return click.Step(app.frame) && !Core::screen.IsLayerOnScreen("OtherGamesPopupWidget") &&
                                        OnTankScreen();
                             },
                             [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; }, [&] {
                                 app.capture = true;
                                 buttonShownAfter = ShownFreeCoinButton() && ShownFreeCoinButton()->IsShown();
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 3u);
        KeepPicture(app.captured[1], "TankScreenOtherGamesPopup.png");
        KeepPicture(app.captured[2], "TankScreenOtherGamesPaid.png");
        EXPECT_TRUE(inactiveAfterTry);
        EXPECT_FALSE(buttonShownAfter) << "the offer is over";
        // The opener is a process of its own and may write its file after the game has ended, so
        // the test waits up to five seconds for it.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return !OpenedLinks(copy).empty(); }, 5000));
        // The whole content is compared, which catches a wrong link as well as a second launch by
        // the second press.
        EXPECT_EQ(OpenedLinks(copy), "[https://example.invalid/offer1]\n") << "one launch";
        // The banner (its orange fish among the blues) shows over the water while the popup is open.
        const IPoint fish(312 + 80 + 40, 234 + 140 + 40);
        EXPECT_GT(ChangedAround(app.captured[0], app.captured[1], fish), 200) << "the banner";
        EXPECT_LT(ChangedAround(app.captured[0], app.captured[2], IPoint(512, 384)), 200) << "the popup has gone";
        const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
        // The quotes make it the full attribute value, so an amount such as 15333 would not match.
        EXPECT_NE(saved.find("\"5333\""), std::string::npos) << "3333 + 2000 coins saved";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

TEST(TankScreen, TheFreeItemOfferedByTheStoreIsPlacedFromDesignModeAndKeptInTheTank)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const TestSupport::SharedTempDir kept;
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);

    RunOnCopy(copy, [&] {
        TestSupport::ScopedEnvironment environment;
        UseRecordingOpener(copy, environment);
        bool placed = false;
        {
            DrivenGameApplication app(30 * 60);
            app.fixedStep = kStep;
            int mark = 0;
            FedClick click;
            FedDrag drag;
            OpenAquarium(app, copy, true);
            // The store's request, as the store hands it to the tank screen's script.
            app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                     Core::LuaDoString(
                                         "local offer = Message('FreeItemPopupWidget', 'Init')\n"
                                         "local v = offer:getVariables()\n"
                                         "v:setString('name', 'FreeItemPopup')\n"
                                         "v:setString('callingLayerName', 'TankLayer')\n"
                                         "v:setString('callingWidgetName', 'TankWidget')\n"
                                         "v:setString('item_name', 'Farm_Mill')\n"
                                         "v:setString('item_type', 'beauty')\n"
                                         "v:setString('link', 'FreeMillOffer')\n"
                                         "TankWidgetFunc(offer)");
                                 }});
            app.steps.push_back({[] { return OfferFullyShown("FreeItemPopupWidget"); }, [&] {
                                     app.capture = true;
                                     click.at = PopupButtonPointIn(ShownOffer("FreeItemPopupWidget"), "FreeItemPopupTry");
                                     ASSERT_GE(click.at.x, 0);
                                     click.frame = app.frame + 1;
                                 }});
            // The settling condition is built anew on each frame and still counts correctly,
            // because its state is in mark and not in the condition itself. It is asked only after
            // the click has been fed.
            app.steps.push_back({[&] { return click.Step(app.frame) && SettledIn(app, mark, "Design")(); }, [&] {
                                     DesignPanel* panel = ShownDesignPanel();
                                     ASSERT_NE(panel, nullptr);
                                     drag.from = IPoint(-1, -1);
                                     // The stacks are gone through until the first missing one.
                                     // Their order is not relied on: the mill is found by its id,
                                     // and the start value of -1 shows if it is not among them.
                                     for (int i = 0; panel->GetStackHead(i); ++i)
                                         if (panel->GetStackHead(i)->decoration->GetId() == "Farm_Mill")
                                             drag.from = panel->GetStackHead(i)->position.ToIPoint();
                                     ASSERT_GE(drag.from.x, 0);
                                     app.capture = true;
                                     // The distance is worked out so that the drag ends at (380,
                                     // 300) wherever the stack stands: from (900, 100) it would be
                                     // (-520, 200).
                                     drag.by = IPoint(380 - drag.from.x, 300 - drag.from.y);
                                     drag.frame = app.frame + 1;
                                 }});
            app.steps.push_back({[&] { return drag.Step(app.frame); }, [&] {
                                     app.capture = true;
                                     BeautyMover* mill = ShownDecoration("Farm_Mill");
                                     placed = mill && !mill->IsFlat() && mill->GetMode() != BeautyMover::kDragging;
                                     QuitFromTank();
                                 }});
            app.Start(false);
            app.MainLoop();
            app.Shutdown();
            ASSERT_EQ(app.captured.size(), 3u);
            KeepPicture(app.captured[0], "TankScreenFreeItemPopup.png");
            KeepPicture(app.captured[2], "TankScreenFreeItemPlaced.png");
        }
        EXPECT_TRUE(placed) << "the mill stands in the tank";
        EXPECT_EQ(OpenedLinks(copy), "[https://example.invalid/offer3]\n");
        EXPECT_TRUE(gameInfo.getLocalBool("FreeItemIsGetFarm_Mill", false));
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
        // After the inner block, where the application has been shut down, so the kept folder
        // holds the final state.
        std::filesystem::copy(copy.File("home"), kept.File("home"), std::filesystem::copy_options::recursive);
    });

    LookAtTheTankInTheNextRun(source, kept, [] { EXPECT_NE(ShownDecoration("Farm_Mill"), nullptr); });
}

namespace {

// The trophies button of the HUD (Panels.xml "trophies2"); the trophies
// popup is centred: its page window spans (140, 44) to (883, 643), its
// "Statistics" button stands at (669, 657) and its Ok at (840, 714).
const IPoint kTrophiesHudButton(150, 730);
const IPoint kTrophiesStatisticsButton(669, 657);
const IPoint kTrophiesOk(840, 714);
const IRect kTrophiesPage(140, 44, 743, 599);
// The centred screensaver options popup's Preview and Ok buttons.
const IPoint kScreensaverPreviewButton(552, 259);
const IPoint kScreensaverOk(692, 259);

// A popup layer on the screen whose widget has stopped growing.
std::function<bool()> PopupShown(const char* layer, const char* widget, int& since, DrivenGameApplication& app)
{
    // The frame counter and the application are captured by reference, as the caller goes on using
    // the counter; they have to outlive the step. The two names are kept as plain pointers, which
    // suits the string literals passed here.
    return [layer, widget, &since, &app] {
        const PopupGroupWidget* popup =
            Core::screen.IsLayerOnScreen(layer)
                ? dynamic_cast<PopupGroupWidget*>(Core::guiManager.getLayer(layer)->getWidget(widget))
                : nullptr;
        // As long as the popup is missing, inactive or still growing, the counter is pushed on, so
        // the ten frames below are counted from when it is ready.
        if (!popup || !popup->IsActive() || popup->GetAppearance() < 1.0f) {
            since = app.frame;
            return false;
        }
        return app.frame >= since + 10;
    };
}

// The tank screen's trophies button opens the trophies popup on its
// achievements page; a click on "Statistics" shows the other page in the
// window; its Ok closes it and the HUD comes back. The screensaver options, asked for as the menu's
// screensaver button asks, preview the first tank as the screensaver (a
// click ends the preview) and store the choice with their Ok in the
// per-user "GameInfo.xml".
TEST(TankScreen, TheTrophiesPopupChangesItsPageAndTheScreensaverOptionsStoreTheirChoice)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        TestSupport::ScopedEnvironment configuration;
        // The configuration folder is moved into the copy as well, so that what the screensaver
        // options store there does not reach the user's own settings.
        configuration.Set("XDG_CONFIG_HOME", copy.File("config"));
        DrivenGameApplication app(30 * 90);
        app.fixedStep = kStep;
        int mark = 0;
        int since = 0;
        bool previewShown = false, hudBack = false;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [] {
                                 gameInfo.IncreaseStat("ChipType3", 5);  // the favourite chip's flare shows
                                 gameInfo.IncreaseStat("TotalGameTime", 90061);
                                 Click(kTrophiesHudButton);
                             }});
        app.steps.push_back({PopupShown("TrophiesPopupLayer", "TrophiesPopupWidget", since, app), [&] {
                                 app.capture = true;
                                 Click(kTrophiesStatisticsButton);
                             }});
        // The counter still holds the last frame before the popup was ready. The click on
        // "Statistics" came about ten frames after it, so the page has some 20 frames to change.
        app.steps.push_back({[&] { return app.frame >= since + 30; },
                             [&] {
                                 app.capture = true;
                                 Click(kTrophiesOk);
                             }});
        // The HUD that the trophies button hid comes back once the popup has gone.
        app.steps.push_back({[&] {
                                 // Counts two seconds from the last frame with the popup on the
                                 // screen, and then looks once whether the HUD has come back.
                                 if (Core::screen.IsLayerOnScreen("TrophiesPopupLayer"))
                                     since = app.frame;
                                 return app.frame >= since + 60;
                             },
                             [&] {
                                 hudBack = StateShown("Tank");
                                 Message request("ScreensaverOptionsLayer", "Init");
                                 request.getVariables().setString("name", "SSOptionsPopup");
                                 request.getVariables().setString("callingLayerName", "TankLayer");
                                 request.getVariables().setString("callingWidgetName", "TankWidget");
                                 Core::messageManager.putMessage(request);
                             }});
        app.steps.push_back({PopupShown("ScreensaverOptionsLayer", "ScreensaverOptionsWidget", since, app), [&] {
                                 app.capture = true;
                                 Click(kScreensaverPreviewButton);
                             }});
        app.steps.push_back({[&] {
                                 // Here the counter is pushed on while the preview is missing, so
                                 // the picture shows a preview that has run for two seconds.
                                 if (!Core::screen.IsLayerOnScreen("ScreensaverLayer"))
                                     since = app.frame;
                                 return app.frame >= since + 60;
                             },
                             [&] {
                                 previewShown = true;
                                 app.capture = true;
                                 Click(IPoint(512, 500));
                             }});
        app.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("ScreensaverLayer"); },
                             [] { Click(kScreensaverOk); }});
        app.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("ScreensaverOptionsLayer"); },
                             [] { QuitFromTank(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 4u);
        KeepPicture(app.captured[0], "TrophiesAchievements.png");
        KeepPicture(app.captured[1], "TrophiesStatistics.png");
        KeepPicture(app.captured[2], "ScreensaverOptions.png");
        KeepPicture(app.captured[3], "ScreensaverPreview.png");
        // The page window has 743 * 599 = 445057 pixels. Twenty thousand is far more than a
        // pressed button or a moving flare would change.
        EXPECT_GT(DifferingIn(app.captured[0], app.captured[1], kTrophiesPage), 20000)
            << "the statistics page replaces the achievements in the window";
        EXPECT_TRUE(hudBack) << "the HUD is back two seconds after the trophies closed";
        EXPECT_TRUE(previewShown);
        const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
        // Looks for the element that holds the choice; the space keeps longer element names out.
        // The searches below start from here, so that an equal attribute earlier in the file is
        // not taken for it.
        const std::size_t choice = saved.find("<Screensaver ");
        ASSERT_NE(choice, std::string::npos);
        EXPECT_NE(saved.find("id=\"1\"", choice), std::string::npos) << saved.substr(choice, 80);
        // An empty player name would mean that the choice was stored without saying whose tank to
        // show.
        EXPECT_EQ(saved.find("player=\"\"", choice), std::string::npos) << saved.substr(choice, 80);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
