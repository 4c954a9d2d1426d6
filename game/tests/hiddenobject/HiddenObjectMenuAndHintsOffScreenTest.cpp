// End-to-end check of the hidden-object screen's in-game menu and of play
// with the tutorial's hints switched off: the program runs in the
// hidden-object mode with the developer settings on a copy of data/ in a
// test process of its own, fed keys and clicks alone. Escape opens the
// in-game menu, whose Options switch the hints off, and Escape closes it;
// the developer's skip key ("*") then leads to the third level, where a
// tutorial shell is placed for the players who see its helper. With the
// hints off every listed item found there counts.
#include "app/GameMain.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "hiddenobject/ISpyWidget.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "ISpyHand.h"
#include "ISpyItemPoint.h"
#include "editors/ObjectEditWindow.h"
#include "popups/OptionsPopupWidget.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "widgets/Button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const IPoint kHintsOffPlayButton(512, 524);
// Beside the money panel: a click there finds nothing.
const IPoint kHintsOffQuietPoint(900, 760);
// The hints' check box on the options popup ("Pos" in ISpyPopups.xml).
const IPoint kShowHintsBox(40, 126);
constexpr int kEscapeKey = 27;
constexpr int kMultiplyKey = 0x6A;  // the numeric pad's "*"
constexpr std::uintptr_t kF2Key = 0x71;

ISpyWidget* HintsOffScreen()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
}

// The level's scene is up, its bottom panel in, nothing over it.
bool LevelPlayable()
{
    ISpyWidget* screen = HintsOffScreen();
    return screen && !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "ISpyLayer" &&
           !Core::screen.IsLayerOnScreen("GameMenuPopupLayer") &&
           screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
}

OptionsPopupWidget* HintsOffOptions()
{
    if (!Core::guiManager.isLayerLoaded("OptionsPopupLayer") || !Core::screen.IsLayerOnScreen("OptionsPopupLayer"))
        return nullptr;
    auto* options = dynamic_cast<OptionsPopupWidget*>(
        Core::guiManager.getLayer("OptionsPopupLayer")->getWidget("OptionsPopupWidget"));
    return options && options->IsActive() && options->GetAppearance() >= 1.0f ? options : nullptr;
}

Button* GameMenuOptions()
{
    return OpenPopupButton("GameMenuPopupLayer", "GameMenuPopupWidget", "GameMenuPopupOptions");
}

struct HintsOffOutcome {
    std::vector<std::vector<std::uint32_t>> captured;
    bool editorOn = false;
    bool tutorialInEditor = false;
    IRect editWindow;
    bool menuByEscape = false;
    bool hintsOffInOptions = false;
    bool menuClosedByEscape = false;
    int thirdLevelNumber = -1;
    std::string thirdLevel;
    int listed = 0;
    int found = 0;
    bool everAwaited = false;
};

class HintsOffApplication : public ISpyHandApplication {
public:
    HintsOffApplication(int show, bool fullScreen, const std::string& key, HintsOffOutcome& outcome)
        : ISpyHandApplication(60 * 90, show, fullScreen, key, kHintsOffQuietPoint), outcome(outcome)
    {
    }
    ~HintsOffApplication() override { outcome.captured = std::move(captured); }

    // Once the level is playable and quiet: the key, then a wait for the
    // next level (another name) to be playable.
    void SkipLevel()
    {
        auto before = std::make_shared<std::string>();
        steps.push_back({[this] { return LevelPlayable() && !ClickTutorialAway() && frame > lastClick + 30; },
                         [before] {
                             *before = HintsOffScreen()->levelName;
                             PressKey(kMultiplyKey, '*');
                         }});
        steps.push_back({[before] { return LevelPlayable() && HintsOffScreen()->levelName != *before; }, [] {}});
    }

    HintsOffOutcome& outcome;
    std::map<std::string, IPoint> points;
    std::map<std::string, int> tries;
    int mark = 0;
};

// F2 switches the level editor on: for four seconds no helper of the
// tutorial shows, the editor's buttons and the selected object's window lie
// on the screen; F2 again goes back to play.
void LookAtTheEditor(HintsOffApplication* driven)
{
    // Once the welcome has been clicked away (the next helper still waits).
    driven->steps.push_back(
        {[driven] {
             return LevelPlayable() && !driven->ClickTutorialAway() && ISpyHandApplication::Tutorial()->activeItems.empty() &&
                    driven->frame > driven->lastClick + 30;
         },
         [driven] {
             Platform::PostMessage({Platform::WM_KEYDOWN, kF2Key, 0});
             driven->mark = driven->frame;
         }});
    driven->steps.push_back({[driven] {
                                 ISpyTutorialWidget* tutorial = ISpyHandApplication::Tutorial();
                                 driven->outcome.tutorialInEditor |=
                                     tutorial && (!tutorial->activeItems.empty() || !tutorial->pendingHelpers.empty());
                                 return driven->frame > driven->mark + 240;
                             },
                             [driven] {
                                 ISpyField& field = *HintsOffScreen()->field;
                                 driven->outcome.editorOn = field.IsEditorOn();
                                 const std::size_t selected = std::size_t(field.selectedObject);
                                 if (field.selectedObject >= 0 && selected < field.editorHandles.size())
                                     if (auto* window = dynamic_cast<ObjectEditWindow*>(
                                             field.editorHandles[selected].get()))
                                         driven->outcome.editWindow =
                                             IRect(ObjectEditWindow::position.x + window->windowRect.x,
                                                   ObjectEditWindow::position.y + window->windowRect.y,
                                                   window->windowRect.width, window->windowRect.height);
                                 driven->capture = true;
                             }});
    driven->steps.push_back({[driven] { return !driven->capture; },
                             [] { Platform::PostMessage({Platform::WM_KEYDOWN, kF2Key, 0}); }});
}

// Escape opens the menu; its Options untick the hints; Escape closes it.
void SwitchHintsOffThroughTheMenu(HintsOffApplication* driven)
{
    driven->steps.push_back(
        {[driven] { return LevelPlayable() && !driven->ClickTutorialAway() && driven->frame > driven->lastClick + 30; },
         [] { PressKey(kEscapeKey, kEscapeKey); }});
    driven->steps.push_back({[] { return GameMenuOptions() != nullptr; },
                             [driven] {
                                 driven->outcome.menuByEscape = true;
                                 driven->capture = true;
                             }});
    PointAndClick(*driven, [driven] { return !driven->capture; }, [](IPoint& point) {
        Button* options = GameMenuOptions();
        return options && ButtonPoint(*options, point);
    });
    driven->steps.push_back({[] { return HintsOffOptions() != nullptr; }, [] {
                                 const FPoint corner = HintsOffOptions()->GetPopups().front()->GetPosition();
                                 Click(IPoint(int(corner.x) + kShowHintsBox.x, int(corner.y) + kShowHintsBox.y));
                             }});
    PointAndClick(
        *driven,
        [driven] {
            driven->outcome.hintsOffInOptions = !gameInfo.getGlobalBool("OptionsShowHints", true);
            return HintsOffOptions() != nullptr;
        },
        [](IPoint& point) {
            point = PopupButtonPointIn(HintsOffOptions(), "OptionsPopupOk");
            return point.x >= 0;
        });
    driven->steps.push_back({[] { return !Core::screen.IsLayerOnScreen("OptionsPopupLayer") && GameMenuOptions(); },
                             [] { PressKey(kEscapeKey, kEscapeKey); }});
    driven->steps.push_back({[] { return !Core::screen.IsLayerOnScreen("GameMenuPopupLayer") && LevelPlayable(); },
                             [driven] {
                                 driven->outcome.menuClosedByEscape = true;
                                 driven->capture = true;
                             }});
}

// Every listed item of the third level clicked at its known point (at a
// point of its own picture after three misses), one a quarter second.
void FindTheThirdLevelsItems(HintsOffApplication* driven)
{
    driven->steps.push_back({[driven] { return !driven->capture && LevelPlayable(); },
                             [driven] {
                                 ISpyWidget* screen = HintsOffScreen();
                                 driven->outcome.thirdLevelNumber = gameInfo.getLocalInt("AbsoluteLevelNumber", -1);
                                 driven->outcome.thirdLevel = screen->levelName;
                                 driven->points = KnownScenePoints(screen->levelName);
                                 for (const auto& item : screen->field->listItems)
                                     driven->outcome.listed += !item->IsShell();
                             }});
    driven->steps.push_back({[driven] {
                                 ISpyWidget* screen = HintsOffScreen();
                                 ISpyField& field = *screen->field;
                                 driven->outcome.everAwaited |= field.IsTutorialAwaitingItem();
                                 driven->outcome.found = 0;
                                 std::shared_ptr<ISpyItem> next;
                                 for (const auto& item : field.listItems) {
                                     if (item->IsShell())
                                         continue;
                                     if (item->state != ISpyItem::ToFind)
                                         ++driven->outcome.found;
                                     else if (!next || driven->tries[item->id] < driven->tries[next->id])
                                         next = item;
                                 }
                                 if (!next || screen->statistics)
                                     return true;
                                 if (driven->frame < driven->lastClick + 15 || driven->ClickTutorialAway())
                                     return false;
                                 const int tries = driven->tries[next->id]++;
                                 const auto known = driven->points.find(next->id);
                                 driven->Act(tries < 3 && known != driven->points.end() ? known->second
                                                                                        : PointOnItem(*next));
                                 return false;
                             },
                             [driven] { driven->Stop(); }});
}

}  // namespace

TEST(HiddenObjectMenuAndHintsOffScreen, EscapeOpensAndClosesTheMenuAndWithHintsOffTheThirdLevelTakesEveryFind)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        UseDeveloperSettings(copy);
        HintsOffOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<HintsOffApplication>(show, fullScreen, key, outcome);
            HintsOffApplication* driven = app.get();
            driven->steps.push_back(
                {[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                 [] { Click(kHintsOffPlayButton); }});
            LookAtTheEditor(driven);
            SwitchHintsOffThroughTheMenu(driven);
            driven->SkipLevel();
            driven->SkipLevel();
            FindTheThirdLevelsItems(driven);
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        for (std::size_t i = 0; i < outcome.captured.size(); ++i)
            KeepPicture(outcome.captured[i], "ISpyMenuAndHintsOff" + std::to_string(i) + ".png");
        EXPECT_TRUE(outcome.editorOn);
        EXPECT_FALSE(outcome.tutorialInEditor);
        EXPECT_GT(outcome.editWindow.height, 100);
        EXPECT_GE(outcome.editWindow.y, 0);
        EXPECT_LE(outcome.editWindow.y + outcome.editWindow.height, 700) << "under the editor's buttons";
        ASSERT_GE(outcome.captured.size(), 1u);
        // The editor's first button ("J", 30 px square from (200, 726)) in
        // its blue, no pixel of it under the screen's dark frame.
        auto distance = [](std::uint32_t pixel, std::uint32_t colour) {
            int sum = 0;
            for (int shift : {0, 8, 16})
                sum += std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF));
            return sum;
        };
        const auto pixel = [&outcome](int x, int y) {
            return outcome.captured[0].at(std::size_t(y) * 1024 + std::size_t(x)) & 0xFFFFFF;
        };
        EXPECT_LE(distance(pixel(224, 740), 0x3C6E9C), 40) << std::hex << pixel(224, 740);
        int framed = 0;
        for (int y = 726; y < 756; ++y)
            for (int x = 200; x < 230; ++x)
                framed += distance(pixel(x, y), 0x14202C) < 24;
        EXPECT_EQ(framed, 0);
        EXPECT_TRUE(outcome.menuByEscape);
        EXPECT_TRUE(outcome.hintsOffInOptions);
        EXPECT_TRUE(outcome.menuClosedByEscape);
        EXPECT_EQ(outcome.thirdLevelNumber, 2) << outcome.thirdLevel;
        EXPECT_GT(outcome.listed, 0);
        EXPECT_EQ(outcome.found, outcome.listed) << outcome.thirdLevel;
        EXPECT_FALSE(outcome.everAwaited);
        EXPECT_EQ(LoggedLinesOf(copy.File("home/Tolmane/Velmorrand/log.htm"),
                                {"Bind Error", "ASSERTION", "ERROR", "LUA: Error"}),
                  "");
    });
}
