// End-to-end check of leaving the match-3 field: the game runs on a copy of
// data/ in a test process of its own; "FromGameToTank" on the message queue
// goes on to the next level after a win and back to the main menu after a
// loss.
#include "app/UserDataFolder.h"
#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaRuntime.h"
#include "fixtures/DrivenGameApplication.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

RifGameFieldWidget* Field()
{
    Layer* layer = Core::guiManager.getLayer("RifGameFieldLayer");
    return layer ? dynamic_cast<RifGameFieldWidget*>(layer->getWidget("RifGameFieldWidget")) : nullptr;
}

void PostLeave(const std::string& exitType)
{
    Message leave("FromGameToTank");
    leave.getVariables().setString("ExitToTankType", exitType);
    Core::messageManager.putMessage(leave);
}

TEST(Match3LeaveField, AWonLevelGoesOnToTheNextAndALostOneBackToTheMainMenu)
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
        std::string afterWin, recordAfterWin, layerAfterLoss;
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&] {
                                 UserDataFolder = copy.File("home") + "/";
                                 std::filesystem::create_directories(UserDataFolder);
                                 InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                                 gameInfo.Load();
                                 Core::LuaDoString("MainMenuHandler(Message(\"Play\", \"press\"))");
                             }});
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Field() && Field()->levelId == "st001"; },
                             [] { PostLeave("statistics"); }});
        app.steps.push_back({[] { return Field() && Field()->levelId != "st001"; }, [&] {
                                 afterWin = Field()->levelId;
                                 recordAfterWin = gameInfo.getLocalString("Match3:LevelId", "");
                                 PostLeave("loseLife");
                             }});
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&] {
                                 layerAfterLoss = Core::screen.GetMainLayerName();
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(afterWin, "st002");
        EXPECT_EQ(recordAfterWin, "st002");
        EXPECT_EQ(layerAfterLoss, "MainMenu");
        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        EXPECT_NE(log.find("Load level st002"), std::string::npos);
        const std::size_t scriptError = log.find("LUA");
        EXPECT_EQ(scriptError, std::string::npos)
            << log.substr(scriptError == std::string::npos ? 0 : scriptError, 300);
    });
}

}  // namespace
