// End-to-end check of the hidden-object screen: the program starts in the
// hidden-object mode on a copy of data/ in a test process of its own, the
// main menu's Play opens "ISpyLayer", and the bottom panel's slide is read
// back from the screen.
#include "app/GameMain.h"
#include "core/math/Random.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyHint.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyWidget.h"
#include "ISpyItemPoint.h"
#include "scene/particles/ParticleEffect.h"
#include "sprites/DisplayObject2D.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The main menu's "Play" button: 160 x 48 at (432, 500).
const IPoint kPlayButton(512, 524);
// In the bottom panel's list area once it is in place (y up).
const IPoint kListArea(512, 60);

ISpyWidget* ScreenWidget()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
}

bool Settled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, const IPoint& p)
{
    return picture.at(std::size_t(p.y) * 1024 + std::size_t(p.x)) & 0xFFFFFF;
}

int Channel(std::uint32_t rgb, int shift)
{
    return int((rgb >> shift) & 0xFF);
}

struct Outcome {
    std::vector<std::vector<std::uint32_t>> captured;
    int panelState = -1;
    float earlyPanelY = 0.0f;
};

class DrivenApplication : public DrivenGameApplication {
public:
    DrivenApplication(int show, bool fullScreen, const std::string& key, Outcome& outcome)
        : DrivenGameApplication(3000, show, fullScreen, key), outcome(outcome)
    {
        fixedStep = 1.0f / 60.0f;
    }
    ~DrivenApplication() override { outcome.captured = std::move(captured); }

    Outcome& outcome;
};

TEST(HiddenObjectScreen, PlayOpensTheScreenAndItsBottomPanelSlidesIn)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        Outcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            DrivenApplication* driven = app.get();
            driven->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
            // Early in the slide, then once the panel is in place.
            driven->steps.push_back({[] {
                                         ISpyWidget* screen = ScreenWidget();
                                         return Core::screen.IsLayerOnScreen("ISpyLayer") && screen &&
                                                screen->bottomPanel->progress > 0.05f &&
                                                screen->bottomPanel->progress < 0.45f;
                                     },
                                     [driven] {
                                         driven->outcome.earlyPanelY = ScreenWidget()->bottomPanel->y;
                                         driven->capture = true;
                                     }});
            driven->steps.push_back({[driven] {
                                         ISpyWidget* screen = ScreenWidget();
                                         return !driven->capture && screen &&
                                                screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
                                     },
                                     [driven] { driven->capture = true; }});
            driven->steps.push_back({[driven] { return !driven->capture; },
                                     [driven] {
                                         driven->outcome.panelState = ScreenWidget()->bottomPanel->state;
                                         driven->Stop();
                                     }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        EXPECT_EQ(outcome.panelState, ISpyWidget::PanelManager::Shown);
        EXPECT_LT(outcome.earlyPanelY, -12.0f) << "the panel starts below its place";
        ASSERT_EQ(outcome.captured.size(), 2u);
        KeepPicture(outcome.captured[0], "ISpyScreenSliding.png");
        KeepPicture(outcome.captured[1], "ISpyScreenShown.png");
        // The list area of the panel: dark sea glass once in place, not yet
        // there early in the slide.
        const std::uint32_t early = PixelAt(outcome.captured[0], kListArea);
        const std::uint32_t shown = PixelAt(outcome.captured[1], kListArea);
        EXPECT_NEAR(Channel(shown, 16), 0x17, 12) << std::hex << shown;
        EXPECT_NEAR(Channel(shown, 8), 0x4a, 12) << std::hex << shown;
        EXPECT_NEAR(Channel(shown, 0), 0x63, 12) << std::hex << shown;
        EXPECT_GT(std::abs(Channel(early, 8) - Channel(shown, 8)) + std::abs(Channel(early, 0) - Channel(shown, 0)),
                  20)
            << std::hex << early << " " << shown;

        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        EXPECT_THAT(log, HasSubstr("Loading ISpyLayer.xml"));
        EXPECT_THAT(log, HasSubstr("GetISpyParameters: level 0, kind 0"));
        EXPECT_EQ(log.find("LUA: Error"), std::string::npos) << log;
    });
}

}  // namespace

namespace {

struct ItemPoint {
    std::string item;
    IPoint point;
};

// The first item of the first scene in the fixture the level tool writes.
ItemPoint FirstScenePoint(const std::string& source, const std::string& itemId)
{
    std::istringstream lines(TestSupport::ReadWholeFile(source + "/game/tests/fixtures/ISpyLevelPoints.txt"));
    std::string scene, item;
    int x = 0, y = 0;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        if (line.empty() || line[0] == '#' || !(fields >> scene >> item >> x >> y))
            continue;
        if (scene == "scene1" && item == itemId)
            return {item, IPoint(x, y)};
    }
    return {"", IPoint()};
}

std::shared_ptr<ISpyItem> FieldItem(const std::string& id)
{
    ISpyWidget* screen = ScreenWidget();
    if (!screen)
        return nullptr;
    for (const auto& item : screen->field->allItems)
        if (item->id == id)
            return item;
    return nullptr;
}

struct SceneOutcome {
    std::vector<std::vector<std::uint32_t>> captured;
    int stateAfterClick = -1;
    float riseAfterClick = 0.0f;
    std::size_t objects = 0;
};

class SceneApplication : public DrivenGameApplication {
public:
    SceneApplication(int show, bool fullScreen, const std::string& key, SceneOutcome& outcome)
        : DrivenGameApplication(3000, show, fullScreen, key), outcome(outcome)
    {
        fixedStep = 1.0f / 60.0f;
    }
    ~SceneApplication() override { outcome.captured = std::move(captured); }

    SceneOutcome& outcome;
    float startY = 0.0f;
    int clickFrame = 0;
};

}  // namespace

// The first scene shows behind the panels; a click on an item's point makes
// it swell and rise off the top, uncovering the sea behind it.
TEST(HiddenObjectScreen, PlayShowsTheFirstSceneAndAFoundItemRises)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const ItemPoint apple = FirstScenePoint(source, "apple");
    ASSERT_EQ(apple.item, "apple");
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        SceneOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<SceneApplication>(show, fullScreen, key, outcome);
            SceneApplication* driven = app.get();
            driven->steps.push_back({[] { return Settled("MainMenu"); }, [] {
                                         Core::SeedRand(23);  // the same scene in every run: nothing swims over the apple's point
                                         Click(kPlayButton);
                                     }});
            driven->steps.push_back({[] {
                                         ISpyWidget* screen = ScreenWidget();
                                         return screen && Settled("ISpyLayer") &&
                                                screen->bottomPanel->state == ISpyWidget::PanelManager::Shown &&
                                                FieldItem("apple");
                                     },
                                     [driven] {
                                         driven->outcome.objects = ScreenWidget()->field->objects.size();
                                         driven->capture = true;
                                     }});
            driven->steps.push_back({[driven] { return !driven->capture; },
                                     [driven, &apple] {
                                         driven->startY = FieldItem("apple")->display->position.y;
                                         driven->clickFrame = driven->frame;
                                         Click(apple.point);
                                     }});
            // A second and a half later the apple is on its way up.
            driven->steps.push_back({[driven] { return driven->frame > driven->clickFrame + 90; },
                                     [driven] {
                                         auto item = FieldItem("apple");
                                         driven->outcome.stateAfterClick = item->state;
                                         driven->outcome.riseAfterClick = item->display->position.y - driven->startY;
                                         driven->capture = true;
                                     }});
            driven->steps.push_back({[driven] { return !driven->capture; }, [driven] { driven->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        EXPECT_GT(outcome.objects, 40u);
        EXPECT_EQ(outcome.stateAfterClick, ISpyItem::Leaving);
        EXPECT_GT(outcome.riseAfterClick, 20.0f);
        ASSERT_EQ(outcome.captured.size(), 2u);
        KeepPicture(outcome.captured[0], "ISpyFirstScene.png");
        KeepPicture(outcome.captured[1], "ISpyItemRising.png");
        // Read-backs are top row first: the apple's red, then the sea.
        const IPoint readBack(apple.point.x, 767 - apple.point.y);
        const std::uint32_t before = PixelAt(outcome.captured[0], readBack);
        const std::uint32_t after = PixelAt(outcome.captured[1], readBack);
        EXPECT_GT(Channel(before, 16), 0xB0) << std::hex << before;
        EXPECT_LT(Channel(before, 0), 0x60) << std::hex << before;
        EXPECT_LT(Channel(after, 16), 0x60) << std::hex << after;
        EXPECT_GT(Channel(after, 0), 0x60) << std::hex << after;

        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        EXPECT_THAT(log, HasSubstr("ISpyLevelscene1"));
        EXPECT_EQ(log.find("LUA: Error"), std::string::npos) << log;
    });
}

namespace {


struct FindAllOutcome {
    std::vector<std::vector<std::uint32_t>> captured;
    std::vector<std::string> listed;  // the ids of the listed items but shells
    bool allFound = false;
    bool endLevelHeard = false;
};

class FindAllApplication : public DrivenGameApplication {
public:
    FindAllApplication(int show, bool fullScreen, const std::string& key, FindAllOutcome& outcome)
        : DrivenGameApplication(3000, show, fullScreen, key), outcome(outcome)
    {
        fixedStep = 1.0f / 60.0f;
    }
    ~FindAllApplication() override { outcome.captured = std::move(captured); }

    FindAllOutcome& outcome;
    std::vector<IPoint> clicks;
    std::size_t clicked = 0;
    int lastClickFrame = 0;
};

// The entry i of the list of items to find: three rows a column, 175 px
// apart from x 280, rows 22 px apart from 60 px above the panel's foot; the
// line through a found name runs 4 to 10 px above the name's foot.
IPoint StripePoint(int i)
{
    return IPoint(280 + 175 * (i / 3), 60 - 22 * (i % 3) + 7);
}

}  // namespace

// The first level shows the items of its purchase list; each is found by a
// click on its picture, its name is struck through in the list, and the last
// find ends the level.
TEST(HiddenObjectScreen, TheFirstLevelsListedItemsAreFoundAndStruck)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        FindAllOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<FindAllApplication>(show, fullScreen, key, outcome);
            FindAllApplication* driven = app.get();
            driven->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
            driven->steps.push_back({[] {
                                         ISpyWidget* screen = ScreenWidget();
                                         return screen && Settled("ISpyLayer") &&
                                                screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
                                     },
                                     [driven] {
                                         for (const auto& item : ScreenWidget()->field->listItems) {
                                             if (item->IsShell())
                                                 continue;
                                             driven->outcome.listed.push_back(item->id);
                                             driven->clicks.push_back(PointOnItem(*item));
                                         }
                                         driven->capture = true;
                                     }});
            // One click a frame, each on the next listed item.
            for (int i = 0; i < 10; ++i)
                driven->steps.push_back({[driven] { return !driven->capture && driven->clicked < driven->clicks.size(); },
                                         [driven] {
                                             Click(driven->clicks[driven->clicked++]);
                                             driven->lastClickFrame = driven->frame;
                                         }});
            driven->steps.push_back({[driven] { return driven->frame > driven->lastClickFrame + 2; },
                                     [driven] {
                                         driven->outcome.allFound = ScreenWidget()->field->AreAllFound();
                                         driven->outcome.endLevelHeard = ScreenWidget()->endDelay > 0.0f;
                                         // The level end would hide the list before its last name is struck.
                                         ScreenWidget()->endDelay = -1.0f;
                                     }});
            // A second to collect, then the names are struck within half a second.
            driven->steps.push_back({[driven] { return driven->frame > driven->lastClickFrame + 100; },
                                     [driven] { driven->capture = true; }});
            driven->steps.push_back({[driven] { return !driven->capture; }, [driven] { driven->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        EXPECT_THAT(outcome.listed, ::testing::UnorderedElementsAre("lamp", "apple", "key", "star", "cup", "bottle",
                                                                   "anchor", "ring", "book", "bell"));
        EXPECT_TRUE(outcome.allFound);
        EXPECT_TRUE(outcome.endLevelHeard);
        ASSERT_EQ(outcome.captured.size(), 2u);
        KeepPicture(outcome.captured[0], "ISpyListBeforeFinds.png");
        KeepPicture(outcome.captured[1], "ISpyListStruck.png");
        // The panel and the cyan names are bluer than red; the gold line is not.
        for (int i = 0; i < 10; ++i) {
            const IPoint p = StripePoint(i);
            const std::uint32_t before = PixelAt(outcome.captured[0], p);
            const std::uint32_t after = PixelAt(outcome.captured[1], p);
            EXPECT_LT(Channel(before, 16), Channel(before, 0)) << i << std::hex << " " << before;
            EXPECT_GT(Channel(after, 16), Channel(after, 0) + 30) << i << std::hex << " " << after;
        }
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        EXPECT_EQ(log.find("LUA: Error"), std::string::npos) << log;
        EXPECT_EQ(log.find("is not loaded"), std::string::npos);
    });
}

namespace {

struct WinOutcome {
    std::vector<std::vector<std::uint32_t>> captured;
    bool hintFlying = false;
    FPoint trailAt;  // the flight's trail halfway
    FPoint burstAt;  // where the flight ended
    std::string hintedItem;  // the findable item at the flight's end
    bool statisticsShown = false;
    int gameTotal = -1;
};

// The findable listed item whose picture holds the point in its middle half
// (the picture covers its size from its origin up and right); empty when none.
std::string FindableItemAt(const FPoint& point)
{
    for (const auto& item : ScreenWidget()->field->listItems) {
        const FPoint origin = item->display->GetOrigin();
        const float dx = point.x - origin.x, dy = point.y - origin.y;
        if (!item->IsShell() && item->state == ISpyItem::ToFind && dx > item->width / 4 && dx < item->width * 3 / 4 &&
            dy > item->height / 4 && dy < item->height * 3 / 4)
            return item->id;
    }
    return "";
}

// Pixels of the square of 2 r + 1 px around the point (y up, as the
// pictures' rows) that the second picture shows brighter than the first by
// more than 60 in their sum.
int BrightenedAround(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after,
                     const FPoint& point, int r)
{
    int count = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const IPoint p(int(point.x) + dx, int(point.y) + dy);
            if (p.x < 0 || p.x >= 1024 || p.y < 0 || p.y >= 768)
                continue;
            const std::uint32_t b = PixelAt(before, p), a = PixelAt(after, p);
            const int sumBefore = Channel(b, 16) + Channel(b, 8) + Channel(b, 0);
            const int sumAfter = Channel(a, 16) + Channel(a, 8) + Channel(a, 0);
            count += sumAfter > sumBefore + 60;
        }
    return count;
}

class WinApplication : public DrivenGameApplication {
public:
    WinApplication(int show, bool fullScreen, const std::string& key, WinOutcome& outcome)
        : DrivenGameApplication(3000, show, fullScreen, key), outcome(outcome)
    {
        fixedStep = 1.0f / 60.0f;
    }
    ~WinApplication() override { outcome.captured = std::move(captured); }

    WinOutcome& outcome;
    std::vector<IPoint> clicks;
    std::size_t clicked = 0;
    int markFrame = 0;
};

}  // namespace

// A press on the hint button flies a trail of sparks to an item; then every
// listed item is found by a click, the level ends won with the statistics
// screen, and its click pays the recorded total on the way to the tank.
TEST(HiddenObjectScreen, AHintFliesAndAWonLevelsStatisticsPayItsTotal)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        WinOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<WinApplication>(show, fullScreen, key, outcome);
            WinApplication* driven = app.get();
            driven->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
            driven->steps.push_back({[] {
                                         ISpyWidget* screen = ScreenWidget();
                                         return screen && Settled("ISpyLayer") &&
                                                screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
                                     },
                                     [driven] { driven->capture = true; }});
            driven->steps.push_back({[driven] { return !driven->capture; },
                                     [driven] {
                                         Core::SeedRand(11);  // the hinted item is drawn at random
                                         Click(IPoint(898, 103));  // the hint button, y up
                                         driven->markFrame = driven->frame;
                                     }});
            // Halfway through the flight, once the button's own burst has died out.
            driven->steps.push_back({[driven] { return driven->frame > driven->markFrame + 90; },
                                     [driven] {
                                         const auto& hint = *ScreenWidget()->field->hintEffect;
                                         driven->outcome.hintFlying = hint.IsFlying();
                                         if (const ParticleEffect* trail = hint.FindLatest("HintSleif"))
                                             driven->outcome.trailAt = FPoint(trail->x, trail->y);
                                         driven->capture = true;
                                     }});
            // The flight's end: its burst on the item, spread a quarter of a second on.
            driven->steps.push_back({[driven] { return !driven->capture && !ScreenWidget()->field->hintEffect->IsFlying(); },
                                     [driven] {
                                         if (const ParticleEffect* burst =
                                                 ScreenWidget()->field->hintEffect->FindLatest("HintShow")) {
                                             driven->outcome.burstAt = FPoint(burst->x, burst->y);
                                             driven->outcome.hintedItem = FindableItemAt(driven->outcome.burstAt);
                                         }
                                         driven->markFrame = driven->frame;
                                     }});
            driven->steps.push_back({[driven] { return driven->frame > driven->markFrame + 15; },
                                     [driven] {
                                         driven->capture = true;
                                         for (const auto& item : ScreenWidget()->field->listItems)
                                             if (!item->IsShell())
                                                 driven->clicks.push_back(PointOnItem(*item));
                                     }});
            for (int i = 0; i < 10; ++i)
                driven->steps.push_back({[driven] { return !driven->capture && driven->clicked < driven->clicks.size(); },
                                         [driven] { Click(driven->clicks[driven->clicked++]); }});
            driven->steps.push_back({[] { return ScreenWidget()->statistics != nullptr; },
                                     [driven] {
                                         driven->outcome.statisticsShown = true;
                                         driven->outcome.gameTotal =
                                             ScreenWidget()->statisticsRecord.getVariables().getInt("gameTotal");
                                         driven->markFrame = driven->frame;
                                     }});
            // The first press skips the title and the rows; the money and
            // shells still pop up; the second press closes the screen.
            driven->steps.push_back({[driven] { return driven->frame > driven->markFrame + 30; },
                                     [driven] {
                                         Click(kListArea);
                                         driven->markFrame = driven->frame;
                                     }});
            driven->steps.push_back({[driven] { return driven->frame > driven->markFrame + 150; },
                                     [driven] { driven->capture = true; }});
            driven->steps.push_back({[driven] { return !driven->capture; },
                                     [driven] {
                                         Click(kListArea);
                                         driven->markFrame = driven->frame;
                                     }});
            driven->steps.push_back({[driven] { return driven->frame > driven->markFrame + 10; },
                                     [driven] { driven->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        EXPECT_TRUE(outcome.hintFlying);
        EXPECT_TRUE(outcome.statisticsShown);
        ASSERT_EQ(outcome.captured.size(), 4u);
        KeepPicture(outcome.captured[0], "ISpyBeforeHint.png");
        KeepPicture(outcome.captured[1], "ISpyHintFlying.png");
        KeepPicture(outcome.captured[2], "ISpyHintOnItem.png");
        KeepPicture(outcome.captured[3], "ISpyStatistics.png");
        // The trail's sparks away from the button, then the burst on the middle of a findable item.
        EXPECT_GT(std::hypot(outcome.trailAt.x - 898.0f, outcome.trailAt.y - 103.0f), 60.0f)
            << outcome.trailAt.x << ", " << outcome.trailAt.y;
        EXPECT_GT(BrightenedAround(outcome.captured[0], outcome.captured[1], outcome.trailAt, 20), 40);
        EXPECT_FALSE(outcome.hintedItem.empty()) << outcome.burstAt.x << ", " << outcome.burstAt.y;
        EXPECT_GT(BrightenedAround(outcome.captured[0], outcome.captured[2], outcome.burstAt, 40), 40);
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        EXPECT_THAT(log, HasSubstr("ISpyGoToTank: " + std::to_string(outcome.gameTotal) + " coins"));
        EXPECT_GT(outcome.gameTotal, 0);
        EXPECT_EQ(log.find("LUA: Error"), std::string::npos) << log;
    });
}
