// End-to-end check of the hidden-object screen: the program starts in the
// hidden-object mode on a copy of data/ in a test process of its own, the
// main menu's Play opens "ISpyLayer", and the bottom panel's slide is read
// back from the screen.
#include "app/GameMain.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyWidget.h"
#include "sprites/DisplayObject2D.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    std::string text = TestSupport::ReadWholeFile(copy.File("bin/Settings.xml"));
    text.replace(text.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
    TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), text);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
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
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    std::string text = TestSupport::ReadWholeFile(copy.File("bin/Settings.xml"));
    text.replace(text.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
    TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), text);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        SceneOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<SceneApplication>(show, fullScreen, key, outcome);
            SceneApplication* driven = app.get();
            driven->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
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
