// End-to-end check of a sample level played to its end: the game's
// application runs on a copy of data/ in a test process of its own, with a
// new player and fixed frame steps. Only mouse input fed through the window's
// messages plays: the main menu's Play button, a drag of the hint move's chip
// onto its partner each turn, a press on every tutorial panel at rest, and
// the statistics panel's OK, which returns to the tank with the record moved
// on to the next level; one press on the tank's Play then opens it.

#include "common/UserDataFolder.h"
#include "core/math/Random.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TankScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSeed = 6;

IPoint RectCentre(const IRect& rect)
{
    return IPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

TEST(Match3WinLevelScreen, MouseInputAloneWinsTheFirstLevelAndItsStatisticsGoOnToTheNext)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        // The level's three minutes and the panels around them.
        DrivenGameApplication app(30 * 240);
        app.fixedStep = 1.0f / 30.0f;
        BoardPlayer player;
        bool statisticsSeen = false;
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&] {
                                 UserDataFolder = copy.File("home") + "/";
                                 std::filesystem::create_directories(UserDataFolder);
                                 InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                                 gameInfo.Load();
                                 // The same board and the same draws every run: with this
                                 // seed the hint moves win the level in six moves.
                                 Core::SeedRand(kSeed);
                                 GUI::Widget* play = Core::guiManager.getLayer("MainMenu")->getWidget("Play");
                                 Click(RectCentre(play->clientRect));
                             }});
        // The level is played until its statistics panel takes the mouse,
        // whose OK is then clicked.
        WinLevelAndPressStatisticsOk(app, copy, player, statisticsSeen);
        // Back in the tank, its Play is pressed once, as soon as it looks
        // pressable, whatever coins are falling and whatever the tutorial
        // shows; the next level must open within ten seconds.
        TankPlayPress press;
        PressTheTanksPlayOnce(app, press);
        bool nextLevelShown = false;
        app.steps.push_back({[&] {
                                 nextLevelShown = !Core::screen.IsLocked() &&
                                                  Core::screen.GetMainLayerName() == "RifGameFieldLayer" &&
                                                  ScreenField()->levelId == "st002" && !ScreenField()->statistics;
                                 return nextLevelShown || app.frame > press.frame + 30 * 10;
                             },
                             [&] { app.Stop(); }});
        // Open water right of the board, left of the timer.
        player.quietPoint = IPoint(830, 560);
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_GT(player.moves, 0);
        EXPECT_TRUE(statisticsSeen) << player.moves << " moves; " << player.panelsClosed << " tutorial panels";
        SCOPED_TRACE("Play pressed with the tutorial's step \"" + press.step + "\" in state " +
                     std::to_string(press.tutorialState) + ", " + std::to_string(press.coins) + " coins in the tank");
        EXPECT_EQ(press.heldFramesLookingPressable, 0);
        EXPECT_TRUE(nextLevelShown) << "one press on the tank's Play opens the next level";
        EXPECT_NE(LoggedLines(copy, {"Load level st001"}), "");
        EXPECT_NE(LoggedLines(copy, {"Load level st002"}), "");
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "Resource not found", "Bind Error"}), "");
    });
}

}  // namespace
