// A new player's first hour, end to end: the game started by RunGame in a
// test process of its own, on a copy of data/ with a fresh per-user folder,
// at a fixed step, driven only by mouse and key input fed to its window. Each
// step waits until the control it needs is drawn and answers, the frame is
// read back and must not be blank; at the end the log must hold no fault.
#include "Journey.h"
#include "ExtrasSteps.h"
#include "TankSteps.h"

#include "fish/Fish.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/ChangePlayerRun.h"
#include "fixtures/PopupRun.h"
#include "fixtures/ReadOnlyFolder.h"
#include "fixtures/ResourceFixture.h"
#include "fixtures/SpongeRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3MenuPanel.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "state/GameInfo.h"
#include "statistics/Statistics.h"
#include "store/BuyPopup.h"
#include "store/StoreWidget.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "tank/Tank.h"
#include "tank/TankTutorial.h"
#include "tankscreen/SpongePanel.h"
#include "tankscreen/TankWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kNeonKind = 3;  // the cheapest fish's index in fishes.xml
constexpr int kFirstPlantPrice = 40;  // "plant0", the store's first plant
constexpr int kColumnsPrice = 300;    // the first background's "Columns" upgrade
// Open water right of the board, left of the timer: the hand rests there.
const IPoint kBoardQuietPoint(830, 560);

std::string PlayerFolder(const TestSupport::SharedTempDir& copy)
{
    return copy.File("home/Tolmane/Quillar 3/");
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

// The level on screen stands unwon for three seconds: no statistics, its
// goal not reached.
void LevelStandsUnwon(Journey& journey, DrivenGameApplication& app, const std::string& name,
                      std::function<void()> act = [] {})
{
    auto since = std::make_shared<int>(-1);
    journey.Then(name, [&app, since, name] {
        RifGameFieldWidget* field = ScreenField();
        const bool standing = field && Settled(RifGameFieldWidget::kLayerName) && field->fieldShown;
        EXPECT_TRUE(!field || (!field->statistics && !field->IsLevelGoalReached())) << name << ": the level is won";
        if (!standing || *since < 0)
            *since = standing ? app.frame : -1;
        return standing && app.frame >= *since + 90;
    }, std::move(act));
}

// The in-level menu's Restart plays the level again from its start, and the
// restarted level does not end as won by itself.
void RestartDoesNotWinTheLevel(Journey& journey, BoardPlayer& player, DrivenGameApplication& app)
{
    journey.ClickOn("the board's menu button before a restart", BoardInPlay(player, 3),
                    PanelButtonTarget<Match3MenuPanel>());
    journey.ClickOn("the in-level menu's Restart", InLevelMenuOpen, InLevelMenuButton("Restart"));
    LevelStandsUnwon(journey, app, "the restarted level stands unwon for three seconds");
}

// The level runs out of time while the hand rests, on the engine's longest
// step (0.1 s), clicking away only the tutorial panels that stop the clock
// (the timer's hint, a new bonus chip's); the lose popup's Restart plays it
// again, unwon.
void LoseTheLevelAndRestart(Journey& journey, BoardPlayer& player, DrivenGameApplication& app)
{
    journey.Then("the hand rests until the time runs out", [] { return true; }, [&app] { app.fixedStep = 0.1f; });
    journey.ClickOn(
        "the lose popup's Restart",
        [&app, &player] {
            if (RifGameFieldWidget* field = ScreenField())
                player.CloseTutorialPanel(*field);
            const bool asked = OpenPopupButton("LoseLifePopupLayer", "LoseLifePopupWidget", "LoseLifePopupRestart");
            if (asked)
                app.fixedStep = kJourneyStep;
            return asked;
        },
        OpenPopupButtonTarget("LoseLifePopupLayer", "LoseLifePopupWidget", "LoseLifePopupRestart"));
    LevelStandsUnwon(journey, app, "the level restarted after the time-out stands unwon");
}

// A popup of the tank screen, opened by a HUD panel's button in the widget
// state and closed by its own button, gives that state's HUD back: the
// panel answers its hit test again.
struct HudPopup {
    const char* name;
    const char* state;
    const char* panel;
    const char* layer;
    const char* widget;
    const char* closeButton;
};

// The HUD's popups, each closed by its own button.
const HudPopup kHudPopups[] = {
    {"trophies", "Tank", "TrophiesPanel2", "TrophiesPopupLayer", "TrophiesPopupWidget", "TrophiesPopupOk"},
    {"options", "MainMenu", "OptionsPanel", "OptionsPopupLayer", "OptionsPopupWidget", "OptionsPopupOk"},
    {"fish atlas", "MainMenu", "FishAtlasPanel", "FishAtlasPopupLayer", "FishAtlasPopupWidget", "FishAtlasPopupCancle"},
};

void OpenAndCloseFromTheHud(Journey& journey, DrivenGameApplication& app, const HudPopup& popup)
{
    const std::string name = popup.name;
    journey.ClickOn("the HUD's " + name + " button", HandInTheTank(app, [popup] { return TankSettledIn(popup.state); }),
                    HudButton(popup.panel));
    journey.ClickOn(
        "the " + name + " closed by " + popup.closeButton,
        [popup] { return OpenPopupButton(popup.layer, popup.widget, popup.closeButton) != nullptr; },
        OpenPopupButtonTarget(popup.layer, popup.widget, popup.closeButton));
    journey.Then("the HUD answers after the " + name, [popup] {
        IPoint again;
        return !Core::screen.IsLayerOnScreen(popup.layer) && TankInState(popup.state) && HudButton(popup.panel)(again);
    });
}

// The bonus levels' screen, by the HUD's bubble and its back button.
void VisitTheBonusLevels(Journey& journey, DrivenGameApplication& app)
{
    // The bonus-levels bubble is made as the screensaver panel.
    journey.ClickOn("the HUD's bonus levels", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("ScrensaverPanel"));
    journey.ClickOn("the bonus levels' back button", [] { return Settled("BonusesLayer"); },
                    WidgetOf("BonusesLayer", "BonusesBack"));
    journey.Then("the HUD answers after the bonus levels", [] {
        IPoint store;
        return TankInState("Tank") && HudButton("StorePanel")(store);
    });
}

// F1 in the tank shows the help sheet; a click takes it away.
void ReadTheHelp(Journey& journey, DrivenGameApplication& app)
{
    journey.Then("F1 in the tank", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                 [] { Platform::PostMessage({Platform::WM_KEYDOWN, Platform::VK_F1, 0}); });
    journey.ClickOn("a click closes the help", [] { return Settled("HelpLayer"); }, At(IPoint(512, 384)));
    journey.Then("the HUD answers after the help", [] {
        IPoint store;
        return !Core::screen.IsLayerOnScreen("HelpLayer") && TankInState("Tank") && HudButton("StorePanel")(store);
    });
}

// The food jar from the HUD, and presses in the water until a fish has eaten.
void FeedTheFish(Journey& journey, DrivenGameApplication& app)
{
    auto feeding = std::make_shared<FedFeeding>();
    journey.ClickOn("the HUD's food jar", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("FoodPanel"));
    journey.Then("food in the water until a fish eats", [] { return true; },
                 [&app, feeding] { *feeding = FedFeeding{MostSatiety(), app.frame}; });
    journey.Then("a fish has eaten", [&app, feeding] { return feeding->Step(app.frame); });
}

// The sponge from the HUD over a blot, when the tank has one, then the
// plain hand taken again.
void SpongeABlot(Journey& journey, DrivenGameApplication& app, std::size_t& blotsBefore, std::size_t& blotsAfter)
{
    auto wipe = std::make_shared<SpongeWipe>();
    journey.Then("the sponge is taken", HandInTheTank(app, [] { return TankSettledIn("Tank") && ShownSponge(); }),
                 [&blotsBefore, wipe] {
                     blotsBefore = ShownSponge()->GetBlots().size();
                     if (blotsBefore > 0)
                         wipe->Take();
                 });
    journey.Then("a blot is wiped",
                 [&blotsBefore, wipe] { return blotsBefore == 0 || wipe->Step(blotsBefore - 1); },
                 [&blotsBefore, &blotsAfter, wipe] {
                     if (blotsBefore > 0)
                         wipe->Release();
                     blotsAfter = ShownSponge()->GetBlots().size();
                 });
    journey.ClickOn("the hand puts the sponge back", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                    HudButton("CursorPanel"));
}

// What the journey saw, for the checks after the run.
struct FirstRun {
    int moneyAfterLevel = -1;
    int moneyCollected = -1;
    bool neonBought = false;
    bool fed = false;
    std::size_t blotsBefore = 0, blotsAfter = 0;
    PlantSeen plant;
    UpgradeSeen upgrade;
    TankAsLeft firstBeforeBob, firstAfterBob;
    TankAsLeft atQuit;
    std::string playerAtQuit;
};

// From the tank's menu state, by the exit question, as a player quits.
void QuitFromTheMenu(Journey& journey)
{
    journey.ClickOn("the menu's exit", [] { return TankInState("MainMenu"); }, HudButton("ExitPanel"));
    journey.ClickOn(
        "the exit question's Ok",
        [] { return PopupFullyShown("PopupGroupLayer", "PopupGroupWidget"); },
        [](IPoint& point) {
            point = PopupButtonPointIn(ShownPopupGroup("PopupGroupLayer", "PopupGroupWidget"), "SSExitPopupOk");
            return point.x >= 0;
        });
}

// From the start to the first level won: the main menu's Play, the level
// played by the hand that reads the board until its statistics answer
// (`firstLevel` names it, `onWon` runs then), and the statistics' OK.
void WinTheFirstLevel(Journey& journey, BoardPlayer& player, std::string& firstLevel,
                      std::function<void()> onWon = [] {})
{
    player.quietPoint = kBoardQuietPoint;
    player.seeksPaint = true;
    ReachMainMenu(journey);
    journey.ClickOn("Play", MainMenuReady, WidgetOf("MainMenu", "Play"));
    journey.Then(
        "the statistics of the level won",
        [&player, &firstLevel] {
            RifGameFieldWidget* field = ScreenField();
            if (!field || !Settled("RifGameFieldLayer"))
                return false;
            firstLevel = field->levelId;
            if (field->statistics)
                return field->statistics->ButtonsLive();
            player.Play(*field);
            return false;
        },
        std::move(onWon));
    journey.ClickOn("the statistics' OK", [] { return true; }, [](IPoint& point) {
        point = StatisticsOkCentre(TestSupport::ReadWholeFile("Match3Description.xml"), *ScreenField()->statistics);
        return true;
    });
}

}  // namespace

// Match-3 mode from the first start: splashes, the load screen, the main
// menu, Play, the first level won by a hand that reads the board, the
// statistics, the tank with its coins, the store with a bought fish and a
// plant placed and moved, a background upgrade bought, the menu's players
// with a second player made and left, the quit by the HUD's menu; then the
// game started again shows the money, the fish and the plant.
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
                    VisitTheExtras(journey, "Match3");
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
                    }, [&seen] { seen.moneyCollected = gameInfo.getLocalInt("Money", -1); });
                    for (const HudPopup& popup : kHudPopups)
                        if (std::string(popup.state) == "Tank")
                            OpenAndCloseFromTheHud(journey, app, popup);
                    VisitTheBonusLevels(journey, app);
                    ReadTheHelp(journey, app);
                    journey.ClickOn("the HUD's store button", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                                    HudButton("StorePanel"));
                    journey.Keep("Store.png", StoreAtRest);
                    journey.ClickOn("the neon's tile", StoreAtRest, At(kStoreNeonTile));
                    journey.ClickOn("the neon's Buy", [] { return ShownBuyPopup("Fish", Bookmark::BuyPopup::kShown); },
                                    At(kBuyPopupBuyButton));
                    journey.Then("the neon swims in the tank",
                                 [] { return ShownTankWidget() && !ShownTankWidget()->IsStoreOpened() && ShownNeon(); },
                                 [&seen] { seen.neonBought = true; });
                    BuyPlaceAndMoveAPlant(journey, app, seen.plant);
                    BuyABackgroundUpgrade(journey, app, seen.upgrade);
                    FeedTheFish(journey, app);
                    SpongeABlot(journey, app, seen.blotsBefore, seen.blotsAfter);
                    OpenTheMenu(journey, app);
                    for (const HudPopup& popup : kHudPopups)
                        if (std::string(popup.state) == "MainMenu")
                            OpenAndCloseFromTheHud(journey, app, popup);
                    VisitThePlayers(journey);
                    MakeAPlayerAndSwitchBack(journey, app, "Bob", seen.firstBeforeBob, seen.firstAfterBob);
                    journey.Then("the tank as it is left", [] { return TankInState("MainMenu"); },
                                 [&seen] {
                                     seen.atQuit = TankAsLeft::Shown();
                                     seen.playerAtQuit = gameInfo.getName();
                                 });
                    QuitFromTheMenu(journey);
                },
                ended);
            ASSERT_NE(journey, nullptr);
            EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
            EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
            EXPECT_GT(player.moves, 0) << "the board was played";
            EXPECT_GT(seen.moneyAfterLevel, 300) << "the won level's money is paid";
            EXPECT_GE(seen.moneyCollected, seen.moneyAfterLevel) << "the coins collected";
            EXPECT_TRUE(seen.neonBought);
            EXPECT_GT(seen.blotsBefore, 0u) << "a new player's tank is dirty";
            EXPECT_LT(seen.blotsAfter, seen.blotsBefore) << "the sponge wiped a blot";
            EXPECT_EQ(seen.plant.spent.total, kFirstPlantPrice)
                << "the plant is paid as a click places it";
            EXPECT_GT(seen.plant.movedX, seen.plant.placedX + 50.0f) << "the move tool dragged the plant";
            EXPECT_EQ(seen.upgrade.spent.total, kColumnsPrice) << "the upgrade is paid";
            EXPECT_EQ(seen.firstAfterBob.Text(), seen.firstBeforeBob.Text())
                << "the first player's tank after a second player was made and left";
            EXPECT_EQ(SavedMoneyOf(PlayerFolder(copy) + "GameInfo.xml", seen.playerAtQuit), seen.atQuit.money);
            EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(PlayerFolder(copy) + "log.htm")), "");
            TestSupport::WriteWholeFile(copy.File("left.txt"), seen.atQuit.Text());
            TestSupport::WriteWholeFile(copy.File("pollution.txt"), std::to_string(seen.atQuit.pollution));
        },
        TestSupport::FolderAfterRun::Keep);
    // Started again: the tank is as it was left; its Play opens the next
    // level on its own board, which is lost and restarted.
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        const std::string left = TestSupport::ReadWholeFile(copy.File("left.txt"));
        TankAsLeft found;
        std::string levelPlayed;
        BoardPlayer player;
        player.quietPoint = kBoardQuietPoint;
        int mark = 0;
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3"},
            [&](Journey& journey, DrivenGameApplication& app) {
                ReachMainMenu(journey);
                journey.ClickOn("Aquarium", MainMenuReady, WidgetOf("MainMenu", "Aquarium"));
                journey.Keep("TankRestarted.png", SettledIn(app, mark, "Tank"), [&] { found = TankAsLeft::Shown(); });
                journey.ClickOn("the tank's Play", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                                HudButton("PlayPanel"));
                LevelStandsUnwon(journey, app, "the next level stands on its own board",
                                 [&levelPlayed] { levelPlayed = ScreenField()->levelId; });
                // The clock runs from the first move.
                journey.Then("two moves on the next level", BoardInPlay(player, 2));
                LoseTheLevelAndRestart(journey, player, app);
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_EQ(found.Text(), left) << "the tank as it was left";
        // The dirt grows while the tank runs: by a little between the look
        // and the save at the quit.
        EXPECT_NEAR(found.pollution, std::stof(TestSupport::ReadWholeFile(copy.File("pollution.txt"))), 1.0f)
            << "the tank's dirt as it was left";
        EXPECT_EQ(levelPlayed, found.levelId) << "the level the player's record names";
        EXPECT_NE(levelPlayed, "st001") << "the next level, not the one won";
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(PlayerFolder(copy) + "log.htm")), "");
    });
}

// The first level won, its statistics' OK, the tank with the money the level
// paid, and then the game killed: started again, it holds that money and
// Play opens the next level.
TEST(FirstHour, AMatch3LevelWonAndTheGameKilledInTheTankKeepsTheMoneyAndTheNextLevel)
{
    KilledAndRestarted(
        [](const KillTheGame& kill) {
            BoardPlayer player;
            std::string firstLevel;
            bool ended = false;
            RunJourney(
                {"quillar3"},
                [&](Journey& journey, DrivenGameApplication&) {
                    WinTheFirstLevel(journey, player, firstLevel);
                    journey.Then("the tank after the level", [] { return TankInState("Tank"); },
                                 [&] { kill({firstLevel, gameInfo.getLocalInt("Money", -1)}); });
                },
                ended);
        },
        [](const ShownBeforeTheKill& shown, const TestSupport::SharedTempDir& copy) {
            std::string nextLevel;
            int money = -1;
            bool ended = false;
            const std::shared_ptr<Journey> journey = RunJourney(
                {"quillar3"},
                [&](Journey& journey, DrivenGameApplication&) {
                    ReachMainMenu(journey);
                    journey.Then("the money after the restart", MainMenuReady,
                                 [&] { money = gameInfo.getLocalInt("Money", -1); });
                    journey.ClickOn("Play", MainMenuReady, WidgetOf("MainMenu", "Play"));
                    journey.Then("the board after the restart",
                                 [] { return ScreenField() && Settled("RifGameFieldLayer"); },
                                 [&] { nextLevel = ScreenField()->levelId; });
                },
                ended);
            ASSERT_NE(journey, nullptr);
            EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
            EXPECT_GT(shown.money, 300) << "the won level's money is paid";
            EXPECT_EQ(money, shown.money) << "the money the tank showed, after the restart";
            EXPECT_FALSE(nextLevel.empty());
            EXPECT_NE(nextLevel, shown.level) << "the won level counts, and Play opens the next one";
            EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(PlayerFolder(copy) + "log.htm")), "");
        });
}

// The first level won with the save folder made read-only on the way: the
// save as the tank comes back fails, and the notice shows over the tank
// before the next level; its Ok takes it away, and the next click, on the
// tank's Play, starts the next level.
TEST(FirstHour, AFailedSaveAfterAWonLevelIsToldOverTheTankAndTheNextClickStartsTheLevel)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        const std::string folder = copy.File("home/Tolmane/Quillar 3");
        std::unique_ptr<ReadOnlyFolder> readOnly;
        BoardPlayer player;
        std::string firstLevel, nextLevel;
        bool ended = false;
        const auto noticeShows = [] {
            return Core::screen.IsLayerOnScreen("TankLayer") &&
                   PopupReady(ShownPopupGroup(), "PopupGroupLayer", "FailedSavePopup");
        };
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3"},
            [&](Journey& journey, DrivenGameApplication& app) {
                WinTheFirstLevel(journey, player, firstLevel,
                                 [&] { readOnly = std::make_unique<ReadOnlyFolder>(folder, copy.Path()); });
                journey.Keep("FailedSaveOverTheTank.png", noticeShows);
                journey.ClickOn("the notice's Ok", noticeShows, [](IPoint& point) {
                    point = PopupButtonPointIn(ShownPopupGroup(), "FailedSavePopupOk");
                    return point.x >= 0;
                });
                journey.ClickOn("the tank's Play",
                                HandInTheTank(app, [] {
                                    return TankSettledIn("Tank") && !Core::screen.IsLayerOnScreen("PopupGroupLayer");
                                }),
                                HudButton("PlayPanel"));
                journey.Then("the next level's board", [] { return ScreenField() && Settled("RifGameFieldLayer"); },
                             [&] {
                                 nextLevel = ScreenField()->levelId;
                                 readOnly.reset();
                             });
            },
            ended);
        readOnly.reset();
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_NE(nextLevel, firstLevel) << "the tank's Play opens the next level";
        EXPECT_EQ(FaultLinesNotNaming(TestSupport::ReadWholeFile(folder + "/log.htm"), folder), "");
    });
}

// The screensaver starts on its own (no splashes, the player's tank) and a
// slow nudge of the mouse, a pixel a frame, ends it.
TEST(FirstHour, TheScreensaverShowsTheTankAndAMouseMoveEndsIt)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3", "-screensaver"},
            [](Journey& journey, DrivenGameApplication& app) {
                journey.Then("the screensaver", [] { return Settled("ScreensaverLayer"); });
                journey.Wait("the screensaver's opening zoom", 60);
                journey.Keep("Screensaver.png", [] { return true; }, [] { PostMouseMove(IPoint(400, 300)); });
                auto start = std::make_shared<int>(-1);
                journey.Then("a slow nudge of the mouse", [] { return true; }, [&app, start] { *start = app.frame; });
                journey.Then("the screensaver outlived the mouse", [&app, start] {
                    PostMouseMove(IPoint(400 + std::min(app.frame - *start, 20), 300));
                    return app.frame - *start > 60;
                });
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_EQ(journey->reached, "a slow nudge of the mouse") << "the screensaver ends at the nudge";
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"))), "");
    });
}
