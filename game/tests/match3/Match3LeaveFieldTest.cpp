// End-to-end check of leaving the match-3 field: the game runs on a copy of
// data/ in a test process of its own; "FromGameToTank" on the message queue
// returns to the tank screen, after a win with the record moved on to the
// next level, which the tank's "PlayMatch3" then opens.
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void PostLeave(const std::string& exitType)
{
    Message leave("FromGameToTank");
    leave.getVariables().setString("ExitToTankType", exitType);
    Core::messageManager.putMessage(leave);
}

TEST(Match3LeaveField, EveryLevelReturnsToTheTankAndAWonOneMovesOnToTheNext)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app;
        app.fixedStep = 1.0f / 30.0f;  // the screen changes in frames, not the machine's time
        std::string afterWin, recordAfterWin, layerAfterWin, layerAfterLoss;
        PlayFromMainMenu(app, copy);
        app.steps.push_back({[] { return !Core::screen.IsLocked() && ScreenField() && ScreenField()->levelId == "st001"; },
                             [] { PostLeave("statistics"); }});
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "TankLayer"; },
                             [&] {
                                 layerAfterWin = Core::screen.GetMainLayerName();
                                 afterWin = ScreenField()->levelId;
                                 recordAfterWin = gameInfo.getLocalString("Match3:LevelId", "");
                                 Core::messageManager.putMessage(Message("PlayMatch3"));
                             }});
        app.steps.push_back({[] {
                                 return !Core::screen.IsLocked() &&
                                        Core::screen.GetMainLayerName() == "RifGameFieldLayer";
                             },
                             [] { PostLeave("loseLife"); }});
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "TankLayer"; },
                             [&] {
                                 layerAfterLoss = Core::screen.GetMainLayerName();
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(layerAfterWin, "TankLayer");
        EXPECT_EQ(afterWin, "st002");
        EXPECT_EQ(recordAfterWin, "st002");
        EXPECT_EQ(layerAfterLoss, "TankLayer");
        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        EXPECT_NE(log.find("Load level st002"), std::string::npos) << "the tank's Play opens the next level";
        const std::size_t scriptError = log.find("LUA");
        EXPECT_EQ(scriptError, std::string::npos)
            << log.substr(scriptError == std::string::npos ? 0 : scriptError, 300);
        // The tank's resource groups stay uploaded across the layer changes:
        // no texture is drawn after its group was released.
        EXPECT_EQ(LoggedLines(copy, {"Bind Error", "Resource not found"}), "");
    });
}

}  // namespace
