// End-to-end check of the saved match-3 field: the game's application runs on
// a copy of data/ in a test process of its own; the game menu's Exit keeps
// the unfinished level and the next visit of the field brings it back.
#include "app/UserDataFolder.h"
#include "core/Log.h"
#include "core/script/LuaRuntime.h"
#include "fixtures/DrivenGameApplication.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3MoneyPanel.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

RifGameFieldWidget* Field()
{
    Layer* layer = Core::guiManager.getLayer("RifGameFieldLayer");
    return layer ? dynamic_cast<RifGameFieldWidget*>(layer->getWidget("RifGameFieldWidget")) : nullptr;
}

std::vector<int> Colours(const RifGameFieldWidget& field)
{
    std::vector<int> colours;
    for (int x = 0; x < field.fieldWidth; ++x)
        for (int y = 0; y < field.fieldHeight; ++y)
            colours.push_back(field.cells[x][y].color);
    return colours;
}

TEST(SavedFieldScreen, TheMenusExitKeepsTheUnfinishedLevelAndTheNextVisitRestoresIt)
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
        std::vector<int> left, found;
        bool saved = false, clockRuns = false, readyGo = true;
        int money = 0;
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&] {
                                 UserDataFolder = copy.File("home") + "/";
                                 std::filesystem::create_directories(UserDataFolder);
                                 InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                                 gameInfo.Load();
                                 Core::LuaDoString("MainMenuHandler(Message(\"Play\", \"press\"))");
                             }});
        app.steps.push_back({[] { return Field() && Field()->fieldWidth > 0; }, [&] {
                                 RifGameFieldWidget* field = Field();
                                 // As after the player's first move.
                                 field->clockHeld = false;
                                 field->moneyPanel->AddMoney(30);
                                 left = Colours(*field);
                                 Core::LuaDoString("GameMenuPopupLayerFunc(Message(\"GameMenuPopupExit\", \"up\"))");
                                 saved = gameInfo.GetActivePlayerInfo()->savedLevel.IsSaved();
                                 field->AcceptMessage(Message("Reload"));
                                 found = Colours(*field);
                                 clockRuns = !field->clockHeld;
                                 readyGo = field->readyGoLetters;
                                 money = field->moneyPanel->GetMoney();
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_TRUE(saved);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(found, left);
        EXPECT_TRUE(clockRuns);
        EXPECT_FALSE(readyGo);
        EXPECT_EQ(money, 30);
        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        std::string faults;
        for (std::size_t at = log.find("ERROR"); at != std::string::npos; at = log.find("ERROR", at + 1))
            faults += log.substr(at, 200) + "\n";
        for (std::size_t at = log.find("LUA"); at != std::string::npos; at = log.find("LUA", at + 1))
            faults += log.substr(at, 200) + "\n";
        EXPECT_TRUE(faults.empty()) << faults;
    });
}

}  // namespace
