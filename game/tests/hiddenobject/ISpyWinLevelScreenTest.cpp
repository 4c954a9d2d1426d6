// End-to-end check of a hidden-object level played to its end and on into
// the tank: the program starts in the hidden-object mode on a copy of data/
// in a test process of its own, with a new player, fixed frame steps and
// mouse input alone. The main menu's Play opens the first level; tutorial
// helpers are clicked away; one hint and one miss are used, the shells and
// the listed items are found at their known points; the statistics screen is
// read back, skipped and closed; in the tank the dropped coins are collected
// by moves over them. The saved player and level files then hold the level,
// and the game started again on them opens the next level's scene.
#include "app/GameMain.h"
#include "aquarium/ThreeD.h"
#include "core/math/Random.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyHint.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyMissClick.h"
#include "hiddenobject/ISpyMoneyPanel.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "hiddenobject/ISpyWidget.h"
#include "hiddenobject/LevelStateStore.h"
#include "ISpyHand.h"
#include "ISpyItemPoint.h"
#include "platform/EventPump.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "platform/WindowMessages.h"
#include "statistics/ISpyStatistics.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "tank/CurrentTankReference.h"
#include "tank/Tank.h"
#include "tank/TankCoin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const IPoint kWinPlayButton(512, 524);
// The hint button and a point of open water above the scene's items (y up).
const IPoint kWinHintButton(898, 103);
const IPoint kWinMissPoint(512, 690);
// Beside the money panel: a click there finds nothing.
const IPoint kWinQuietPoint(900, 760);

ISpyWidget* WinScreen()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
}

bool WinSettled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

std::vector<TankCoin*> TankDrops()
{
    std::vector<TankCoin*> drops;
    if (std::shared_ptr<Tank> tank = CurrentTankReference.lock())
        for (const auto& item : tank->GetItems())
            if (auto* drop = dynamic_cast<TankCoin*>(item.get()))
                drops.push_back(drop);
    return drops;
}

// Pixels of the read-back (bottom row first) inside the rectangle that are
// gold like the coin of the total.
int GoldPixels(const std::vector<std::uint32_t>& picture, int left, int bottom, int right, int top)
{
    int count = 0;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = picture.at(std::size_t(y) * 1024 + std::size_t(x));
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            count += r > 170 && g > 120 && b < 120 && r > b + 80;
        }
    return count;
}

// What the saved game state holds for the player, read at a run's start.
struct SavedState {
    int absoluteLevel = -1, foundObjects = -1, usedHints = -1, wonLevels = -1, money = -1, shells = -1;
};

SavedState ReadSavedState()
{
    SavedState saved;
    saved.absoluteLevel = gameInfo.getLocalInt("AbsoluteLevelNumber", -1);
    saved.foundObjects = gameInfo.GetStat("FoundObjects");
    saved.usedHints = gameInfo.GetStat("UsedHints");
    saved.money = gameInfo.getLocalInt("Money", -1);
    saved.shells = gameInfo.getLocalInt("Shells", -1);
    if (std::shared_ptr<Achievement> won = GetPlayerAchievement(29))
        saved.wonLevels = won->GetProgress();
    return saved;
}

struct WinLevelOutcome {
    std::vector<std::vector<std::uint32_t>> captured;
    std::string levelName;
    std::vector<std::string> listed;
    int finds = 0;
    int shellClicks = 0;
    int shellsLanded = 0;  // shells seen gone at the end of their flight
    int shellsInSlots = -1;  // lit slots of the money panel at the level's end
    bool hintFlew = false;
    bool missShown = false;
    int gameTotal = -1, shellsFound = -1;
    bool statisticsShown = false, closedOnce = false;
    std::size_t drops = 0;
    bool dropsCollected = false;
    std::string remaining;
};

// The hand of the run, one decision a frame.
class WinLevelApplication : public ISpyHandApplication {
public:
    WinLevelApplication(int show, bool fullScreen, const std::string& key, WinLevelOutcome& outcome)
        : ISpyHandApplication(60 * 60, show, fullScreen, key, kWinQuietPoint), outcome(outcome)
    {
    }
    ~WinLevelApplication() override { outcome.captured = std::move(captured); }

    // A shell aims, when its flight starts, at the money panel's next free
    // slot (every later shell's answer overwrites every item's target); once
    // gone it lies where it aimed. Each shell a slot of its own.
    void WatchShellFlights(ISpyWidget& screen)
    {
        for (const auto& item : screen.field->listItems) {
            if (!item->IsShell())
                continue;
            if (item->state == ISpyItem::Leaving && !aims.count(item->id))
                aims[item->id] = item->flightTarget;
            if (item->state == ISpyItem::Gone && aims.count(item->id) && landed.insert(item->id).second)
                outcome.shellsLanded += item->display->position.Distance(aims[item->id]) < 1.0f &&
                                        std::none_of(landed.begin(), landed.end(), [&](const std::string& other) {
                                            return other != item->id && aims[other].Distance(aims[item->id]) < 1.0f;
                                        });
        }
    }

    WinLevelOutcome& outcome;
    std::vector<std::pair<std::string, IPoint>> finds;
    std::map<std::string, int> tries;
    std::map<std::string, FPoint> aims;
    std::set<std::string> landed;
    int mark = 0;
    std::vector<IPoint> drops;
    std::vector<std::shared_ptr<TankCoin>> dropped;
    std::size_t nextDrop = 0;
};

void PostWinMouseMove(const IPoint& point)
{
    Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(point)});
}

void PlayTheLevel(WinLevelApplication* driven, const std::map<std::string, IPoint>& points)
{
    driven->steps.push_back({[] { return WinSettled("MainMenu"); }, [] {
                                 Core::SeedRand(31);  // the same scene's layout in every run
                                 Click(kWinPlayButton);
                             }});
    driven->steps.push_back({[] {
                                 ISpyWidget* screen = WinScreen();
                                 return screen && WinSettled("ISpyLayer") &&
                                        screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
                             },
                             [driven, &points] {
                                 ISpyWidget* screen = WinScreen();
                                 driven->outcome.levelName = screen->levelName;
                                 // The shells first, then the listed names.
                                 for (const auto& item : screen->field->listItems)
                                     if (item->IsShell() && points.count(item->id))
                                         driven->finds.push_back({item->id, points.at(item->id)});
                                 for (const auto& item : screen->field->listItems)
                                     if (!item->IsShell()) {
                                         driven->outcome.listed.push_back(item->id);
                                         if (points.count(item->id))
                                             driven->finds.push_back({item->id, points.at(item->id)});
                                     }
                                 driven->capture = true;
                             }});
    // The hint, once the helpers are away; its flight to its end.
    driven->steps.push_back({[driven] { return !driven->ClickTutorialAway() && driven->frame > driven->lastClick + 30; },
                             [driven] {
                                 driven->Act(kWinHintButton);
                                 driven->mark = driven->frame;
                             }});
    driven->steps.push_back({[driven] {
                                 driven->outcome.hintFlew |= WinScreen()->field->hintEffect->IsFlying();
                                 return driven->frame > driven->mark + 20 &&
                                        !WinScreen()->field->hintEffect->IsFlying();
                             },
                             [driven] { driven->Act(kWinMissPoint); }});
    driven->steps.push_back({[driven] { return driven->frame >= driven->lastClick + 2; },
                             [driven] {
                                 // The wrong click's mark stands where the click was.
                                 const auto& marks = WinScreen()->field->missClicks;
                                 driven->outcome.missShown =
                                     !marks.empty() && marks.back()->position.Distance(FPoint(kWinMissPoint)) < 1.0f;
                             }});
    // One find every quarter second: the item the tutorial waits for when it
    // waits for one, else the next still to find; helpers are clicked away
    // in between.
    driven->steps.push_back({[driven, &points] {
                                 ISpyWidget* screen = WinScreen();
                                 driven->WatchShellFlights(*screen);
                                 if (screen->statistics)
                                     return true;
                                 if (driven->frame < driven->lastClick + 15)
                                     return false;
                                 ISpyField& field = *screen->field;
                                 driven->outcome.remaining = "awaiting " +
                                                             std::to_string(field.IsTutorialAwaitingItem()) + " " +
                                                             (field.tutorialItem ? field.tutorialItem->id : "-") + ":";
                                 for (const auto& item : field.listItems)
                                     driven->outcome.remaining += " " + item->id + "=" + std::to_string(item->state);
                                 if (field.IsTutorialAwaitingItem() && field.tutorialItem &&
                                     points.count(field.tutorialItem->id)) {
                                     driven->Act(points.at(field.tutorialItem->id));
                                     return false;
                                 }
                                 if (driven->ClickTutorialAway())
                                     return false;
                                 // The item still to find clicked least often: a fish of the
                                 // flock passing over an item's point takes that click.
                                 std::shared_ptr<ISpyItem> next;
                                 int left = 0;
                                 bool shellsFlying = false;
                                 for (const auto& item : field.listItems) {
                                     left += item->state == ISpyItem::ToFind && !item->IsShell();
                                     shellsFlying |= item->IsShell() && (item->state == ISpyItem::Collecting ||
                                                                         item->state == ISpyItem::Leaving);
                                     if (item->state == ISpyItem::ToFind && points.count(item->id) &&
                                         (!next || driven->tries[item->id] < driven->tries[next->id]))
                                         next = item;
                                 }
                                 // The last find ends the level: it waits for the shells, which
                                 // are found first and land.
                                 if (left == 1 && shellsFlying)
                                     return false;
                                 for (const auto& item : field.listItems)
                                     if (left == 1 && item->IsShell() && item->state == ISpyItem::ToFind &&
                                         points.count(item->id))
                                         next = item;
                                 // An item its known point has missed three times (a fish or
                                 // a neighbour over it) is clicked where its own picture is.
                                 if (next) {
                                     driven->outcome.shellClicks += next->IsShell() && driven->tries[next->id] == 0;
                                     const int tries = driven->tries[next->id]++;
                                     driven->Act(tries < 3 ? points.at(next->id) : PointOnItem(*next));
                                 }
                                 return false;
                             },
                             [driven] {
                                 ISpyWidget* screen = WinScreen();
                                 driven->outcome.statisticsShown = true;
                                 driven->outcome.shellsInSlots = screen->moneyPanel->GetShells();
                                 for (const auto& item : screen->field->listItems)
                                     driven->outcome.finds += !item->IsShell() && item->state != ISpyItem::ToFind;
                                 driven->outcome.gameTotal = screen->statisticsRecord.getVariables().getInt("gameTotal");
                                 driven->outcome.shellsFound =
                                     screen->statisticsRecord.getVariables().getInt("shellsFound");
                                 driven->mark = driven->frame;
                             }});
    // A press in the title skips the show; the totals pop up; the next press closes.
    driven->steps.push_back({[driven] {
                                 driven->WatchShellFlights(*WinScreen());
                                 return driven->frame > driven->mark + 30;
                             },
                             [driven] {
                                 driven->Act(kWinMissPoint);
                                 driven->mark = driven->frame;
                             }});
    driven->steps.push_back({[driven] { return driven->frame > driven->mark + 240; },
                             [driven] { driven->capture = true; }});
    driven->steps.push_back({[driven] { return !driven->capture; }, [driven] { driven->Act(kWinMissPoint); }});
    driven->steps.push_back({[driven] { return driven->frame > driven->lastClick + 2; },
                             [driven] {
                                 driven->outcome.closedOnce = WinScreen()->statistics->IsClosing();
                                 driven->Act(kWinMissPoint);
                             }});
}

void CollectInTheTank(WinLevelApplication* driven)
{
    driven->steps.push_back({[] {
                                 const std::vector<TankCoin*> lying = TankDrops();
                                 return WinSettled("TankLayer") && !lying.empty() &&
                                        std::all_of(lying.begin(), lying.end(), [](TankCoin* drop) {
                                            return drop->GetState() == TankCoin::kLying;
                                        });
                             },
                             [driven] {
                                 for (const auto& item : CurrentTankReference.lock()->GetItems())
                                     if (auto drop = std::dynamic_pointer_cast<TankCoin>(item))
                                         driven->dropped.push_back(drop);
                                 for (TankCoin* drop : TankDrops()) {
                                     const FPoint at = TankView().Get2DScreenPosFrom3DSpacePos(drop->GetPosition());
                                     driven->drops.push_back(IPoint(int(at.x), int(at.y)));
                                 }
                                 driven->outcome.drops = driven->drops.size();
                             }});
    // One move a frame over each drop in turn.
    driven->steps.push_back({[driven] {
                                 if (std::none_of(driven->dropped.begin(), driven->dropped.end(),
                                                  [](const auto& drop) { return drop->IsUncollected(); }))
                                     return true;
                                 PostWinMouseMove(driven->drops[driven->nextDrop % driven->drops.size()] +
                                                  IPoint((driven->frame % 2) * 2, 0));
                                 if (driven->frame % 4 == 0)
                                     ++driven->nextDrop;
                                 return false;
                             },
                             [] {}});
    driven->steps.push_back({[driven] {
                                 return std::all_of(driven->dropped.begin(), driven->dropped.end(),
                                                    [](const auto& drop) { return drop->IsFinished(); });
                             },
                             [driven] {
                                 driven->outcome.dropsCollected = true;
                                 driven->Stop();
                             }});
}

// After a restart: the main menu's Play opens the next level, read back
// once its bottom panel is in.
void OpenTheNextLevel(WinLevelApplication* driven)
{
    driven->steps.push_back({[] { return WinSettled("MainMenu"); }, [] {
                                 Core::SeedRand(37);  // the same scene's layout in every run
                                 Click(kWinPlayButton);
                             }});
    driven->steps.push_back({[] {
                                 ISpyWidget* screen = WinScreen();
                                 return screen && WinSettled("ISpyLayer") &&
                                        screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
                             },
                             [driven] {
                                 driven->outcome.levelName = WinScreen()->levelName;
                                 driven->capture = true;
                             }});
    driven->steps.push_back({[driven] { return !driven->capture; }, [driven] { driven->Stop(); }});
}

// A data copy that starts without splashes.
void PrepareWinCopy(const std::string& source, const TestSupport::SharedTempDir& copy)
{
    std::filesystem::copy(source + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    SkipSplashes(copy.Path());
}

// The log's lines that hold the word, without their markup.
std::string WinLogLines(const TestSupport::SharedTempDir& copy, const std::string& word)
{
    const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
    std::string lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find("<BR>", start);
        if (end == std::string::npos)
            end = log.size();
        std::string line;
        bool inTag = false;
        for (std::size_t i = start; i < end; ++i) {
            inTag = log[i] == '<' ? true : log[i] == '>' ? false : inTag;
            if (!inTag && log[i] != '>')
                line += log[i];
        }
        if (line.find(word) != std::string::npos)
            lines += line + "\n";
        start = end + 4;
    }
    return lines;
}

// The level state file of the level in the per-user folder; empty when none
// was written.
std::string WinLevelStateFile(const TestSupport::SharedTempDir& copy, const std::string& levelId)
{
    for (const auto& entry : std::filesystem::directory_iterator(copy.File("home/Tolmane/Velmorrand/levels")))
        if (entry.path().filename().string().find("_" + levelId + ".dat") != std::string::npos)
            return entry.path().string();
    return "";
}

const std::size_t kWinSceneBottomRow = 200;  // the bottom panel lies below

// Pixels of the scene above the bottom panel that differ clearly between two
// read-backs of the screen.
int ChangedScenePixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int changed = 0;
    for (std::size_t i = kWinSceneBottomRow * 1024; i < a.size() && i < b.size(); ++i) {
        const std::uint32_t p = a[i], q = b[i];
        int difference = 0;
        for (int shift = 0; shift < 24; shift += 8)
            difference = std::max(difference, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
        changed += difference > 40;
    }
    return changed;
}

// The picture of the screen kept between the runs, as raw pixels.
void KeepRawPicture(const std::vector<std::uint32_t>& picture, const std::string& file)
{
    TestSupport::WriteWholeFile(
        file, std::string(reinterpret_cast<const char*>(picture.data()), picture.size() * sizeof(std::uint32_t)));
}

std::vector<std::uint32_t> ReadRawPicture(const std::string& file)
{
    const std::string bytes = TestSupport::ReadWholeFile(file);
    std::vector<std::uint32_t> picture(bytes.size() / sizeof(std::uint32_t));
    std::memcpy(picture.data(), bytes.data(), picture.size() * sizeof(std::uint32_t));
    return picture;
}

// The first run plays the level to its end, the second starts the game again
// on the same per-user folder and opens the next level.
TEST(ISpyWinLevelScreen, ANewPlayersFirstLevelIsWonByClicksPaysInTheTankAndAfterARestartPlayOpensTheNextScene)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::map<std::string, IPoint> points = KnownScenePoints("scene1");
    ASSERT_FALSE(points.empty());
    TestSupport::SharedTempDir copy;
    if (copy.IsOwner())
        PrepareWinCopy(source, copy);
    const std::string firstScene = copy.File("scene1.rgba");
    TestSupport::InFreshProcess(
        copy.Path(),
        [&] {
            TestSupport::ScopedEnvironment environment;
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            WinLevelOutcome first;
            auto make = [&](int show, bool fullScreen, const std::string& key) {
                auto app = std::make_unique<WinLevelApplication>(show, fullScreen, key, first);
                PlayTheLevel(app.get(), points);
                CollectInTheTank(app.get());
                return std::unique_ptr<GameApplication>(std::move(app));
            };
            EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
            for (std::size_t i = 0; i < first.captured.size(); ++i)
                KeepPicture(first.captured[i], "ISpyWinLevel" + std::to_string(i) + ".png");
            EXPECT_EQ(first.levelName, "scene1");
            EXPECT_TRUE(first.hintFlew);
            EXPECT_TRUE(first.missShown);
            EXPECT_EQ(first.shellClicks, 2);
            EXPECT_EQ(first.shellsLanded, 2);
            EXPECT_EQ(first.shellsInSlots, 2);
            EXPECT_EQ(first.finds, 10) << first.remaining;
            EXPECT_TRUE(first.statisticsShown);
            EXPECT_TRUE(first.closedOnce);
            EXPECT_GT(first.gameTotal, 0);
            EXPECT_EQ(first.shellsFound, 2);
            EXPECT_GT(first.drops, 0u);
            EXPECT_TRUE(first.dropsCollected);
            ASSERT_EQ(first.captured.size(), 2u);
            KeepRawPicture(first.captured[0], firstScene);
            // The statistics screen over the scene: the coin of the total and
            // the shell beside it, gold where the scene had none.
            EXPECT_GT(GoldPixels(first.captured[1], 300, 200, 724, 290),
                      GoldPixels(first.captured[0], 300, 200, 724, 290) + 100);
            // The level's history counts each listed item placed once.
            LevelStateStore history;
            history.Load(WinLevelStateFile(copy, "scene1"), levelStateVersion);
            EXPECT_GT(history.GetSize(), 0);
            for (const std::string& id : first.listed)
                EXPECT_EQ(history.GetItemCount(id), 1) << id;
            EXPECT_EQ(WinLogLines(copy, "ERROR"), "");
            EXPECT_EQ(WinLogLines(copy, "Bind Error"), "");
            EXPECT_EQ(WinLogLines(copy, "ASSERTION"), "");
            // The saved game state, read back from its file.
            gameInfo.Load();
            const SavedState saved = ReadSavedState();
            EXPECT_EQ(saved.absoluteLevel, 1);
            EXPECT_EQ(saved.foundObjects, first.finds);
            EXPECT_EQ(saved.usedHints, 1);
            EXPECT_EQ(saved.wonLevels, 1);
            // A new player starts with 300 coins and no shell; the level's coins
            // and shells arrive through the tank's drops, each counted once (coins
            // the fish dropped meanwhile may have been collected too).
            EXPECT_GE(saved.money, 300 + first.gameTotal);
            EXPECT_LT(saved.money, 300 + 2 * first.gameTotal);
            EXPECT_EQ(saved.shells, first.shellsFound);
        },
        TestSupport::FolderAfterRun::Keep);
    // Started again: the won variant's successor, the second variant's first
    // scene, shows in place of the first.
    TestSupport::InFreshProcess(
        copy.Path(),
        [&] {
            TestSupport::ScopedEnvironment environment;
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            WinLevelOutcome next;
            auto make = [&](int show, bool fullScreen, const std::string& key) {
                auto app = std::make_unique<WinLevelApplication>(show, fullScreen, key, next);
                OpenTheNextLevel(app.get());
                return std::unique_ptr<GameApplication>(std::move(app));
            };
            EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
            EXPECT_EQ(next.levelName, "scene3");
            ASSERT_EQ(next.captured.size(), 1u);
            KeepPicture(next.captured[0], "ISpyWinLevelNext.png");
            const std::vector<std::uint32_t> before = ReadRawPicture(firstScene);
            ASSERT_EQ(before.size(), next.captured[0].size());
            // Another background and other items: a quarter of the scene at least.
            EXPECT_GT(ChangedScenePixels(before, next.captured[0]), int(before.size() - kWinSceneBottomRow * 1024) / 4);
            EXPECT_EQ(WinLogLines(copy, "ERROR"), "");
        },
        TestSupport::FolderAfterRun::Keep);
}

}  // namespace
