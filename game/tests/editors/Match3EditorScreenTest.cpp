// End-to-end check of the match-3 level editor: the game runs on a copy of
// data/ with the developer mode and the editor on; F5 on the first level
// shows the toolbar, clicks paint a golden cell and a born point, the save
// tool and the answer Ok write the level over its file, and the level then
// plays with the golden cell.

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "editors/Match3Editor.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "widgets/PopupGroupWidget.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

constexpr int kF5 = 0x74, kEnter = 0x0D;

// A tool button's centre: row 1 at y = 4, k-th button at x = 4 + 44 k.
IPoint ToolCentre(int indexInRow)
{
    return IPoint(4 + 44 * indexInRow + 19, 4 + 19);
}

IPoint CellPoint(const RifGameFieldWidget& field, int x, int y, const IPoint& offset)
{
    return field.position + field.CellPosition(x, y) + offset;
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

Match3Editor* ScreenEditor()
{
    RifGameFieldWidget* field = ScreenField();
    return field ? dynamic_cast<Match3Editor*>(field->editor.get()) : nullptr;
}

const PopupGroupWidget* ScreenPopup()
{
    Layer* layer = Core::guiManager.getLayer("PopupGroupLayer");
    return layer ? dynamic_cast<const PopupGroupWidget*>(layer->getWidget("PopupGroupWidget")) : nullptr;
}

void DeveloperSettings()
{
    gameInfo.setGlobalBool("devMode", true);
    gameInfo.setGlobalBool("match3_editor", true);
}

TEST(Match3EditorScreen, F5EditsSavesAndTheSavedLevelPlays)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DeveloperSettings();
        DrivenGameApplication app(2500);
        app.fixedStep = 1.0f / 30.0f;
        PlayFromMainMenu(app, copy, [] {
            DeveloperSettings();
            gameInfo.setLocalBool("OptionsShowHints", false);
            Core::SeedRand(6);
        });
        auto settled = [] {
            RifGameFieldWidget* field = ScreenField();
            return field && field->fieldShown && field->boardIdle && field->idleTime > 0.3f;
        };
        // F5, then a picture of the editor with its toolbar.
        app.steps.push_back({settled, [] { PressKey(kF5, 0); }});
        app.steps.push_back({[] { return ScreenEditor() && ScreenEditor()->IsActive(); },
                             [&] { app.capture = true; }});
        // The golden tool (8), cell (0, 0); the born point (14), cell (1, 1);
        // then the save tool (44).
        app.steps.push_back({[&] { return !app.capture; }, [] { Click(ToolCentre(7)); }});
        app.steps.push_back({[] { return ScreenEditor()->currentTool == 8; },
                             [] { Click(CellPoint(*ScreenField(), 0, 0, IPoint(30, 30))); }});
        app.steps.push_back({[] { return ScreenField()->cells[0][0].paints == 2; }, [] { Click(ToolCentre(13)); }});
        app.steps.push_back({[] { return ScreenEditor()->currentTool == 14; },
                             [] { Click(CellPoint(*ScreenField(), 1, 1, IPoint(30, 30))); }});
        app.steps.push_back({[] { return ScreenField()->cells[1][1].isBornPoint; }, [] { Click(ToolCentre(17)); }});
        // The level's file exists: the overwrite question, seen, then answered Ok.
        app.steps.push_back({[] {
                                 const PopupGroupWidget* popup = ScreenPopup();
                                 return popup && popup->IsActive() && popup->GetAppearance() >= 1.0f;
                             },
                             [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [] { PressKey(kEnter, '\r'); }});
        // The editor steps aside, as its close command would, and the saved
        // level is played from its file.
        app.steps.push_back({[&] { return TestSupport::ReadWholeFile(copy.File("Match3Levels/st001.xml"))
                                              .find("paints=\"2\"") != std::string::npos; },
                             [] {
                                 ScreenEditor()->isActive = false;
                                 Message load("LoadLevel");
                                 load.getVariables().setString("levelId", "st001");
                                 load.getVariables().setBool("restart", true);
                                 ScreenField()->AcceptMessage(load);
                             }});
        IPoint goldenCorner, plainCorner;
        app.steps.push_back({[&] { return !ScreenField()->EditorActive() && settled(); }, [&] {
                                 goldenCorner = CellPoint(*ScreenField(), 0, 0, IPoint(3, 3));
                                 plainCorner = CellPoint(*ScreenField(), 1, 0, IPoint(3, 3));
                                 app.capture = true;
                             }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 3u);
        KeepPicture(app.captured[0], "match3-editor-toolbar.png");
        KeepPicture(app.captured[1], "match3-editor-overwrite.png");
        KeepPicture(app.captured[2], "match3-editor-saved-level.png");
        // The question's panel covers the screen's centre.
        EXPECT_GT(Difference(PixelAt(app.captured[1], IPoint(512, 384)), PixelAt(app.captured[0], IPoint(512, 384))),
                  30);
        // The toolbar's background between the rows, and the golden tool on it.
        const std::uint32_t toolbar = PixelAt(app.captured[0], IPoint(700, 110));
        EXPECT_LE(Difference(toolbar, 0x203448), 12);
        EXPECT_GT(Difference(PixelAt(app.captured[0], ToolCentre(7)), toolbar), 40);
        const std::string level = TestSupport::ReadWholeFile(copy.File("Match3Levels/st001.xml"));
        EXPECT_THAT(level, HasSubstr("isBornPoint=\"true\""));
        EXPECT_EQ(level.rfind("<?xml", 0), std::string::npos);
        // In play the golden cell's corner differs from its unpainted neighbour's.
        EXPECT_GT(Difference(PixelAt(app.captured[2], goldenCorner), PixelAt(app.captured[2], plainCorner)), 30);
        EXPECT_THAT(LoggedLines(copy, {"could not be written", "Can't attaching"}), ::testing::IsEmpty());
    });
}

}  // namespace
