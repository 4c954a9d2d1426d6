// The sponge on the running tank screen: a new player's tank is dirty, the
// sponge taken from its button wipes every blot off the glass, and the
// saved player keeps the clean tank.
#include "common/UserDataFolder.h"
#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "support/TextMatch.h"
#include "tankscreen/SpongePanel.h"
#include "tankscreen/TankWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kSpongeRunStep = 1.0f / 30.0f;
const IPoint kSpongeButton(210, 50);  // the "sponge" panel's button in Panels.xml

SpongePanel* ShownSponge()
{
    Layer* layer = Core::guiManager.isLayerLoaded("TankLayer") ? Core::guiManager.getLayer("TankLayer") : nullptr;
    auto* widget = layer ? dynamic_cast<TankWidget*>(layer->getWidget("TankWidget")) : nullptr;
    return widget ? dynamic_cast<SpongePanel*>(widget->GetPanelHandle("spongePanel").get()) : nullptr;
}

bool SpongeOnTankScreen()
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "TankLayer" &&
           TankWidget::currentWidgetState == "Tank";
}

// The points a drag passes over every blot, a mask's width apart.
std::vector<IPoint> WipingPath(const SpongePanel& sponge)
{
    std::vector<IPoint> path;
    for (const PollutionBlot& blot : sponge.GetBlots()) {
        const IPoint corner = blot.Corner();
        for (int y = corner.y; y <= corner.y + blot.height; y += 16)
            for (int x = corner.x; x <= corner.x + blot.width; x += 24)
                path.push_back(IPoint(x, y));
    }
    return path;
}

// Pixels of the read-back (rows from the bottom) that differ by more than a
// little inside the rectangle.
int ChangedIn(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const IRect& rect)
{
    int changed = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, 768); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, 1024); ++x) {
            const std::uint32_t p = a[std::size_t(y * 1024 + x)], q = b[std::size_t(y * 1024 + x)];
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference += std::abs(int((p >> shift) & 255) - int((q >> shift) & 255));
            changed += difference > 24 ? 1 : 0;
        }
    return changed;
}

std::string SavedTankPollution(const TestSupport::TempDir& copy)
{
    const std::string saved = TestSupport::ReadWholeFile(copy.File("home") + "/GameInfo.xml");
    const std::size_t tank = saved.find("<TankInfo id=\"1\"");
    const std::size_t at = saved.find("pollution=\"", tank);
    return at == std::string::npos ? std::string() : saved.substr(at + 11, saved.find('"', at + 11) - at - 11);
}

TEST(SpongeScreen, ANewPlayersDirtyTankIsWipedCleanWithTheSpongeAndSavedClean)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        std::vector<IRect> blotPlaces;
        std::vector<IPoint> path;
        std::size_t next = 0;
        int frameSeen = 0;
        bool taken = false, cleaned = false;
        std::vector<std::vector<std::uint32_t>> captured;
        {
            DrivenGameApplication app(30 * 90);
            app.fixedStep = kSpongeRunStep;
            app.steps.push_back(
                {[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                 [&copy] {
                     UserDataFolder = copy.File("home") + "/";
                     std::filesystem::create_directories(UserDataFolder);
                     InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                     gameInfo.Load();
                     gameInfo.setGlobalBool("ShowPostEffect", false);
                     Core::SeedRand(8);
                     Core::LuaDoString("MainMenuHandler(Message(\"Aquarium\", \"press\"))");
                 }});
            app.steps.push_back({[&] { return SpongeOnTankScreen() && ShownSponge(); },
                                 [&] { frameSeen = app.frame; }});
            app.steps.push_back({[&] { return app.frame >= frameSeen + 30; },
                                 [&] {
                                     for (const PollutionBlot& blot : ShownSponge()->GetBlots())
                                         blotPlaces.push_back(IRect(blot.Corner().x, blot.Corner().y, blot.width,
                                                                    blot.height));
                                     path = WipingPath(*ShownSponge());
                                     app.capture = true;
                                     Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(kSpongeButton)});
                                     Platform::PostMessage({Platform::WM_LBUTTONDOWN, 1, WindowPoint(kSpongeButton)});
                                 }});
            // One point of the drag a frame while the sponge is in the hand.
            app.steps.push_back({[&] {
                                     SpongePanel* sponge = ShownSponge();
                                     taken = taken || (sponge && sponge->IsActive());
                                     if (!sponge || !taken)
                                         return false;
                                     if (sponge->GetBlots().empty() && !sponge->IsActive())
                                         return true;
                                     if (next < path.size()) {
                                         app.capture = app.capture || next == 12;  // the sponge in the hand
                                         Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(path[next])});
                                         ++next;
                                     } else if (!sponge->GetBlots().empty()) {
                                         path = WipingPath(*sponge);  // what is left, once more
                                         next = 0;
                                     }
                                     return false;
                                 },
                                 [&] {
                                     cleaned = true;
                                     Platform::PostMessage({Platform::WM_LBUTTONUP, 0, WindowPoint(path.back())});
                                     Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(IPoint(900, 740))});
                                     frameSeen = app.frame;
                                 }});
            app.steps.push_back({[&] { return app.frame >= frameSeen + 10; },
                                 [&] {
                                     app.capture = true;
                                     app.Stop();
                                 }});
            app.Start(false);
            app.MainLoop();
            gameInfo.SaveTankInfo();
            app.Shutdown();
            captured = app.captured;
        }
        ASSERT_FALSE(blotPlaces.empty()) << "a new player's tank is dirty";
        EXPECT_TRUE(taken);
        ASSERT_TRUE(cleaned) << "drag points used: " << next;
        ASSERT_GE(captured.size(), 3u);
        KeepPicture(captured[0], "SpongeDirtyTank.png");
        KeepPicture(captured[1], "SpongeInTheHand.png");
        KeepPicture(captured.back(), "SpongeCleanTank.png");
        for (const IRect& place : blotPlaces)
            EXPECT_GT(ChangedIn(captured[0], captured.back(), place), place.width * place.height / 8)
                << "the blot at " << place.x << ", " << place.y << " is gone";
        const std::string pollution = SavedTankPollution(copy);
        ASSERT_FALSE(pollution.empty());
        EXPECT_EQ(std::stof(pollution), 0.0f) << pollution;
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
