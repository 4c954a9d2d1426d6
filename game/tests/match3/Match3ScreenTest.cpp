// End-to-end check of the match-3 screen: the game's application runs on a
// copy of data/ in a test process of its own; the main menu's Play opens the
// field's layer, and its picture is read back.
#include "app/UserDataFolder.h"
#include "core/Log.h"
#include "core/script/LuaRuntime.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3TimerPanel.h"
#include "render/RenderDeviceImpl.h"
#include "state/GameInfo.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "widgets/Panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

int Channel(std::uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, int x, int y)
{
    return picture.at(static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x)) & 0xFFFFFF;
}

RifGameFieldWidget* Field()
{
    Layer* layer = Core::guiManager.getLayer("RifGameFieldLayer");
    return layer ? dynamic_cast<RifGameFieldWidget*>(layer->getWidget("RifGameFieldWidget")) : nullptr;
}

// The hourglass has only begun to slide in from the right (140 px out).
bool HourglassOutside()
{
    RifGameFieldWidget* field = Field();
    return field && field->timerPanel && field->timerPanel->GetState() == Panel::kAppearing &&
           field->timerPanel->GetCurrentPosition().x > 100.0f;
}

// Every panel of the field has come in.
bool PanelsShown()
{
    RifGameFieldWidget* field = Field();
    if (!field || field->panels.empty())
        return false;
    for (const auto& panel : field->panels)
        if (panel->GetState() != Panel::kShown)
            return false;
    return true;
}

TEST(Match3Screen, PlayOpensTheFieldWithTheFirstLevelOverItsBackgroundAndThePanelsArrive)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Core::htmlLog.Open(copy.File("log.htm"), true);

        DrivenGameApplication app;
        std::string levelId;
        std::string background;
        int width = 0;
        std::size_t panelCount = 0;
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&] {
                                 // What start-up does with the game state: a player and
                                 // the match-3 tables.
                                 UserDataFolder = copy.File("home") + "/";
                                 std::filesystem::create_directories(UserDataFolder);
                                 InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                                 gameInfo.Load();
                                 // The main menu's Play button.
                                 Core::LuaDoString("MainMenuHandler(Message(\"Play\", \"press\"))");
                             }});
        // The panels arrive: one frame while the hourglass is still outside,
        // one once every panel is shown.
        app.steps.push_back({[&] { return HourglassOutside(); }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture && PanelsShown(); }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] {
                                 if (RifGameFieldWidget* field = Field()) {
                                     panelCount = field->panels.size();
                                     levelId = field->levelId;
                                     background = field->tank.GetBackgroundName();
                                     width = field->fieldWidth;
                                 }
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(levelId, "st001");
        EXPECT_EQ(width, 8);
        EXPECT_EQ(background, "ForgottenLegend");  // the level's own "1.xml"
        EXPECT_EQ(panelCount, 4u);
        ASSERT_EQ(app.captured.size(), 2u);
        ASSERT_EQ(app.captured[0].size(), std::size_t(1024 * 768));
        ASSERT_EQ(app.captured[1].size(), std::size_t(1024 * 768));
        // The hourglass slides in from the right: no liquid where it will be
        // at first, the level's full green liquid once it has arrived.
        const std::uint32_t glassEarly = PixelAt(app.captured[0], 969, 340);
        const std::uint32_t glassShown = PixelAt(app.captured[1], 969, 340);
        EXPECT_GT(Channel(glassShown, 8), Channel(glassShown, 16) + 40) << std::hex << glassShown;
        EXPECT_GT(Channel(glassShown, 8), Channel(glassShown, 0)) << std::hex << glassShown;
        EXPECT_LT(Channel(glassEarly, 8), Channel(glassShown, 8) - 60) << std::hex << glassEarly;
        // The aquarium behind the board: water where the start screen's fish
        // swam, sand at the bottom.
        const std::uint32_t water = PixelAt(app.captured[0], 505, 384);
        EXPECT_GT(Channel(water, 0), Channel(water, 16) + 60) << std::hex << water;
        const std::uint32_t sand = PixelAt(app.captured[0], 20, 20);
        EXPECT_GT(Channel(sand, 16), Channel(sand, 0) + 40) << std::hex << sand;

        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        EXPECT_THAT(log, HasSubstr("Load level st001"));
        // Faults and script errors of the run, for the failure report.
        std::string faults;
        for (std::size_t at = log.find("ERROR"); at != std::string::npos; at = log.find("ERROR", at + 1))
            faults += log.substr(at, 200) + "\n";
        for (std::size_t at = log.find("LUA"); at != std::string::npos; at = log.find("LUA", at + 1))
            faults += log.substr(at, 200) + "\n";
        EXPECT_TRUE(faults.empty()) << faults;
    });
}

}  // namespace
