// The sponge on the running tank screen: a new player's tank is dirty, the
// sponge taken from its button wipes every blot off the glass, and the
// saved player keeps the clean tank.
#include "common/UserDataFolder.h"
#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/SpongeRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "support/TextMatch.h"
#include "tankscreen/SpongePanel.h"
#include "tankscreen/TankWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Plays the running game through a list of steps, each a condition paired with an action, and
// judges the outcome after the application has shut down. The run goes from the main menu into a
// fresh aquarium, notes where the blots lie, drags the sponge until the wipe reports that it is
// done, and then stops the loop. Frame numbers, blot places and pictures are held in locals shared
// by the step lambdas, so later steps rely on what earlier ones stored. The tank is saved between
// the main loop and the shutdown, and the saved file is read last.
constexpr float kSpongeRunStep = 1.0f / 30.0f;

bool SpongeOnTankScreen()
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "TankLayer" &&
           TankWidget::currentWidgetState == "Tank";
}

// Takes the first pollution attribute after the start of tank 1 as text. A missing tank gives
// npos, from which the second search finds nothing either, so both cases return an empty string.
std::string SavedTankPollution(const TestSupport::TempDir& copy)
{
    const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
    const std::size_t tank = saved.find("<TankInfo id=\"1\"");
    const std::size_t at = saved.find("pollution=\"", tank);
    // The 11 skipped characters are those of pollution=" itself. For pollution="0.5" found at 0
    // the closing quote is at 14, and 14 - 11 - 0 leaves the 3 characters of the value.
    return at == std::string::npos ? std::string() : saved.substr(at + 11, saved.find('"', at + 11) - at - 11);
}

TEST(SpongeScreen, ANewPlayersDirtyTankIsWipedCleanWithTheSpongeAndSavedClean)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        std::vector<IRect> blotPlaces;
        SpongeWipe wipe;
        int frameSeen = 0;
        bool cleaned = false;
        std::vector<std::vector<std::uint32_t>> captured;
        {
            DrivenGameApplication app(30 * 90);
            app.fixedStep = kSpongeRunStep;
            app.steps.push_back(
                {[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                 [&copy] {
                     // The folder has to be set and created before the game info is installed and
                     // loaded from it. SavedTankPollution later reads GameInfo.xml from the same
                     // place.
                     UserDataFolder = copy.File("home") + "/";
                     std::filesystem::create_directories(UserDataFolder);
                     InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                     gameInfo.Load();
                     gameInfo.setGlobalBool("ShowPostEffect", false);
                     // Seeded before the aquarium is entered, so that random draws made from there
                     // on start from the same state in each run.
                     Core::SeedRand(8);
                     Core::LuaDoString("MainMenuHandler(Message(\"Aquarium\", \"press\"))");
                 }});
            // The sponge must exist as well as the screen, because the next step dereferences
            // ShownSponge() without a check.
            app.steps.push_back({[&] { return SpongeOnTankScreen() && ShownSponge(); },
                                 [&] { frameSeen = app.frame; }});
            app.steps.push_back({[&] { return app.frame >= frameSeen + 30; },
                                 [&] {
                                     // The places are copied now, since the wipe is meant to
                                     // remove the blots and the pictures are compared at these
                                     // places afterwards.
                                     for (const PollutionBlot& blot : ShownSponge()->GetBlots())
                                         blotPlaces.push_back(IRect(blot.Corner().x, blot.Corner().y, blot.width,
                                                                    blot.height));
                                     app.capture = true;
                                     wipe.Take();
                                 }});
            // One point of the drag a frame while the sponge is in the hand.
            app.steps.push_back({[&] {
                                     // The sponge in the hand.
                                     app.capture = app.capture || (wipe.taken && wipe.next == 12);
                                     // The condition itself moves the drag on: Step() runs each
                                     // time it is asked, and the action below waits until it
                                     // returns true.
                                     return wipe.Step();
                                 },
                                 [&] {
                                     cleaned = true;
                                     wipe.Release();
                                     frameSeen = app.frame;
                                 }});
            app.steps.push_back({[&] { return app.frame >= frameSeen + 10; },
                                 [&] {
                                     app.capture = true;
                                     app.Stop();
                                 }});
            app.Start(false);
            app.MainLoop();
            gameInfo.SaveTankInfo();
            app.Shutdown();
            // Copied out because the application is destroyed at the end of this block, before the
            // pictures are compared.
            captured = app.captured;
        }
        // Without any blot the comparison loop below would check nothing and still pass, so an
        // empty list ends the test here.
        ASSERT_FALSE(blotPlaces.empty()) << "a new player's tank is dirty";
        EXPECT_TRUE(wipe.taken);
        ASSERT_TRUE(cleaned) << "drag points used: " << wipe.next;
        ASSERT_GE(captured.size(), 3u);
        KeepPicture(captured[0], "SpongeDirtyTank.png");
        KeepPicture(captured[1], "SpongeInTheHand.png");
        KeepPicture(captured.back(), "SpongeCleanTank.png");
        // More than an eighth of each blot's box must differ between the dirty and the clean
        // picture: for a box of 64 by 64, more than 512 of 4096 pixels.
        for (const IRect& place : blotPlaces)
            EXPECT_GT(ChangedPixelsIn(captured[0], captured.back(), place), place.width * place.height / 8)
                << "the blot at " << place.x << ", " << place.y << " is gone";
        const std::string pollution = SavedTankPollution(copy);
        // std::stof throws on an empty string, so a missing value has to stop the test first.
        ASSERT_FALSE(pollution.empty());
        EXPECT_EQ(std::stof(pollution), 0.0f) << pollution;
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
