// The game application's own operations, without a window: each test runs
// in a process of its own, since the application is one per process.
#include "app/GameApplication.h"

#include "common/UserDataFolder.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpyWidget.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(GameApplication, StartScriptsOfEachMode)
{
    using Scripts = std::vector<std::string>;
    EXPECT_EQ(GameApplication::StartScripts(GameInfo::MODE_MATCH3, false), Scripts{"start.lua"});
    EXPECT_EQ(GameApplication::StartScripts(GameInfo::MODE_MATCH3, true), Scripts{"start_ss.lua"});
    EXPECT_EQ(GameApplication::StartScripts(GameInfo::MODE_ISPY, false), (Scripts{"start_ISpy.lua", "ISpyLogic.lua"}));
    EXPECT_EQ(GameApplication::StartScripts(GameInfo::MODE_ISPY, true), Scripts{"start.lua"});
}

// A folder with a layer "LoadScreen" and a player made active.
void PrepareState(const TestSupport::TempDir& dir)
{
    TestSupport::WriteWholeFile(dir.File("Layers.xml"),
                                R"(<Layers><Layer name="LoadScreen"/><Layer name="Other"/></Layers>)");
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
        app.RegisterTypes();
        EXPECT_EQ(Core::CreateWidgetFromXml(element), nullptr);
        gameInfo.SetGameMode(GameInfo::MODE_ISPY);
        app.RegisterTypes();
        std::unique_ptr<GUI::Widget> made(Core::CreateWidgetFromXml(element));
        EXPECT_NE(dynamic_cast<ISpyWidget*>(made.get()), nullptr);
    });
}

TEST(GameApplication, PlayTimeGrowsOffTheLoadScreenAndNotWhilePaused)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [&] {
        PrepareState(dir);
        GameApplication app(1, false);
        EXPECT_EQ(gameInfo.getLocalString("ActivePlayer", ""), "Pat");
        EXPECT_EQ(gameInfo.getLocalString("NewFish", ""), "fish");
        PlayerInfo& player = gameInfo.CurrentPlayerInfo();
        Core::guiManager.LoadLayers("Layers.xml");
        Core::screen.PushLayer("LoadScreen");
        Core::screen.Update(0.0f);
        ASSERT_EQ(Core::screen.GetMainLayerName(), "LoadScreen");
        app.Update(30.0f);
        EXPECT_FLOAT_EQ(gameInfo.getGameTime(), 0.0f);
        EXPECT_FLOAT_EQ(player.totalPlayerTime, 0.0f);

        Core::screen.PushLayer("Other");
        Core::screen.Update(0.0f);
        app.Update(60.0f);
        EXPECT_FLOAT_EQ(gameInfo.getGameTime(), 1.0f);  // minutes
        EXPECT_FLOAT_EQ(player.totalPlayerTime, 60.0f);
        EXPECT_FLOAT_EQ(player.runPlayerTime, 60.0f);

        app.paused = true;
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
            GameApplication app(1, true);
            app.OnFullScreenToggled(false);
            EXPECT_TRUE(gameInfo.getGlobalBool("OptionsFullScreen", true)) << "left as it was";
        }
        EXPECT_FALSE(std::filesystem::exists(UserDataFolder + "GameInfo.xml"));

        gameInfo.SetScreensaver(false);
        {
            GameApplication app(1, false);
            app.OnFullScreenToggled(true);
            EXPECT_TRUE(gameInfo.getGlobalBool("OptionsFullScreen", false));
        }
        EXPECT_NE(TestSupport::ReadWholeFile(UserDataFolder + "GameInfo.xml").find("name=\"Pat\""), std::string::npos);
    });
}

}  // namespace
