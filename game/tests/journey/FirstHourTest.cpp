// A new player's first hour, end to end: the game started by RunGame in a
// test process of its own, on a copy of data/ with a fresh per-user folder,
// at a fixed step, driven only by mouse and key input fed to its window. Each
// step waits until the control it needs is drawn and answers, the frame is
// read back and must not be blank; at the end the log must hold no fault.
#include "Journey.h"

#include "extras/ConceptArtWidget.h"
#include "fish/Fish.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "fixtures/ResourceFixture.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3MenuPanel.h"
#include "state/GameInfo.h"
#include "statistics/Statistics.h"
#include "store/BuyPopup.h"
#include "store/StoreWidget.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "tank/Tank.h"
#include "tankscreen/TankWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kNeonKind = 3;  // the cheapest fish's index in fishes.xml
// The extras screen's bubbles: each button's place is its bubble's centre
// (ExtrasLayer.xml).
const IPoint kConceptArtBubble(154, 394);
const IPoint kCreditsBubble(394, 464);
const IPoint kFishAtlasBubble(634, 394);
const IPoint kMoreGamesBubble(874, 464);
// Open water right of the board, left of the timer: the hand rests there.
const IPoint kBoardQuietPoint(830, 560);

std::string PlayerFolder(const TestSupport::SharedTempDir& copy)
{
    return copy.File("home/Tolmane/Quillar 3/");
}

int SavedMoney(const TestSupport::SharedTempDir& copy)
{
    return SavedMoneyIn(PlayerFolder(copy) + "GameInfo.xml");
}

// The hand plays the board until it has made that many moves and the board
// stands still again, no tutorial panel on it.
std::function<bool()> BoardInPlay(BoardPlayer& player, int moves)
{
    return [&player, moves] {
        RifGameFieldWidget* field = ScreenField();
        if (!field || !Settled(RifGameFieldWidget::kLayerName))
            return false;
        if (player.moves >= moves && player.waitFrames == 0 && field->boardIdle && !field->tutorial.IsShowing() &&
            field->endPhase == 0 && !field->IsLevelGoalReached())
            return true;
        player.Play(*field);
        return false;
    };
}

Fish* ShownNeon()
{
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (Fish* fish : tank->GetFishes())
            if (fish->GetIndex() == kNeonKind)
                return fish;
    return nullptr;
}

bool ExtrasSettled()
{
    return Settled("ExtrasLayer");
}

std::function<bool(IPoint&)> ConceptArtClose()
{
    return [](IPoint& point) {
        if (!Core::guiManager.isLayerLoaded("ConceptArtLayer"))
            return false;
        auto* art = dynamic_cast<ConceptArtWidget*>(
            Core::guiManager.getLayer("ConceptArtLayer")->getWidget("ConceptArtWidget"));
        if (!art)
            return false;
        const ConceptArtWidget::Button& close = art->GetCloseButton();
        const IPoint origin = art->position;
        point = MiddleOfHits([&close, origin](const IPoint& p) { return close.HitTest(p - origin); });
        return point.x >= 0;
    };
}

// The main menu's Extras, each of its four bubbles opened and left, and
// Escape back to the menu.
void VisitTheExtras(Journey& journey)
{
    journey.ClickOn("the main menu's Extras", MainMenuReady, WidgetOf("MainMenu", "Extras"));
    journey.ClickOn("the concept-art bubble", ExtrasSettled, At(kConceptArtBubble));
    journey.ClickOn("the concept art's close button", [] { return Settled("ConceptArtLayer"); }, ConceptArtClose());
    journey.ClickOn("the credits bubble", ExtrasSettled, At(kCreditsBubble));
    journey.Wait("the credits roll", 30);
    journey.ClickOn("a click closes the credits", [] { return Settled("CreditsLayer"); }, At(IPoint(512, 384)));
    journey.ClickOn("the fish-atlas bubble", ExtrasSettled, At(kFishAtlasBubble));
    journey.Then("Escape leaves the fish atlas", [] { return Settled("FishAtlasLayer"); }, PressEscape);
    journey.ClickOn("the more-games bubble", ExtrasSettled, At(kMoreGamesBubble));
    journey.Then("Escape leaves the more games", [] { return Settled("MoreGamesLayer"); }, PressEscape);
    journey.Then("Escape leaves the extras", ExtrasSettled, PressEscape);
    journey.Then("back in the main menu", MainMenuReady);
}

// The in-level menu's Restart plays the level again from
// its start, and the restarted level does not end as won by itself.
void RestartDoesNotWinTheLevel(Journey& journey, BoardPlayer& player, DrivenGameApplication& app)
{
    journey.ClickOn("the board's menu button before a restart", BoardInPlay(player, 3),
                    PanelButtonTarget<Match3MenuPanel>());
    journey.ClickOn("the in-level menu's Restart", InLevelMenuOpen, InLevelMenuButton("Restart"));
    auto since = std::make_shared<int>(-1);
    journey.Then("the restarted level stands unwon for three seconds", [&app, since] {
        RifGameFieldWidget* field = ScreenField();
        const bool standing = field && Settled(RifGameFieldWidget::kLayerName) && field->fieldShown;
        EXPECT_TRUE(!field || (!field->statistics && !field->IsLevelGoalReached())) << "the restarted level is won";
        if (!standing || *since < 0)
            *since = standing ? app.frame : -1;
        return standing && app.frame >= *since + 90;
    });
}

// The trophies popup, opened from the HUD and closed by its
// Ok, gives the HUD back.
void TrophiesGiveTheHudBack(Journey& journey, DrivenGameApplication& app)
{
    journey.ClickOn("the HUD's trophies button", HandInTheTank(app, [] { return TankInState("Tank"); }),
                    HudButton("TrophiesPanel2"));
    journey.ClickOn(
        "the trophies' Ok",
        [] { return OpenPopupButton("TrophiesPopupLayer", "TrophiesPopupWidget", "TrophiesPopupOk") != nullptr; },
        OpenPopupButtonTarget("TrophiesPopupLayer", "TrophiesPopupWidget", "TrophiesPopupOk"));
    journey.Then("the HUD is back after the trophies", [] {
        IPoint store;
        return !Core::screen.IsLayerOnScreen("TrophiesPopupLayer") && HudButton("StorePanel")(store);
    });
}

// From the tank, by its HUD's menu and the exit question, as a player quits.
void QuitFromTheTank(Journey& journey, DrivenGameApplication& app)
{
    journey.ClickOn("the HUD's menu button", HandInTheTank(app, [] { return TankInState("Tank"); }),
                    HudButton("MainMenuPanel"));
    journey.ClickOn("the menu's exit", [] { return TankInState("MainMenu"); }, HudButton("ExitPanel"));
    journey.ClickOn(
        "the exit question's Ok",
        [] { return PopupFullyShown("PopupGroupLayer", "PopupGroupWidget"); },
        [](IPoint& point) {
            point = PopupButtonPointIn(ShownPopupGroup("PopupGroupLayer", "PopupGroupWidget"), "SSExitPopupOk");
            return point.x >= 0;
        });
}

// What the journey saw, for the checks after the run.
struct FirstRun {
    int moneyAfterLevel = -1;
    int moneyAtQuit = -1;
    int boardMoves = 0;
    bool neonBought = false;
};

}  // namespace

// Match-3 mode from the first start: splashes, the load screen, the main
// menu, Play, the first level won by a hand that reads the board, the
// statistics, the tank with its coins, the store and a bought fish, the quit
// by the HUD's menu; then the game started again shows the money and the fish.
TEST(FirstHour, Match3FirstLevelTankStoreQuitAndRestart)
{
    TestSupport::SharedTempDir copy;
    if (copy.IsOwner())
        std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    TestSupport::InFreshProcess(
        copy.Path(),
        [&] {
            TestSupport::ScopedEnvironment environment;
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            FirstRun seen;
            BoardPlayer player;
            player.quietPoint = kBoardQuietPoint;
            player.seeksPaint = true;
            int mark = 0;
            bool ended = false;
            const std::shared_ptr<Journey> journey = RunJourney(
                {"quillar3"},
                [&](Journey& journey, DrivenGameApplication& app) {
                    ReachMainMenu(journey);
                    VisitTheExtras(journey);
                    journey.ClickOn("Play", MainMenuReady, WidgetOf("MainMenu", "Play"));
                    journey.ClickOn("the board's menu button", BoardInPlay(player, 1),
                                    PanelButtonTarget<Match3MenuPanel>());
                    journey.ClickOn("the in-level menu's Continue", InLevelMenuOpen, InLevelMenuButton("Ok"));
                    journey.Then("Escape over the board", BoardInPlay(player, 2), PressEscape);
                    journey.ClickOn("the in-level menu's Continue after Escape", InLevelMenuOpen, InLevelMenuButton("Ok"));
                    RestartDoesNotWinTheLevel(journey, player, app);
                    journey.Keep("Statistics.png", [&player] {
                        RifGameFieldWidget* field = ScreenField();
                        if (!field || !Settled("RifGameFieldLayer"))
                            return false;
                        if (field->statistics)
                            return field->statistics->ButtonsLive();
                        player.Play(*field);
                        return false;
                    });
                    journey.ClickOn("the statistics' OK", [] { return true; }, [](IPoint& point) {
                        point = StatisticsOkCentre(TestSupport::ReadWholeFile("Match3Description.xml"),
                                                   *ScreenField()->statistics);
                        return true;
                    });
                    journey.Then("the tank after the level", [] { return TankInState("Tank"); },
                                 [&seen] { seen.moneyAfterLevel = gameInfo.getLocalInt("Money", -1); });
                    journey.Keep("Tank.png", [&app, settled = SettledIn(app, mark, "Tank")] {
                        PostMouseMove(WaitingHand(app.frame));
                        return settled() && CoinsInTheTank() == 0;
                    });
                    TrophiesGiveTheHudBack(journey, app);
                    journey.ClickOn("the HUD's store button", HandInTheTank(app, [] { return TankInState("Tank"); }),
                                    HudButton("StorePanel"));
                    journey.Keep("Store.png", StoreAtRest);
                    journey.ClickOn("the neon's tile", StoreAtRest, At(kStoreNeonTile));
                    journey.ClickOn("the neon's Buy", [] { return ShownBuyPopup("Fish", Bookmark::BuyPopup::kShown); },
                                    At(kBuyPopupBuyButton));
                    journey.Then("the neon swims in the tank",
                                 [] { return ShownTankWidget() && !ShownTankWidget()->IsStoreOpened() && ShownNeon(); },
                                 [&seen] {
                                     seen.neonBought = true;
                                     seen.moneyAtQuit = gameInfo.getLocalInt("Money", -1);
                                 });
                    QuitFromTheTank(journey, app);
                },
                ended);
            ASSERT_NE(journey, nullptr);
            EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
            EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
            EXPECT_GT(player.moves, 0) << "the board was played";
            EXPECT_GT(seen.moneyAfterLevel, 300) << "the won level's money is paid";
            EXPECT_TRUE(seen.neonBought);
            EXPECT_EQ(SavedMoney(copy), seen.moneyAtQuit);
            EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(PlayerFolder(copy) + "log.htm")), "");
        },
        TestSupport::FolderAfterRun::Keep);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        const int savedMoney = SavedMoney(copy);
        int moneyShown = -1, mark = 0;
        bool neonBack = false, ended = false;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3"},
            [&](Journey& journey, DrivenGameApplication& app) {
                ReachMainMenu(journey);
                journey.ClickOn("Aquarium", MainMenuReady, WidgetOf("MainMenu", "Aquarium"));
                journey.Keep("TankRestarted.png", SettledIn(app, mark, "Tank"), [&] {
                    moneyShown = gameInfo.getLocalInt("Money", -1);
                    neonBack = ShownNeon() != nullptr;
                });
                QuitFromTheTank(journey, app);
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_EQ(moneyShown, savedMoney) << "the money is as it was left";
        EXPECT_TRUE(neonBack) << "the bought neon is back";
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(PlayerFolder(copy) + "log.htm")), "");
    });
}

// The screensaver starts on its own (no splashes, the player's tank) and a
// jerk of the mouse ends it.
TEST(FirstHour, TheScreensaverShowsTheTankAndAMouseMoveEndsIt)
{
    TestSupport::TempDir copy;
    TestSupport::InFreshProcess(copy.Path(), [&] {
        std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3", "-screensaver"},
            [](Journey& journey, DrivenGameApplication&) {
                journey.Then("the screensaver", [] { return Settled("ScreensaverLayer"); });
                journey.Wait("the screensaver's opening zoom", 60);
                journey.Keep("Screensaver.png", [] { return true; }, [] { PostMouseMove(IPoint(400, 300)); });
                journey.Then("a jerk of the mouse", [] { return true; }, [] { PostMouseMove(IPoint(690, 300)); });
                journey.Then("the screensaver outlived the mouse", [] { return false; });
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_EQ(journey->reached, "a jerk of the mouse") << "the screensaver ends at the jerk";
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"))), "");
    });
}
