// End-to-end check of the level kinds and the screen's menu and lose popup:
// the program runs in the hidden-object mode on a copy of data/ in a test
// process of its own, with a player in the second pass through the levels
// whose forced kind is the gold rush.
#include "app/GameMain.h"
#include "core/messages/Message.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyGoldRush.h"
#include "hiddenobject/ISpyLoseWidget.h"
#include "hiddenobject/ISpyStartPopup.h"
#include "hiddenobject/ISpyTimer.h"
#include "hiddenobject/ISpyTutorialItem.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "hiddenobject/ISpyWidget.h"
#include "match3fx/Match3MenuPanel.h"
#include "state/GameInfo.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "widgets/UsualButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

const IPoint kKindsPlayButton(512, 524);

ISpyWidget* KindsScreen()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
}

bool KindsSettled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

bool KindsLevelShown()
{
    ISpyWidget* screen = KindsScreen();
    return screen && KindsSettled("ISpyLayer") && !screen->field->startPopupShown &&
           screen->bottomPanel->state == ISpyWidget::PanelManager::Shown && ISpyField::goldRush;
}

// The special kind's introduction, once fully grown, is read back; the next
// frame's click starts its close, and the level waits until it has gone.
void DismissStartPopup(DrivenGameApplication& app, bool keepPicture)
{
    app.steps.push_back({[] {
                             ISpyWidget* screen = KindsScreen();
                             return screen && KindsSettled("ISpyLayer") && screen->field->startPopup &&
                                    screen->field->startPopup->GetOpacity() >= 1.0f &&
                                    screen->field->startPopup->GetBoardScale() == 1.0f;
                         },
                         [&app, keepPicture] { app.capture = keepPicture; }});
    app.steps.push_back({[&app] { return !app.capture; }, [] { Click(IPoint(512, 384)); }});
}

bool MenuButtonPoint(IPoint& point)
{
    ISpyWidget* screen = KindsScreen();
    if (!screen)
        return false;
    for (const auto& panel : screen->panels)
        if (auto* menu = dynamic_cast<Match3MenuPanel*>(panel.get()))
            return menu->GetButton() && ButtonPoint(*menu->GetButton(), point);
    return false;
}

Button* MenuExit()
{
    return OpenPopupButton("GameMenuPopupLayer", "GameMenuPopupWidget", "GameMenuPopupExitToTank");
}

// Above the scene's items, beside the money: a click there finds nothing.
const IPoint kKindsQuietPoint(900, 760);

// A tutorial helper is fully shown and a press would hide it.
bool TutorialMayBeHidden()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return false;
    auto* tutorial = dynamic_cast<ISpyTutorialWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyTutorial"));
    return tutorial && !tutorial->activeItems.empty() && tutorial->activeItems.front()->IsShown() &&
           !(tutorial->hideLock > 0.0f);
}

bool LosePopupOpen()
{
    if (!Core::screen.IsLayerOnScreen("ISpyLoseLayer"))
        return false;
    auto* popup = dynamic_cast<ISpyLoseWidget*>(Core::guiManager.getLayer("ISpyLoseLayer")->getWidget("ISpyLoseWidget"));
    return popup && popup->IsActive() && popup->GetAppearance() >= 1.0f;
}

// Pixels in the rectangle (x, y from the screen's top) that pass the test.
int CountPixels(const std::vector<std::uint32_t>& picture, const IRect& area, bool (*passes)(int r, int g, int b))
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::uint32_t p = picture.at(std::size_t(767 - y) * 1024 + std::size_t(x));
            count += passes(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
        }
    return count;
}

bool KindsGolden(int r, int g, int b) { return r > 150 && g > 110 && b < r - 40; }
bool KindsBright(int r, int g, int b) { return r + g + b > 540; }

struct KindsOutcome {
    std::vector<std::vector<std::uint32_t>> captured;
    std::string levelId;
    int levelKind = -1;
    int goldCount = -1;
    std::string counterText;
    bool menuLeft = false;
    bool losePopupOpened = false;
};

class KindsApplication : public DrivenGameApplication {
public:
    KindsApplication(int show, bool fullScreen, const std::string& key, KindsOutcome& outcome)
        : DrivenGameApplication(1500, show, fullScreen, key), outcome(outcome)
    {
        fixedStep = 1.0f / 60.0f;
    }
    ~KindsApplication() override { outcome.captured = std::move(captured); }

    KindsOutcome& outcome;
};

}  // namespace

TEST(HiddenObjectKindsScreen, TheSecondPassPlaysTheGoldRushBehindItsStartPopupAndTheMenuAndLosePopupLeaveIt)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        KindsOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<KindsApplication>(show, fullScreen, key, outcome);
            KindsApplication* driven = app.get();
            // The player is in its second pass, with the gold rush forced.
            driven->steps.push_back({[] { return KindsSettled("MainMenu"); },
                                     [] {
                                         gameInfo.setLocalInt("AbsoluteLevelNumber", 6);
                                         gameInfo.setLocalInt("DebugLevelMode", 2);
                                         Click(kKindsPlayButton);
                                     }});
            DismissStartPopup(*driven, true);
            driven->steps.push_back({KindsLevelShown, [driven] {
                                         ISpyWidget* screen = KindsScreen();
                                         driven->outcome.levelId = screen->field->level ? screen->field->level->id : "";
                                         driven->outcome.levelKind = screen->levelKind;
                                         driven->outcome.goldCount = ISpyField::goldRush->GetCount();
                                         driven->outcome.counterText = ISpyField::goldRush->GetCounterText();
                                         driven->capture = true;
                                     }});
            PointAndClick(*driven, [driven] { return !driven->capture; }, MenuButtonPoint);
            // The game menu, fully grown, is read back; its Exit leaves for the main menu.
            driven->steps.push_back({[] { return MenuExit() != nullptr; }, [driven] { driven->capture = true; }});
            PointAndClick(*driven, [driven] { return !driven->capture; }, [](IPoint& point) {
                Button* exit = MenuExit();
                return exit && ButtonPoint(*exit, point);
            });
            // In the aquarium, whose HUD takes a moment to come in; its
            // Play once more, left to time out: the lose popup, then its exit.
            driven->steps.push_back({[] { return KindsSettled("TankLayer"); },
                                     [driven] { driven->outcome.menuLeft = true; }});
            driven->steps.push_back({[driven, start = std::make_shared<int>(-1)] {
                                         if (*start < 0)
                                             *start = driven->frame;
                                         return driven->frame > *start + 60;
                                     },
                                     [] {
                                         // What the HUD's play button tells the screen (a new
                                         // player's tank tutorial may hold the click itself).
                                         Core::guiManager.getLayer("TankLayer")
                                             ->getWidget("TankWidget")
                                             ->AcceptMessage(Message("PlayButtonPressed"));
                                     }});
            DismissStartPopup(*driven, false);
            driven->steps.push_back({KindsLevelShown, [] { KindsScreen()->timer->Start(1, 2); }});
            // With no whole second left the tutorial explains the time-out and
            // the half time, holding the timer: each helper is clicked away
            // once it may be hidden, and the time runs out.
            driven->steps.push_back({[] {
                                         if (LosePopupOpen())
                                             return true;
                                         if (TutorialMayBeHidden())
                                             Click(kKindsQuietPoint);
                                         return false;
                                     },
                                     [driven] {
                                         driven->outcome.losePopupOpened = true;
                                         driven->capture = true;
                                     }});
            PointAndClick(*driven, [driven] { return !driven->capture; }, [](IPoint& point) {
                Button* exit = OpenPopupButton("ISpyLoseLayer", "ISpyLoseWidget", "LoseLifePopupExitToTank");
                return exit && ButtonPoint(*exit, point);
            });
            driven->steps.push_back({[] { return KindsSettled("TankLayer"); }, [driven] { driven->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        for (std::size_t i = 0; i < outcome.captured.size(); ++i)
            KeepPicture(outcome.captured[i], "ISpyKinds" + std::to_string(i) + ".png");
        EXPECT_EQ(outcome.levelId, "goldrush");
        EXPECT_EQ(outcome.levelKind, 2);
        EXPECT_EQ(outcome.goldCount, 12);
        EXPECT_EQ(outcome.counterText, "12");
        EXPECT_TRUE(outcome.menuLeft);
        EXPECT_TRUE(outcome.losePopupOpened);
        ASSERT_EQ(outcome.captured.size(), 4u);
        // The start popup's gold frame at the board's left edge, gone once the click has closed it.
        const IRect boardEdge(264, 318, 16, 200);
        EXPECT_GT(CountPixels(outcome.captured[0], boardEdge, KindsGolden), 1500);
        EXPECT_LT(CountPixels(outcome.captured[1], boardEdge, KindsGolden), 50);
        // The counter's number in the bottom panel.
        EXPECT_GT(CountPixels(outcome.captured[1], IRect(460, 700, 60, 40), KindsBright), 150);
        // The game menu's and the lose popup's gold frames at their top edge.
        const IRect popupEdge(450, 232, 150, 14);
        EXPECT_LT(CountPixels(outcome.captured[1], popupEdge, KindsGolden), 50);
        // The game menu's board is taller: its top edge stands higher.
        EXPECT_GT(CountPixels(outcome.captured[2], IRect(450, 194, 150, 8), KindsGolden), 600);
        EXPECT_GT(CountPixels(outcome.captured[3], popupEdge, KindsGolden), 600);

        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        EXPECT_THAT(log, HasSubstr("GetISpyParameters: level 6, kind 2"));
        EXPECT_THAT(log, HasSubstr("ISpyLevelgoldrush"));
        // Both the game menu's Exit and the lose popup's leave through the screen's pay-out.
        std::size_t payOuts = 0;
        for (std::size_t at = log.find("ISpyGoToTank: 0 coins"); at != std::string::npos;
             at = log.find("ISpyGoToTank: 0 coins", at + 1))
            ++payOuts;
        EXPECT_EQ(payOuts, 2u);
        EXPECT_EQ(log.find("LUA: Error"), std::string::npos) << log;
    });
}
