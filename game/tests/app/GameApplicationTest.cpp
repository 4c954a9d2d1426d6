// The game application's own operations, without a window: each test runs
// in a process of its own, since the application is one per process.
#include "app/GameApplication.h"

#include "aquarium/ThreeD.h"

#include "common/UserDataFolder.h"
#include "core/script/LuaRuntime.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpyWidget.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "tank/CurrentTankReference.h"
#include "tank/Tank.h"
#include "core/messages/Message.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The mode and the second argument decide together: with true, match-3 starts from start_ss.lua,
// while ISpy falls back to start.lua. Comparing vectors checks the order too, so ISpyLogic.lua has
// to come after start_ISpy.lua.
TEST(GameApplication, StartScriptsOfEachMode)
{
    using Scripts = std::vector<std::string>;
    EXPECT_EQ(GameApplication::StartScripts(GameInfo::MODE_MATCH3, false), Scripts{"start.lua"});
    EXPECT_EQ(GameApplication::StartScripts(GameInfo::MODE_MATCH3, true), Scripts{"start_ss.lua"});
    // The outer parentheses keep the macro from splitting the two-element list at its comma.
    EXPECT_EQ(GameApplication::StartScripts(GameInfo::MODE_ISPY, false), (Scripts{"start_ISpy.lua", "ISpyLogic.lua"}));
    EXPECT_EQ(GameApplication::StartScripts(GameInfo::MODE_ISPY, true), Scripts{"start.lua"});
}

// A folder with a layer "LoadScreen" and a player made active.
void PrepareState(const TestSupport::TempDir& dir)
{
    TestSupport::WriteWholeFile(dir.File("Layers.xml"),
                                R"(<Layers><Layer name="LoadScreen"/><Layer name="Other"/></Layers>)");
    // The trailing slash matters, because file names such as "GameInfo.xml" are appended to this
    // string directly.
    UserDataFolder = dir.Path() + "/user/";
    std::filesystem::create_directories(UserDataFolder);
    gameInfo.AddNewPlayer("Pat");
    gameInfo.setActivePlayer("Pat");
}

TEST(GameApplication, TheHiddenObjectScreenIsAWidgetTypeOfItsModeOnly)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [&] {
        PrepareState(dir);
        Xml::TiXmlElement element("ISpyWidget");
        element.SetAttribute("name", "ISpyWidget");
        GameApplication app(1, false);
        // Registration looks at the mode at the moment of the call. No mode has been set yet, so
        // the type stays unknown and the factory gives null for the same element that works below.
        app.RegisterTypes();
        EXPECT_EQ(Core::CreateWidgetFromXml(element), nullptr);
        gameInfo.SetGameMode(GameInfo::MODE_ISPY);
        app.RegisterTypes();
        std::unique_ptr<GUI::Widget> made(Core::CreateWidgetFromXml(element));
        // A dynamic_cast of null gives null, so this one check fails both when nothing was made
        // and when a widget of another class was made.
        EXPECT_NE(dynamic_cast<ISpyWidget*>(made.get()), nullptr);
    });
}

TEST(GameApplication, TheMatch3FieldIsAWidgetTypeOfItsModeOnly)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [&] {
        PrepareState(dir);
        Xml::TiXmlElement element("RifGameFieldWidget");
        element.SetAttribute("name", "RifGameFieldWidget");
        // Here the mode is set before the application exists, and a single registration must leave
        // the match-3 field out.
        gameInfo.SetGameMode(GameInfo::MODE_ISPY);
        GameApplication app(1, false);
        app.RegisterTypes();
        EXPECT_EQ(Core::CreateWidgetFromXml(element), nullptr);
    });
}

TEST(GameApplication, PlayTimeGrowsOffTheLoadScreenAndNotWhilePaused)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [&] {
        PrepareState(dir);
        GameApplication app(1, false);
        // Both strings are read with an empty default, so a value that was not set by this point
        // would fail the check.
        EXPECT_EQ(gameInfo.getLocalString("ActivePlayer", ""), "Pat");
        EXPECT_EQ(gameInfo.getLocalString("NewFish", ""), "fish");
        PlayerInfo& player = gameInfo.CurrentPlayerInfo();
        Core::guiManager.LoadLayers("Layers.xml");
        Core::screen.PushLayer("LoadScreen");
        // The pushed layer becomes the main one in an update. Zero seconds are passed so that the
        // switch itself adds no time.
        Core::screen.Update(0.0f);
        ASSERT_EQ(Core::screen.GetMainLayerName(), "LoadScreen");
        // Thirty seconds pass while "LoadScreen" is the main layer, and neither the game time nor
        // the player's time may move.
        app.Update(30.0f);
        EXPECT_FLOAT_EQ(gameInfo.getGameTime(), 0.0f);
        EXPECT_FLOAT_EQ(player.totalPlayerTime, 0.0f);

        Core::screen.PushLayer("Other");
        Core::screen.Update(0.0f);
        // The same 60 seconds are counted in two units: the game time grows by 60 / 60 = 1 minute,
        // the player's two counters by 60 seconds.
        app.Update(60.0f);
        EXPECT_FLOAT_EQ(gameInfo.getGameTime(), 1.0f);  // minutes
        EXPECT_FLOAT_EQ(player.totalPlayerTime, 60.0f);
        EXPECT_FLOAT_EQ(player.runPlayerTime, 60.0f);

        app.paused = true;
        // Without the pause this second minute would bring the totals to 2 minutes and 120
        // seconds.
        app.Update(60.0f);
        EXPECT_FLOAT_EQ(gameInfo.getGameTime(), 1.0f);
        EXPECT_FLOAT_EQ(player.totalPlayerTime, 60.0f);
        Core::guiManager.ClearLayers();
    });
}

TEST(GameApplication, FullScreenChoiceAndSavingAreNotAScreensaversBusiness)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [&] {
        PrepareState(dir);
        gameInfo.SetScreensaver(true);
        {
            // The inner scope ends the application before the file is looked for, so a save made
            // by its destructor would be noticed as well.
            GameApplication app(1, true);
            app.OnFullScreenToggled(false);
            // A stored false would show here. The default of true stands for the option not having
            // been written.
            EXPECT_TRUE(gameInfo.getGlobalBool("OptionsFullScreen", true)) << "left as it was";
        }
        EXPECT_FALSE(std::filesystem::exists(UserDataFolder + "GameInfo.xml"));

        gameInfo.SetScreensaver(false);
        {
            GameApplication app(1, false);
            app.OnFullScreenToggled(true);
            // The default is now the opposite, false, so the check passes only if the toggle
            // stored true.
            EXPECT_TRUE(gameInfo.getGlobalBool("OptionsFullScreen", false));
        }
        EXPECT_NE(TestSupport::ReadWholeFile(UserDataFolder + "GameInfo.xml").find("name=\"Pat\""), std::string::npos);
    });
}

TEST(GameApplication, TheTankViewIsMadeWithTheModeAndAnswersInPreload)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [&] {
        PrepareState(dir);
        // The mode has to be set before the application is constructed, because the view is made
        // in that step and the fog border checked below depends on it.
        gameInfo.SetGameMode(GameInfo::MODE_ISPY);
        TestSupport::WriteWholeFile(dir.File("preload.lua"), "fishZFar = _3D:GetFishZFar()\n");
        {
            GameApplication app(1, false);
            ThreeD* view = gameInfo.GetThreeD();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(&TankView(), view);
            EXPECT_FLOAT_EQ(view->GetFogBorder(false)[0], 1000.0f) << "made once the mode is known";
            // The order counts: the bindings need a Lua state to register in, and preload.lua
            // needs the bindings to find _3D.
            Core::CreateLuaRuntime();
            app.RegisterScriptBindings();
            Core::LuaDoFile("preload.lua");
            lua_State* L = Core::GetMainLuaState();
            lua_getglobal(L, "fishZFar");
            // lua_tonumber gives 0 for a value that is not a number, so a script that stopped
            // early would not match the view's far distance.
            EXPECT_NEAR(lua_tonumber(L, -1), view->GetFishZFar(), 1e-3);
            lua_pop(L, 1);
            // The Lua state goes first, while the view that its _3D global refers to still exists.
            // The application ends at the brace below.
            Core::DestroyLuaRuntime();
        }
        EXPECT_EQ(gameInfo.GetThreeD(), nullptr) << "the application's view goes with it";
    });
}

// "ApplyOptions" and the coin collection before a price is checked go
// through the game state's screen hooks, which the application installs.
TEST(GameApplication, ItsScreenHooksApplyTheScreensaverOptionAndReachTheTankOnScreen)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        // The configuration folder is moved into the temporary one before the application is made,
        // so installing a screensaver neither finds nor changes anything of the user's own.
        environment.Set("XDG_CONFIG_HOME", dir.File("config"));
        PrepareState(dir);
        LogCapture log;
        GameApplication app(1, false);
        // The hooks are checked for being set before they are called, and ASSERT ends the body
        // here if one is empty.
        ASSERT_TRUE(gameInfo.GetScreenHooks().applyScreensaverOption);
        ASSERT_TRUE(gameInfo.GetScreenHooks().sendToCurrentTank);

        gameInfo.setGlobalBool("OptionsEnableScreensaver", true);
        gameInfo.ApplyOptions();  // no screensaver file exists to install
        EXPECT_NE(log.Text().find("Install screensaver failed!"), std::string::npos) << log.Text();
        // The option was set to true above, so reading false with a default of true means that the
        // failed installation wrote its result back.
        EXPECT_FALSE(gameInfo.getGlobalBool("OptionsEnableScreensaver", true)) << "the option holds the outcome";

        gameInfo.setLocalInt("Money", 5);
        Message collect("CheckMoney", "need_echo");
        EXPECT_FALSE(gameInfo.GetScreenHooks().sendToCurrentTank(collect)) << "no tank on screen";
        // With 5 coins and a price of 10 the check must fail, and it must also cope with there
        // being no tank to collect from.
        EXPECT_FALSE(gameInfo.CheckMoney(10));
        auto tank = std::make_shared<Tank>();
        CurrentTankReference = tank;
        EXPECT_TRUE(gameInfo.GetScreenHooks().sendToCurrentTank(collect)) << "the tank on screen takes it";
        // The global reference is cleared before the local tank goes out of scope, so it does not
        // outlast the test.
        CurrentTankReference.reset();
    });
}

}  // namespace
