// End-to-end check of the fish atlas popup in the running game (on a copy of
// data/): the main menu's fish atlas panel opens it on the list of the
// store's kinds with their fish alive; fed clicks open a kind's page, a drag
// on its fish turns it, "Right" slides to the next kind and the back button
// returns to the list.
#include "common/UserDataFolder.h"
#include "common/XmlFile.h"
#include "core/messages/MessageManagerImpl.h"
#include "extras/FishAtlasPopupWidget.h"
#include "extras/FishAtlasRowButton.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TankScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/InputSystemImpl.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "widgets/Panel.h"
#include "widgets/PanelMakers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The sample dialog (960 x 680) is centred: its corner is (32, 44); the page
// lies at (34, 90) in it.
const IPoint kFirstRowButton(32 + 66 + 64, 44 + 466 + 64);
const IPoint kOnFish(32 + 64 + 220, 44 + 210 + 160);
const IPoint kRightArrow(32 + 34 + 860, 44 + 90 + 34);
const IPoint kBackButton(32 + 34 + 730, 44 + 90 + 34);
const IPoint kPhotoCentre(32 + 34 + 620 + 100, 44 + 90 + 380 + 60);
const IPoint kMenuButton(180, 400);  // the "fishatlas" panel's button in Panels.xml
const IPoint kMenuHudButton(70, 730);  // the tank screen's menu button

FishAtlasPopupWidget* AtlasOnScreen()
{
    if (!Core::screen.IsLayerOnScreen(FishAtlasPopupWidget::kLayerName))
        return nullptr;
    Layer* layer = Core::guiManager.getLayer(FishAtlasPopupWidget::kLayerName);
    return layer ? dynamic_cast<FishAtlasPopupWidget*>(layer->getWidget("FishAtlasPopupWidget")) : nullptr;
}

// The main menu's "fishatlas" panel as the tank screen makes it from the panels file.
std::shared_ptr<Panel> MenuPanel(std::shared_ptr<XmlFile>& file)
{
    file = XmlFile::Open("Panels.xml");
    for (auto* panel = file ? file->GetRoot()->first_node("panel") : nullptr; panel;
         panel = panel->next_sibling("panel")) {
        if (std::string(panel->first_attribute("name")->value()) != "fishatlas")
            continue;
        std::shared_ptr<Panel> made = MakeRegisteredPanel("fishatlas", 0);
        if (made)
            made->Load(panel);
        return made;
    }
    return nullptr;
}

// Hovers, presses and releases on the panel; the messages its button posts
// go back to it, as the tank screen passes them.
void ClickPanel(Panel& panel, const IPoint& point)
{
    panel.Update(0.0f);
    panel.MouseMove(point);
    Core::inputSystem.OnLeftButtonDown();
    panel.MouseDown(point);
    Core::inputSystem.OnLeftButtonUp();
    panel.MouseUp(point);
    std::vector<Message> posted;
    Message message;
    while (Core::messageManager.TakeMessage(message))
        posted.push_back(message);
    for (const Message& m : posted)
        panel.AcceptMessage(m);
}

void PostMouse(std::uint32_t type, int buttons, const IPoint& p)
{
    Platform::PostMessage({type, static_cast<std::uintptr_t>(buttons), WindowPoint(p)});
}

std::uint32_t PixelOf(const std::vector<std::uint32_t>& picture, const IPoint& p)
{
    return picture[std::size_t(p.y) * 1024 + std::size_t(p.x)] & 0xFFFFFF;
}

// Pixels of the rectangle that differ between two pictures.
int Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const IPoint& from,
            const IPoint& size)
{
    int changed = 0;
    for (int y = from.y; y < from.y + size.y; ++y)
        for (int x = from.x; x < from.x + size.x; ++x)
            changed += PixelOf(a, IPoint(x, y)) != PixelOf(b, IPoint(x, y)) ? 1 : 0;
    return changed;
}

int Bright(const std::vector<std::uint32_t>& picture, const IPoint& from, const IPoint& size)
{
    int bright = 0;
    for (int y = from.y; y < from.y + size.y; ++y)
        for (int x = from.x; x < from.x + size.x; ++x) {
            const std::uint32_t p = PixelOf(picture, IPoint(x, y));
            bright += ((p >> 16) & 0xFF) > 235 && ((p >> 8) & 0xFF) > 235 && (p & 0xFF) > 235 ? 1 : 0;
        }
    return bright;
}

// The player's game state is there before the screens load, as at a real start.
void LoadPlayersGameState(const TestSupport::TempDir& copy)
{
    UserDataFolder = copy.File("home") + "/";
    std::filesystem::create_directories(UserDataFolder);
    InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
    gameInfo.Load();
}

TEST(FishAtlasPopupScreen, TheMenuOpensTheListAClickAKindsPageThatTurnsSlidesAndGoesBack)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        LoadPlayersGameState(copy);
        DrivenGameApplication app(3000);
        app.fixedStep = 1.0f / 30.0f;
        std::shared_ptr<XmlFile> panelsFile;
        std::shared_ptr<Panel> panel;
        int rows = 0, frameOfList = 0, shownAfterSlide = -1;
        float turnBefore = 0.0f, turnAfter = 0.0f;
        bool backOnList = false;
        const auto settled = [] {
            FishAtlasPopupWidget* atlas = AtlasOnScreen();
            return atlas && atlas->GetAppearance() >= 1.0f;
        };
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&] {
                                 panel = MenuPanel(panelsFile);
                                 if (panel)
                                     ClickPanel(*panel, kMenuButton);
                             }});
        app.steps.push_back({settled, [&] {
                                 rows = int(AtlasOnScreen()->rowButtons.size());
                                 frameOfList = app.frame;
                                 app.capture = true;
                             }});
        app.steps.push_back({[&] { return !app.capture && app.frame >= frameOfList + 15; }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { Click(kFirstRowButton); }});
        app.steps.push_back({[] { return AtlasOnScreen()->content.pageValue >= 1.0f; }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] {
                                 turnBefore = AtlasOnScreen()->content.hSliderValue;
                                 PostMouse(Platform::WM_MOUSEMOVE, 0, kOnFish);
                                 PostMouse(Platform::WM_LBUTTONDOWN, 1, kOnFish);
                                 PostMouse(Platform::WM_MOUSEMOVE, 1, kOnFish + IPoint(60, 0));
                                 PostMouse(Platform::WM_LBUTTONUP, 0, kOnFish + IPoint(60, 0));
                             }});
        app.steps.push_back({[] { return !AtlasOnScreen()->content.rotateDrag; }, [&] {
                                 turnAfter = AtlasOnScreen()->content.hSliderValue;
                                 Click(kRightArrow);
                             }});
        app.steps.push_back({[] { return AtlasOnScreen()->content.sliding; }, [] {}});
        app.steps.push_back({[] { return !AtlasOnScreen()->content.sliding; }, [&] {
                                 shownAfterSlide = AtlasOnScreen()->content.shownFishId;
                                 Click(kBackButton);
                             }});
        app.steps.push_back({[] {
                                 const FishAtlasPopupWidget::Content& content = AtlasOnScreen()->content;
                                 return !content.pageShown && content.ready;
                             },
                             [&] {
                                 backOnList = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(LoggedLines(copy, {"LUA", "FishAtlasPopup:", "PanelMove", "cannot open"}), "");
        EXPECT_EQ(rows, 17);
        for (std::size_t i = 0; i < app.captured.size(); ++i)
            KeepPicture(app.captured[i], "fish-atlas-" + std::to_string(i) + ".png");
        ASSERT_EQ(app.captured.size(), 3u);
        // The fish in the first row button move between two looks at the list.
        EXPECT_GT(Changed(app.captured[0], app.captured[1], kFirstRowButton - IPoint(60, 60), IPoint(120, 120)), 20);
        // The page shows the kind's photo (water blue, not the page's sand)
        // and its name in white letters.
        const std::uint32_t photo = PixelOf(app.captured[2], kPhotoCentre + IPoint(-80, 40));
        EXPECT_GT(photo & 0xFF, (photo >> 16) & 0xFF) << std::hex << photo;
        EXPECT_GT(Bright(app.captured[2], IPoint(32 + 34 + 40, 44 + 90 + 470), IPoint(300, 32)), 20);
        EXPECT_FLOAT_EQ(turnAfter - turnBefore, 60.0f);
        EXPECT_EQ(shownAfterSlide, 1);
        EXPECT_TRUE(backOnList);
    });
}

// In the running game the atlas opens from the tank screen's menu; the
// pointer resting on a kind shows its name in the shared tooltip above the
// button, though the tank screen lies below the popup, and a click on the
// kind opens its page within three seconds. The player is made after the
// screens have loaded, so the atlas was built before the game's fish kinds.
TEST(FishAtlasPopupScreen, FromTheTankScreensMenuAKindsNameShowsOnHoverAndAClickOpensItsPage)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(3000);
        app.fixedStep = 1.0f / 30.0f;
        int mark = 0, frameOfHover = 0, frameOfClick = 0, framesToPage = -1;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [] { Click(kMenuHudButton); }});
        app.steps.push_back({SettledIn(app, mark, "MainMenu"), [] { Click(kMenuButton); }});
        app.steps.push_back({[&] {
                                 FishAtlasPopupWidget* atlas = AtlasOnScreen();
                                 if (!atlas || atlas->GetAppearance() < 1.0f)
                                     mark = app.frame;
                                 return app.frame >= mark + 15;
                             },
                             [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] {
                                 PostMouse(Platform::WM_MOUSEMOVE, 0, kFirstRowButton);
                                 frameOfHover = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= frameOfHover + 20; }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] {
                                 Click(kFirstRowButton);
                                 frameOfClick = app.frame;
                             }});
        app.steps.push_back({[&] {
                                 const FishAtlasPopupWidget::Content& content = AtlasOnScreen()->content;
                                 return (content.pageShown && content.pageValue >= 1.0f) ||
                                        app.frame >= frameOfClick + 90;
                             },
                             [&] {
                                 if (AtlasOnScreen()->content.pageShown)
                                     framesToPage = app.frame - frameOfClick;
                                 app.capture = true;
                             }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 3u);
        KeepPicture(app.captured[0], "fish-atlas-from-tank.png");
        KeepPicture(app.captured[1], "fish-atlas-name-on-hover.png");
        KeepPicture(app.captured[2], "fish-atlas-page-from-tank.png");
        // The tooltip's board and text above the first button.
        EXPECT_GT(Changed(app.captured[0], app.captured[1], kFirstRowButton + IPoint(-100, 70), IPoint(200, 70)), 400);
        // The page is open within three seconds and shows the kind's photo
        // (water blue, not the page's sand) over the list.
        EXPECT_GE(framesToPage, 0);
        EXPECT_LT(framesToPage, 90);
        const std::uint32_t photo = PixelOf(app.captured[2], kPhotoCentre + IPoint(-80, 40));
        EXPECT_GT(photo & 0xFF, (photo >> 16) & 0xFF) << std::hex << photo;
        EXPECT_EQ(LoggedLines(copy, {"LUA", "ERROR"}), "");
    });
}

}  // namespace
