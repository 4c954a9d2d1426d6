// End-to-end check of the first screen: the game's application runs on a
// copy of data/ in a test process of its own, with mouse messages fed to
// its window and its pictures read back from the back buffer.
#include "core/Log.h"
#include "core/script/LuaRuntime.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ResourceFixture.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "render/RenderDeviceImpl.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The fish of the start screen: 128 x 64 at (448, 352) on the 1024 x 768 screen.
const IPoint kFishCentre(512, 384);
const IPoint kFishBody(505, 384);  // orange, between the stripes

std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, const IPoint& p)
{
    return picture.at(static_cast<std::size_t>(p.y) * 1024 + static_cast<std::size_t>(p.x)) & 0xFFFFFF;
}

// The global's Lua type in the program's main script state.
int MainStateGlobalType(const char* name)
{
    Core::ScriptLock lock;
    lua_State* L = Core::GetMainLuaState();
    lua_getglobal(L, name);
    const int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

int Channel(std::uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

TEST(StartScreen, ShowsItsLayerAndAnswersAClickOnTheFish)
{
    // The program writes beside its data (GfxFileInfo.xml) and into the
    // per-user folder: both stay in the copy, which the test removes.
    TestSupport::TempDir copy;
    std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Core::htmlLog.Open(copy.File("log.htm"), true);

        DrivenGameApplication app;
        // Fixed steps: the splashes and the fades take their time in frames,
        // however quickly the machine makes them.
        app.fixedStep = 1.0f / 30.0f;
        auto settled = [] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "StartScreen"; };
        // The start script shows the main menu; from there a script fades here.
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [] { Core::LuaDoString("Screen:fadeToLayer(\"StartScreen\", \"\", 128)"); }});
        int frameOfClick = 0;
        std::map<std::string, int> globalTypes;
        app.steps.push_back({settled, [&] {
                                 // The game's script interface is there beside the engine's.
                                 for (const char* name : {"gameInfo", "GetCountOfTank", "Include"})
                                     globalTypes[name] = MainStateGlobalType(name);
                                 app.capture = true;
                             }});
        app.steps.push_back({[&] { return !app.capture; }, [&] {
                                 frameOfClick = app.frame;
                                 Click(kFishCentre);
                             }});
        // The click's message is routed in the frame after the messages are
        // handled; the frame after that shows the answer.
        app.steps.push_back({[&] { return app.frame >= frameOfClick + 3; }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(globalTypes["gameInfo"], LUA_TUSERDATA);
        EXPECT_EQ(globalTypes["GetCountOfTank"], LUA_TFUNCTION);
        EXPECT_EQ(globalTypes["Include"], LUA_TFUNCTION);
        ASSERT_EQ(app.captured.size(), 2u);
        const std::vector<std::uint32_t>& before = app.captured[0];
        const std::vector<std::uint32_t>& after = app.captured[1];
        // The background: deep blue water at the top, sand at the bottom.
        const std::uint32_t water = PixelAt(before, IPoint(20, 740));
        EXPECT_GT(Channel(water, 0), Channel(water, 16) + 60) << std::hex << water;
        const std::uint32_t sand = PixelAt(before, IPoint(20, 20));
        EXPECT_GT(Channel(sand, 16), Channel(sand, 0) + 40) << std::hex << sand;
        // The fish is orange, and red once clicked.
        const std::uint32_t fish = PixelAt(before, kFishBody);
        EXPECT_GT(Channel(fish, 16), 200) << std::hex << fish;
        EXPECT_GT(Channel(fish, 8), 80) << std::hex << fish;
        EXPECT_LT(Channel(fish, 0), 80) << std::hex << fish;
        const std::uint32_t clicked = PixelAt(after, kFishBody);
        EXPECT_GT(Channel(clicked, 16), 200) << std::hex << clicked;
        EXPECT_LT(Channel(clicked, 8), Channel(fish, 8) / 2 + 4) << std::hex << clicked;
        // The caption above the fish: light glyph pixels over the water.
        int light = 0;
        for (int y = 424; y < 470; ++y) {
            for (int x = 300; x < 724; ++x)
                light += Channel(PixelAt(before, IPoint(x, y)), 8) > 200 ? 1 : 0;
        }
        EXPECT_GT(light, 200) << "the caption's glyphs";

        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        EXPECT_THAT(log, HasSubstr("Loading StartScreen.xml"));
        EXPECT_THAT(log, HasSubstr("Widget \"Fish\": click"));
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    });
}

}  // namespace
