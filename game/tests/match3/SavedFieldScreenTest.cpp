// End-to-end check of the saved match-3 field: the game's application runs on
// a copy of data/ in a test process of its own; the game menu's Exit keeps
// the unfinished level and the next visit of the field brings it back.
#include "core/script/LuaRuntime.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3MoneyPanel.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app;
        app.fixedStep = 1.0f / 30.0f;  // the screen changes in frames, not the machine's time
        std::vector<int> left, found;
        bool saved = false, clockRuns = false, readyGo = true;
        int money = 0;
        PlayFromMainMenu(app, copy);
        app.steps.push_back({[] { return ScreenField() && ScreenField()->fieldWidth > 0; }, [&] {
                                 RifGameFieldWidget* field = ScreenField();
                                 // As after the player's first move.
                                 field->clockHeld = false;
                                 field->moneyPanel->AddMoney(30);
                                 left = Colours(*field);
                                 Core::LuaDoString("GameMenuPopupLayerFunc(Message(\"GameMenuPopupExitToTank\", \"up\"))");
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
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
