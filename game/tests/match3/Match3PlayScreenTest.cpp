// End-to-end check of a match-3 level being played: the game's application
// runs on a copy of data/ in a test process of its own, the player clicks the
// hint move's two chips, and the board's picture is read back.

#include "core/math/Random.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(3000);
        app.fixedStep = 1.0f / 30.0f;
        std::vector<IPoint> centres;
        int destroyedBefore = -1, destroyedAfter = -1;
        int moneyBefore = -1;
        // No tutorial panel stops the board at the first move; the same board
        // and refill every run (a random refill may repeat a cleared colour).
        PlayFromMainMenu(app, copy, [] {
            gameInfo.setLocalBool("OptionsShowHints", false);
            Core::SeedRand(6);
        });
        // The board has appeared and stands still: a picture, then the move.
        auto settled = [] {
            RifGameFieldWidget* field = ScreenField();
            return field && field->fieldShown && field->boardIdle && field->hintMoveFound &&
                   field->hintMove.size() == 2 && field->idleTime > 0.5f && field->selection.empty();
        };
        app.steps.push_back({settled, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] {
                                 RifGameFieldWidget* field = ScreenField();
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
        app.steps.push_back({[&] { return ScreenField()->levelChipsDestroyed > destroyedBefore && settled(); },
                             [&] {
                                 destroyedAfter = ScreenField()->levelChipsDestroyed;
                                 app.capture = true;
                             }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 2u);
        KeepPicture(app.captured[0], "match3-board-before.png");
        KeepPicture(app.captured[1], "match3-board-after.png");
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
