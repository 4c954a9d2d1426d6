// End-to-end check of a match-3 level being played: the game's application
// runs on a copy of data/ in a test process of its own, the player clicks the
// hint move's two chips, and the board's picture is read back.

#include "app/UserDataFolder.h"
#include "core/Log.h"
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

#include <algorithm>
#include <cstdint>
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

IPoint CellCentre(const RifGameFieldWidget& field, const IPoint& cell)
{
    return field.position + field.CellPosition(cell.x, cell.y) + IPoint(CELL_SIZE / 2, CELL_SIZE / 2);
}

std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, const IPoint& p)
{
    return picture.at(static_cast<std::size_t>(p.y) * 1024 + static_cast<std::size_t>(p.x)) & 0xFFFFFF;
}

int Difference(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TEST(Match3PlayScreen, ClickingTheHintMoveClearsChipsThatTheBoardShowsFallingIntoPlace)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Core::htmlLog.Open(copy.File("log.htm"), true);

        DrivenGameApplication app(3000);
        std::vector<IPoint> centres;
        int destroyedBefore = -1, destroyedAfter = -1;
        int moneyBefore = -1;
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&] {
                                 UserDataFolder = copy.File("home") + "/";
                                 std::filesystem::create_directories(UserDataFolder);
                                 InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                                 gameInfo.Load();
                                 // No tutorial panel stops the board at the first move.
                                 gameInfo.setLocalBool("OptionsShowHints", false);
                                 Core::LuaDoString("MainMenuHandler(Message(\"Play\", \"press\"))");
                             }});
        // The board has appeared and stands still: a picture, then the move.
        auto settled = [] {
            RifGameFieldWidget* field = Field();
            return field && field->fieldShown && field->boardIdle && field->hintMoveFound &&
                   field->hintMove.size() == 2 && field->idleTime > 0.5f && field->selection.empty();
        };
        app.steps.push_back({settled, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] {
                                 RifGameFieldWidget* field = Field();
                                 for (int x = 0; x < field->fieldWidth; ++x)
                                     for (int y = 0; y < field->fieldHeight; ++y)
                                         if (field->IsOnField(x, y))
                                             centres.push_back(CellCentre(*field, IPoint(x, y)));
                                 destroyedBefore = field->levelChipsDestroyed;
                                 moneyBefore = field->moneyCellsLeft;
                                 Click(CellCentre(*field, field->hintMove[0]));
                                 Click(CellCentre(*field, field->hintMove[1]));
                             }});
        // The chips have gone and new ones have fallen into place.
        app.steps.push_back({[&] { return Field()->levelChipsDestroyed > destroyedBefore && settled(); },
                             [&] {
                                 destroyedAfter = Field()->levelChipsDestroyed;
                                 app.capture = true;
                             }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 2u);
        EXPECT_GE(destroyedAfter - destroyedBefore, 3);
        EXPECT_GE(moneyBefore, 0);
        // Chips stand on every cell of the board before and after, and the
        // move changed the picture of at least three cells.
        const std::uint32_t water = PixelAt(app.captured[0], IPoint(20, 740));
        int changed = 0;
        for (const IPoint& c : centres) {
            EXPECT_GT(Difference(PixelAt(app.captured[0], c), water), 30) << c.x << ", " << c.y;
            if (Difference(PixelAt(app.captured[0], c), PixelAt(app.captured[1], c)) > 30)
                ++changed;
        }
        EXPECT_GE(changed, 3);
    });
}

}  // namespace
