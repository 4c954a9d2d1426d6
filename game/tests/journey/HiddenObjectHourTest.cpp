// A new player's first hidden-object scenes, end to end with fed input alone:
// the game started in the hidden-object mode on a copy of data/ with a fresh
// per-user folder; the main menu's Play, the scene with its tutorial helpers
// clicked away, a hint, a miss, the shells and every listed item found where
// their pictures answer a click, the statistics skipped and closed, the tank's
// coins collected, and the tank's Play on to the next scene, won as well:
// the two scenes' coins buy the second tank in the store, which opens without
// the new player's greeting, and its store opens and closes.
// A scene whose diamonds carry no name text plays the same way.
#include "Journey.h"
#include "TankSteps.h"

#include "../hiddenobject/ISpyItemPoint.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/ResourceFixture.h"
#include "fixtures/StatisticsLayout.h"
#include "fixtures/TankScreenSteps.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyHint.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "hiddenobject/ISpyWidget.h"
#include "state/GameInfo.h"
#include "statistics/ISpyStatistics.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "tank/Tank.h"
#include "tank/TankCoin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The scene's hint button and a point of open water above its items (y up),
// and a point beside the money panel where a click finds nothing.
const IPoint kHintButton(898, 103);
const IPoint kMissPoint(512, 690);
const IPoint kQuietPoint(900, 760);
constexpr int kSecondTankPrice = 1000;  // TankUpgrades.xml

ISpyWidget* Scene()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
}

ISpyTutorialWidget* SceneTutorial()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyTutorialWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyTutorial"));
}

// The scene is up with its item list in.
bool SceneReady()
{
    ISpyWidget* scene = Scene();
    return scene && Settled("ISpyLayer") && scene->bottomPanel->state == ISpyWidget::PanelManager::Shown &&
           !scene->statistics;
}

// The player's hand in a scene: tutorial helpers are clicked away, the item
// the tutorial waits for is found first, then the shells, then the list.
struct SceneHand {
    explicit SceneHand(DrivenGameApplication& app) : app(app) {}

    DrivenGameApplication& app;
    int lastClick = -100;
    int tutorialClicks = 0;
    std::map<std::string, int> tries;

    void Act(const IPoint& point)
    {
        Click(point);
        lastClick = app.frame;
    }

    // A helper that may be hidden is clicked away; true when one was.
    bool ClickTutorialAway()
    {
        ISpyTutorialWidget* tutorial = SceneTutorial();
        if (!tutorial || tutorial->activeItems.empty() || tutorial->hideLock > 0.0f || app.frame < lastClick + 20)
            return false;
        Act(kQuietPoint);
        ++tutorialClicks;
        return true;
    }

    // No helper on screen and the last click a second ago.
    bool Quiet() { return !ClickTutorialAway() && app.frame > lastClick + 30; }

    // One find every half second until the statistics come.
    bool FindUntilStatistics()
    {
        ISpyWidget* scene = Scene();
        if (!scene)
            return false;
        if (scene->statistics)
            return true;
        if (app.frame < lastClick + 15 || ClickTutorialAway())
            return false;
        ISpyField& field = *scene->field;
        if (field.IsTutorialAwaitingItem() && field.tutorialItem) {
            Act(PointOnItem(*field.tutorialItem));
            return false;
        }
        std::shared_ptr<ISpyItem> next;
        for (const auto& item : field.listItems)
            if (item->state == ISpyItem::ToFind &&
                (!next || (item->IsShell() && !next->IsShell()) || tries[item->id] < tries[next->id]))
                next = item;
        if (next) {
            ++tries[next->id];
            Act(PointOnItem(*next));
        }
        return false;
    }
};

// The coins and shells the level dropped into the tank.
std::vector<TankCoin*> TankDrops()
{
    std::vector<TankCoin*> drops;
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (const auto& item : tank->GetItems())
            if (auto* drop = dynamic_cast<TankCoin*>(item.get()))
                drops.push_back(drop);
    return drops;
}

// The level's drops have landed in the tank.
bool DropsLying()
{
    const std::vector<TankCoin*> drops = TankDrops();
    return Settled("TankLayer") && !drops.empty() &&
           std::all_of(drops.begin(), drops.end(), [](TankCoin* drop) { return drop->GetState() == TankCoin::kLying; });
}

// Moves the hand over the next drop still lying; true when none is left.
bool CollectDrops(int frame)
{
    const std::vector<TankCoin*> drops = TankDrops();
    if (std::none_of(drops.begin(), drops.end(), [](TankCoin* drop) { return drop->IsUncollected(); }))
        return true;
    PostMouseMove(WaitingHand(frame));
    return false;
}

struct SceneOutcome {
    std::string firstScene, nextScene;
    bool hintFlew = false, missShown = false, statisticsShown = false;
    int moneyAfterTank = -1;
    SecondTankSeen secondTank;
};

// The scene on screen played to its statistics, which a click skips and
// the next one closes; the tank with the scene's drops, which the hand
// collects.
void WinTheSceneAndCollectItsDrops(Journey& journey, DrivenGameApplication& app, SceneHand& h,
                                   const std::string& scene)
{
    journey.Then("every item of the " + scene + " found", [&h] { return h.FindUntilStatistics(); });
    journey.Wait("the " + scene + "'s statistics count", 30);
    journey.Then("a click skips the " + scene + "'s count", [] { return true; }, [&h] { h.Act(kMissPoint); });
    journey.Wait("the " + scene + "'s totals pop up", 240);
    journey.Then("the " + scene + "'s statistics closed", [] { return Scene() && Scene()->statistics; },
                 [&h] { h.Act(kMissPoint); });
    journey.Then("the tank with the " + scene + "'s drops", DropsLying);
    journey.Then("the " + scene + "'s drops collected", [&app] { return CollectDrops(app.frame); });
}

// Runs the hidden-object mode from the main menu's Play on, with the steps
// given for the scenes and the player's hand in them.
std::shared_ptr<Journey> RunFromPlay(
    const std::function<void(Journey&, DrivenGameApplication&, SceneHand&)>& steps, bool& ended)
{
    std::unique_ptr<SceneHand> hand;
    return RunJourney(
        {"quillar3", "-ISpyMode"},
        [&](Journey& journey, DrivenGameApplication& app) {
            hand = std::make_unique<SceneHand>(app);
            ReachMainMenu(journey);
            journey.ClickOn("Play", MainMenuReady, WidgetOf("MainMenu", "Play"));
            steps(journey, app, *hand);
        },
        ended);
}

// The money the tank shows once the coins in it are in: the player's money
// and the coins not yet paid (a paid coin is worth nothing more).
int MoneyWithTheCoinsInTheTank()
{
    int money = gameInfo.getLocalInt("Money", 0);
    for (TankCoin* drop : TankDrops())
        if (drop->GetType() == "tankCoin")
            money += drop->GetValue();
    return money;
}

// A scene won, its statistics clicked through, the tank with the level's
// coins (collected or left lying), and then the game killed. Its restart on
// the same data must hold what the tank showed and open the next scene.
void WinASceneAndKillTheGameInTheTank(bool collect)
{
    KilledAndRestarted(
        [collect](const KillTheGame& kill) {
            std::string firstScene;
            bool ended = false;
            RunFromPlay(
                [&](Journey& journey, DrivenGameApplication& app, SceneHand& h) {
                    journey.Then("the scene", SceneReady, [&] { firstScene = Scene()->levelName; });
                    journey.Then("every item found", [&h] { return h.FindUntilStatistics(); });
                    journey.Wait("the statistics count", 30);
                    journey.Then("a click skips the count", [] { return true; }, [&h] { h.Act(kMissPoint); });
                    journey.Wait("the totals pop up", 240);
                    journey.Then("the statistics closed", [] { return Scene() && Scene()->statistics; },
                                 [&h] { h.Act(kMissPoint); });
                    journey.Then("the tank with the level's drops", DropsLying);
                    if (collect) {
                        journey.Then("the drops collected", [&app] { return CollectDrops(app.frame); });
                        journey.Wait("the coins fly to the counter", 90);
                    }
                    journey.Then("the game killed", [] { return true; },
                                 [&] { kill({firstScene, MoneyWithTheCoinsInTheTank()}); });
                },
                ended);
        },
        [](const ShownBeforeTheKill& shown, const TestSupport::SharedTempDir& copy) {
            std::string nextScene;
            int money = -1;
            bool ended = false;
            const std::shared_ptr<Journey> journey = RunFromPlay(
                [&](Journey& journey, DrivenGameApplication&, SceneHand&) {
                    journey.Then("the scene after the restart", SceneReady, [&] {
                        nextScene = Scene()->levelName;
                        money = gameInfo.getLocalInt("Money", -1);
                    });
                },
                ended);
            ASSERT_NE(journey, nullptr);
            EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
            EXPECT_EQ(money, shown.money) << "the money the tank showed, after the restart";
            EXPECT_FALSE(nextScene.empty());
            EXPECT_NE(nextScene, shown.level) << "the won scene counts, and Play opens the next one";
            EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"))), "");
        });
}

}  // namespace

TEST(FirstHour, HiddenObjectSceneWithHintMissAndShellsThenTheTankAndTheNextScene)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        SceneOutcome seen;
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunFromPlay(
            [&](Journey& journey, DrivenGameApplication& app, SceneHand& h) {
                journey.Keep("HiddenObjectScene.png", SceneReady, [&] { seen.firstScene = Scene()->levelName; });
                journey.Then("Escape over the scene", [&h] { return SceneReady() && h.Quiet(); }, PressEscape);
                journey.ClickOn("the in-level menu's Continue after Escape", InLevelMenuOpen, InLevelMenuButton("Ok"));
                journey.Then("the hint", [&h] { return SceneReady() && h.Quiet(); }, [&h] { h.Act(kHintButton); });
                journey.Then("the hint's flight ends, a miss",
                             [&] {
                                 seen.hintFlew |= Scene()->field->hintEffect->IsFlying();
                                 return app.frame > h.lastClick + 20 && !Scene()->field->hintEffect->IsFlying() &&
                                        h.Quiet();
                             },
                             [&h] { h.Act(kMissPoint); });
                journey.Then("the miss shows", [&] { return app.frame >= h.lastClick + 2; },
                             [&] { seen.missShown = !Scene()->field->missClicks.empty(); });
                journey.Then("every item found", [&h] { return h.FindUntilStatistics(); },
                             [&] { seen.statisticsShown = true; });
                journey.Wait("the statistics count", 30);
                journey.Then("a click skips the count", [] { return true; }, [&h] { h.Act(kMissPoint); });
                journey.Wait("the totals pop up", 240);
                journey.Keep("HiddenObjectStatistics.png", [] { return Scene() && Scene()->statistics; },
                             [&h] { h.Act(kMissPoint); });
                journey.Then("the tank with the level's drops", DropsLying);
                journey.Then("the drops collected", [&app] { return CollectDrops(app.frame); },
                             [&] { seen.moneyAfterTank = gameInfo.getLocalInt("Money", -1); });
                journey.ClickOn("the tank's Play", HandInTheTank(app, [] { return TankInState("Tank"); }),
                                HudButton("PlayPanel"));
                journey.Keep("HiddenObjectNextScene.png", SceneReady, [&] { seen.nextScene = Scene()->levelName; });
                WinTheSceneAndCollectItsDrops(journey, app, h, "next scene");
                BuyTheSecondTank(journey, app, seen.secondTank);
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_TRUE(seen.hintFlew);
        EXPECT_TRUE(seen.missShown);
        EXPECT_TRUE(seen.statisticsShown);
        EXPECT_FALSE(seen.firstScene.empty());
        EXPECT_FALSE(seen.nextScene.empty());
        EXPECT_NE(seen.nextScene, seen.firstScene) << "the tank's Play opens the next scene";
        EXPECT_EQ(seen.secondTank.spent.total, kSecondTankPrice) << "the tank is paid";
        EXPECT_EQ(seen.secondTank.tankShown, 2) << "the player is in the bought tank";
        EXPECT_FALSE(seen.secondTank.greeted) << "a player is greeted once, not again in a tank bought later";
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"))), "");
    });
}

// A scene whose diamonds carry no name text froze the game for good as it
// started: the choice of the items to find looped on a left-over diamond
// that the scene's removal left in the list. The copy's first scene (scene1)
// is the sample's scene with three diamonds, their names taken out; the
// game's script keeps two of them (the first level's purchase list then
// leaves them as scenery) and the scene plays to its statistics.
TEST(FirstHour, ASceneWhoseDiamondsCarryNoNameTextPlaysToItsEnd)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        ::alarm(600);  // a level start that loops for ever ends the test here
        std::string scene = TestSupport::ReadWholeFile(copy.File("ISpy/Levels/scene2.xml"));
        const std::string name = "<text0 value=\"Diamond\"/>";
        for (auto at = scene.find(name); at != std::string::npos; at = scene.find(name, at))
            scene.erase(at, name.size());
        TestSupport::WriteWholeFile(copy.File("ISpy/Levels/scene1.xml"), scene);
        std::vector<std::string> diamondNames;
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunFromPlay(
            [&](Journey& journey, DrivenGameApplication&, SceneHand& h) {
                journey.Keep("HiddenObjectNamelessDiamonds.png", SceneReady, [&] {
                    for (const auto& object : Scene()->field->GetObjects())
                        if (object->group == "diamonds")
                            diamondNames.push_back(object->displayName);
                });
                journey.Then("every item found", [&h] { return h.FindUntilStatistics(); });
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_EQ(diamondNames, std::vector<std::string>(2, "")) << "two of the three nameless diamonds in the scene";
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"))), "");
    });
}

// A new player, made in the tank's menu, starts his first scene from the
// tank's Play and wins it without a hint: a shell is found on the way, and
// the statistics show the no-hint row, every row on its band.
TEST(FirstHour, ANewPlayerStartsAndWinsAHiddenObjectSceneWithAShell)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        std::string player, layoutFaults = "(no statistics seen)";
        std::size_t rows = 0;
        bool shellFound = false;
        bool ended = false;
        std::unique_ptr<SceneHand> hand;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3", "-ISpyMode"},
            [&](Journey& journey, DrivenGameApplication& app) {
                hand = std::make_unique<SceneHand>(app);
                ReachMainMenu(journey);
                journey.ClickOn("the main menu's Aquarium", MainMenuReady, WidgetOf("MainMenu", "Aquarium"));
                OpenTheMenu(journey, app);
                MakeANewPlayer(journey, app, "Lena");
                journey.ClickOn("the new player's Play", HandInTheTank(app, [] { return TankSettledIn("Tank"); }),
                                HudButton("PlayPanel"));
                journey.Then("the new player's first scene", SceneReady, [&] { player = gameInfo.getName(); });
                journey.Then("every item found without a hint", [&] { return hand->FindUntilStatistics(); });
                journey.Wait("the statistics count", 30);
                journey.Then("a click skips the count", [] { return true; }, [&] { hand->Act(kMissPoint); });
                journey.Wait("the totals pop up", 240);
                journey.Keep("NewPlayerStatistics.png", [] { return Scene() && Scene()->statistics; }, [&] {
                    const ISpyStatistics& statistics = *Scene()->statistics;
                    rows = statistics.GetRowStripes().size();
                    shellFound = !statistics.GetShellEffects().empty();
                    layoutFaults = StatisticsLayoutFaults(statistics);
                });
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_EQ(player, "Lena");
        EXPECT_EQ(rows, 4u) << "the no-hint row below the three others";
        EXPECT_TRUE(shellFound) << "the shells found stand beside the money";
        EXPECT_EQ(layoutFaults, "");
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"))), "");
    });
}

// What a won scene paid outlives a game killed in the tank: the save that
// counted the scene won counted its money as coins left in the tank, and
// the next start pays what was not collected since.
TEST(FirstHour, AHiddenObjectSceneWonAndTheGameKilledAfterItsCoinsWereCollectedKeepsTheMoney)
{
    WinASceneAndKillTheGameInTheTank(true);
}

TEST(FirstHour, AHiddenObjectSceneWonAndTheGameKilledWithItsCoinsInTheTankKeepsTheMoney)
{
    WinASceneAndKillTheGameInTheTank(false);
}
