// End-to-end check of the match-3 level editor: the whole game started on a
// copy of data/ with the developer settings file opens it by F5, and the
// edited level is saved, reloaded and played. Then, with the developer mode
// and the editor on, F5 on the first level
// shows the toolbar, clicks paint a golden cell and a born point, the save
// tool and the answer Ok write the level over its file, and the level then
// plays with the golden cell. A level built on an emptied board with fed
// input is saved under a typed id, won by hint moves and reopened unchanged.

#include "app/GameMain.h"
#include "core/math/Random.h"
#include "core/script/LuaRuntime.h"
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
#include "statistics/Statistics.h"
#include "support/TempDir.h"
#include "support/TextMatch.h"
#include "widgets/PopupGroupWidget.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

constexpr int kF5 = 0x74, kEnter = 0x0D;

// A tool button's centre: rows at y = 4, 48 and 92, the k-th button of a
// row at x = 4 + 44 k.
IPoint ToolCentre(int indexInRow, int row = 1)
{
    return IPoint(4 + 44 * indexInRow + 19, 4 + 44 * (row - 1) + 19);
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

// The run's first steps: with the developer settings on, fixed frame steps
// and no tutorial panel to take the editor's clicks, the menu's Play opens
// the first level.
void PlayWithTheEditor(DrivenGameApplication& app, const TestSupport::TempDir& copy)
{
    DeveloperSettings();
    app.fixedStep = 1.0f / 30.0f;
    PlayFromMainMenu(app, copy, [] {
        DeveloperSettings();
        gameInfo.setLocalBool("OptionsShowHints", false);
        Core::SeedRand(6);
    });
}

bool FieldSettled()
{
    RifGameFieldWidget* field = ScreenField();
    return field && field->fieldShown && field->boardIdle && field->idleTime > 0.3f;
}

TEST(Match3EditorScreen, F5EditsSavesAndTheSavedLevelPlays)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(2500);
        PlayWithTheEditor(app, copy);
        auto settled = FieldSettled;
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
        EXPECT_EQ(level.rfind("<?xml", 0), 0u) << "the file keeps its declaration";
        // In play the golden cell's corner differs from its unpainted neighbour's.
        EXPECT_GT(Difference(PixelAt(app.captured[2], goldenCorner), PixelAt(app.captured[2], plainCorner)), 30);
        EXPECT_THAT(LoggedLines(copy, {"could not be written", "Can't attaching"}), ::testing::IsEmpty());
    });
}

// The level the round trip builds, one string per row from row 0: 'b' a
// born point, 's' a silver cell, 'g' gold in the ground, 'o' a plain cell.
const std::vector<std::string> kBuiltLevel = {"bbbbbb", "oooooo", "osooso", "oooooo", "ooogoo", "oooooo"};

// For each cell of the level file, row by row: '1' when its element holds
// the text, '0' otherwise.
std::string CellsHolding(const std::string& level, const std::string& text)
{
    std::string found;
    for (std::size_t at = level.find("<Cell "); at != std::string::npos; at = level.find("<Cell ", at + 1)) {
        const std::string cell = level.substr(at, level.find("/>", at) - at);
        found += cell.find(text) != std::string::npos ? '1' : '0';
    }
    return found;
}

// The same for the built level's marks.
std::string CellsMarked(char mark)
{
    std::string marked;
    for (const std::string& row : kBuiltLevel)
        for (char c : row)
            marked += c == mark ? '1' : '0';
    return marked;
}

// The same for the editor's board.
std::string BoardCells(const std::function<bool(const Match3Cell&)>& holds)
{
    const RifGameFieldWidget& field = *ScreenField();
    std::string found;
    for (int y = 0; y < field.fieldHeight; ++y)
        for (int x = 0; x < field.fieldWidth; ++x)
            found += holds(field.cells[x][y]) ? '1' : '0';
    return found;
}

// How far the darkest pixel of the row within a pixel of p is from black.
int DarkestAround(const std::vector<std::uint32_t>& picture, const IPoint& p)
{
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx)
        darkest = std::min(darkest, Difference(PixelAt(picture, p + IPoint(dx, 0)), 0x000000));
    return darkest;
}

bool PopupLayerOpen(const char* layerName, const char* widgetName)
{
    Layer* layer = Core::guiManager.isLayerLoaded(layerName) ? Core::guiManager.getLayer(layerName) : nullptr;
    const auto* popup = layer ? dynamic_cast<const PopupGroupWidget*>(layer->getWidget(widgetName)) : nullptr;
    return popup && popup->IsActive() && Core::screen.IsLayerOnScreen(layerName);
}

bool GenericPopupShown()
{
    const PopupGroupWidget* popup = ScreenPopup();
    return popup && popup->IsActive() && popup->GetAppearance() >= 1.0f;
}

// Typed into the focused box of a popup: the box emptied, then the text.
void TypeReplacing(const std::string& text, int erase)
{
    constexpr int kBackspace = 0x08;
    for (int i = 0; i < erase; ++i)
        PressKey(kBackspace, kBackspace);
    for (char c : text)
        PressKey(std::toupper(static_cast<unsigned char>(c)), c);
}

TEST(Match3EditorScreen, ALevelBuiltInTheEditorIsSavedPlayedToItsWinAndReopened)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(1600);
        PlayWithTheEditor(app, copy);
        auto settled = FieldSettled;
        auto editing = [] { return ScreenEditor() && ScreenEditor()->IsActive(); };
        // F5, then the new-level tool; the first level has a file, so the
        // overwrite question comes and is answered.
        app.steps.push_back({settled, [] { PressKey(kF5, 0); }});
        app.steps.push_back({editing, [] { Click(ToolCentre(15)); }});
        app.steps.push_back({GenericPopupShown, [] { PressKey(kEnter, '\r'); }});
        bool emptied = false;
        app.steps.push_back({[] { return ScreenField()->fieldWidth == 0 && !GenericPopupShown(); },
                             [&] {
                                 emptied = ScreenEditor()->level->levelId == "1";
                                 Click(ToolCentre(5));
                             }});
        // Each mark of the level with its tool: plain cells (6) row by row,
        // then silver (7), gold ground (16 in row 2) and born points (14).
        struct Stroke {
            int tool, index, row;
            char mark;
        };
        const Stroke strokes[] = {{6, 5, 1, 0}, {7, 6, 1, 's'}, {16, 1, 2, 'g'}, {14, 13, 1, 'b'}};
        for (const Stroke& stroke : strokes) {
            if (stroke.tool != 6)
                app.steps.push_back({[] { return true; }, [stroke] { Click(ToolCentre(stroke.index, stroke.row)); }});
            for (int y = 0; y < int(kBuiltLevel.size()); ++y)
                for (int x = 0; x < int(kBuiltLevel[std::size_t(y)].size()); ++x) {
                    if (stroke.mark != 0 && kBuiltLevel[std::size_t(y)][std::size_t(x)] != stroke.mark)
                        continue;
                    // The empty board's first cell: a click left of its corner
                    // and two rows up, clear of the toolbar, grows it by one
                    // column and two rows (the second filled in its turn).
                    const bool first = stroke.mark == 0 && x == 0 && y == 0;
                    app.steps.push_back({[stroke] { return ScreenEditor()->currentTool == stroke.tool; },
                                         [x, y, first] {
                                             Click(first ? ScreenField()->position + IPoint(-30, 100)
                                                         : CellPoint(*ScreenField(), x, y, IPoint(30, 30)));
                                         }});
                    // The click has been taken once the cell shows it.
                    app.steps.push_back({[stroke, x, y] {
                                             const RifGameFieldWidget& field = *ScreenField();
                                             if (x >= field.fieldWidth || y >= field.fieldHeight)
                                                 return false;
                                             const Match3Cell& cell = field.cells[x][y];
                                             switch (stroke.mark) {
                                             case 's': return cell.paints == 1;
                                             case 'g': return cell.ground == GROUND_WITH_GOLD;
                                             case 'b': return cell.isBornPoint;
                                             default: return cell.color != kNoCell;
                                             }
                                         },
                                         [] {}});
                }
        }
        // The id "e2e1" typed over the offered one, and 300 seconds.
        app.steps.push_back({[] { return true; }, [] { Click(ToolCentre(20)); }});
        app.steps.push_back({GenericPopupShown, [] {
                                 TypeReplacing("e2e1", 4);
                                 PressKey(kEnter, '\r');
                             }});
        app.steps.push_back({[] { return ScreenEditor()->level->levelId == "e2e1" && !GenericPopupShown(); },
                             [] { Click(ToolCentre(19)); }});
        app.steps.push_back({GenericPopupShown, [] {
                                 TypeReplacing("300", 4);
                                 PressKey(kEnter, '\r');
                             }});
        // The chip sets, seen; set 2 (its row at y 576 to 672) chosen, then "ACCEPT".
        app.steps.push_back({[] { return ScreenEditor()->level->timeLimit == 300 && !GenericPopupShown(); },
                             [] { Click(ToolCentre(21)); }});
        app.steps.push_back({[] { return PopupLayerOpen("ChooseChipSetPopupLayer", "ChooseChipSetPopupWidget"); },
                             [] { Click(IPoint(150, 620)); }});
        app.steps.push_back({[] { return true; }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [] { Click(IPoint(974, 60)); }});
        // The level chooser (key o), seen, then its cancel band.
        app.steps.push_back({[] { return ScreenEditor()->level->chipSetId == 2 &&
                                         !Core::screen.IsLayerOnScreen("ChooseChipSetPopupLayer"); },
                             [] { PressKey('O', 'o'); }});
        app.steps.push_back({[] { return PopupLayerOpen("OpenLevelPopupLayer", "OpenLevelPopupWidget"); },
                             [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [] { Click(IPoint(512, 10)); }});
        // F5 and Ok: written and played.
        app.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("OpenLevelPopupLayer"); },
                             [] { PressKey(kF5, 0); }});
        app.steps.push_back({GenericPopupShown, [] { PressKey(kEnter, '\r'); }});
        // The hint moves win it; its statistics' replay starts it again.
        BoardPlayer player;
        player.quietPoint = IPoint(900, 560);
        bool won = false;
        app.steps.push_back({[&] {
                                 RifGameFieldWidget* field = ScreenField();
                                 if (!field || field->EditorActive())
                                     return false;
                                 if (field->statistics)
                                     return field->statistics->ButtonsLive();
                                 player.Play(*field);
                                 return false;
                             },
                             [&] {
                                 won = ScreenField()->IsLevelGoalReached();
                                 Core::LuaDoString("RifGameFieldLayerHandler(Message(\"StatReplay\", \"up\"))");
                             }});
        // F5 opens the saved level in the editor again.
        app.steps.push_back({[&] { return !ScreenField()->statistics && settled(); }, [] { PressKey(kF5, 0); }});
        std::string reopenedBorn, reopenedSilver, reopenedGold, reopenedCells;
        app.steps.push_back({editing, [&] {
                                 reopenedBorn = BoardCells([](const Match3Cell& c) { return c.isBornPoint; });
                                 reopenedSilver = BoardCells([](const Match3Cell& c) { return c.paints == 1; });
                                 reopenedGold =
                                     BoardCells([](const Match3Cell& c) { return c.ground == GROUND_WITH_GOLD; });
                                 reopenedCells = BoardCells([](const Match3Cell& c) { return c.color != kNoCell; });
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_TRUE(emptied);
        ASSERT_EQ(app.captured.size(), 2u);
        KeepPicture(app.captured[0], "match3-editor-chip-sets.png");
        KeepPicture(app.captured[1], "match3-editor-open-level.png");
        // Both lists cover the screen in white, with black grid lines: the
        // chip sets' columns every 256 pixels, the level ids' every 128.
        for (const auto& picture : app.captured)
            EXPECT_LE(Difference(PixelAt(picture, IPoint(1000, 300)), 0xFFFFFF), 8);
        EXPECT_LE(DarkestAround(app.captured[0], IPoint(256, 300)), 40);
        EXPECT_LE(DarkestAround(app.captured[1], IPoint(128, 300)), 40);

        const std::string level = TestSupport::ReadWholeFile(copy.File("Match3Levels/e2e1.xml"));
        EXPECT_FALSE(std::filesystem::exists(copy.File("Match3Levels/1.xml")));
        EXPECT_THAT(level, HasSubstr("timeLimit=\"300\" chipSetId=\"2\""));
        EXPECT_EQ(CellsHolding(level, "exists=\"true\""), std::string(36, '1'));
        EXPECT_EQ(CellsHolding(level, "isBornPoint=\"true\""), CellsMarked('b'));
        EXPECT_EQ(CellsHolding(level, "paints=\"1\""), CellsMarked('s'));
        EXPECT_EQ(CellsHolding(level, "GROUND_WITH_GOLD"), CellsMarked('g'));
        EXPECT_TRUE(won) << player.moves << " moves";
        EXPECT_NE(LoggedLines(copy, {"Load level e2e1"}), "");
        EXPECT_EQ(reopenedCells, std::string(36, '1'));
        EXPECT_EQ(reopenedBorn, CellsMarked('b'));
        EXPECT_EQ(reopenedSilver, CellsMarked('s'));
        EXPECT_EQ(reopenedGold, CellsMarked('g'));
        EXPECT_THAT(LoggedLines(copy, {"could not be written", "Can't attaching", "cannot be read"}),
                    ::testing::IsEmpty());
    });
}

// The README's way in: the developer settings file copied into "bin" turns
// the editor on; in the first level F5 opens it, the golden tool paints
// cell (0, 0), F5 and Ok save the level over its file and play it again from
// there, and the player's hand makes a move on the reloaded board.
TEST(Match3EditorScreen, TheDeveloperSettingsLetF5EditSaveReloadAndPlayALevel)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        std::string settings = TestSupport::ReadWholeFile(copy.File("dev/Settings_pers.xml"));
        settings.replace(settings.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
        TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), settings);
        const IPoint playButton(512, 524), quietPoint(900, 560);
        BoardPlayer player;
        player.quietPoint = quietPoint;
        bool editorOpened = false, reloadedGolden = false;
        int movesAfterReload = 0;
        std::vector<std::vector<std::uint32_t>> pictures;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenGameApplication>(4000, show, fullScreen, key);
            DrivenGameApplication* app = made.get();
            app->fixedStep = 1.0f / 30.0f;
            app->steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                                  [playButton] { Click(playButton); }});
            // The tutorial's panels are clicked away, then F5 on the board
            // once it has been still, without a panel, for three seconds.
            app->steps.push_back({[&player, app, quietSince = 0]() mutable {
                                      RifGameFieldWidget* field = ScreenField();
                                      if (!field || !field->fieldShown || field->tutorial.IsShowing() ||
                                          !FieldSettled()) {
                                          if (field && field->tutorial.IsShowing())
                                              player.Play(*field);
                                          quietSince = app->frame;
                                          return false;
                                      }
                                      return app->frame >= quietSince + 90;
                                  },
                                  [] { PressKey(kF5, 0); }});
            app->steps.push_back({[] { return ScreenEditor() && ScreenEditor()->IsActive(); }, [&, app] {
                                      editorOpened = true;
                                      app->capture = true;
                                  }});
            app->steps.push_back({[app] { return !app->capture; }, [&, app] {
                                      pictures = app->captured;
                                      Click(ToolCentre(7));
                                  }});
            app->steps.push_back({[] { return ScreenEditor()->currentTool == 8; },
                                  [] { Click(CellPoint(*ScreenField(), 0, 0, IPoint(30, 30))); }});
            // F5 asks whether to leave; Ok saves, reloads and plays.
            app->steps.push_back({[] { return ScreenField()->cells[0][0].paints == 2; }, [] { PressKey(kF5, 0); }});
            app->steps.push_back({GenericPopupShown, [] { PressKey(kEnter, '\r'); }});
            app->steps.push_back({[] {
                                      RifGameFieldWidget* field = ScreenField();
                                      return field && !field->EditorActive() && !GenericPopupShown() && FieldSettled();
                                  },
                                  [&, app] {
                                      reloadedGolden = ScreenField()->cells[0][0].paints == 2;
                                      app->capture = true;
                                  }});
            app->steps.push_back({[&, app] {
                                      if (app->capture)
                                          return false;
                                      player.Play(*ScreenField());
                                      return player.moves >= 1 && FieldSettled();
                                  },
                                  [&, app] {
                                      movesAfterReload = player.moves;
                                      pictures = app->captured;
                                      app->Stop();
                                  }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);

        EXPECT_TRUE(editorOpened);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            KeepPicture(pictures[i], i == 0 ? "match3-editor-by-f5.png" : "match3-editor-reloaded-level.png");
        ASSERT_EQ(pictures.size(), 2u);
        // The toolbar's background between its rows.
        EXPECT_LE(Difference(PixelAt(pictures[0], IPoint(700, 110)), 0x203448), 12);
        EXPECT_NE(TestSupport::ReadWholeFile(copy.File("Match3Levels/st001.xml")).find("paints=\"2\""),
                  std::string::npos);
        EXPECT_TRUE(reloadedGolden);
        EXPECT_GE(movesAfterReload, 1);
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"));
        for (const char* bad : {"Can't attaching", "ERROR", "Bind Error", "ASSERTION", "Resource not found"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    });
}

}  // namespace

namespace {

// The text with the first `from` replaced by `to`; as it was without one.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

// With the developer settings, F5 pressed while the level's first tutorial
// panel shows opens the editor over the level (the panel goes out); the
// golden tool paints cell (0, 0), and F5 with Ok saves the level over its
// file: a plain diff of the file shows the painted cell's paint alone, and
// the file keeps its permissions.
TEST(Match3EditorScreen, F5OpensTheEditorOverATutorialPanelAndItsSaveKeepsTheFilesAttributesAndMode)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        std::string settings = TestSupport::ReadWholeFile(copy.File("dev/Settings_pers.xml"));
        settings.replace(settings.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
        TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), settings);
        const std::string levelFile = copy.File("Match3Levels/st001.xml");
        std::filesystem::permissions(levelFile, std::filesystem::perms(0644));
        const std::string before = TestSupport::ReadWholeFile(levelFile);
        bool openedOverPanel = false, panelGone = false;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenGameApplication>(4000, show, fullScreen, key);
            DrivenGameApplication* app = made.get();
            app->fixedStep = 1.0f / 30.0f;
            app->steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                                  [] { Click(IPoint(512, 524)); }});
            app->steps.push_back({[] {
                                      RifGameFieldWidget* field = ScreenField();
                                      return field && field->tutorial.IsShowing();
                                  },
                                  [] { PressKey(kF5, 0); }});
            app->steps.push_back({[] { return ScreenEditor() && ScreenEditor()->IsActive(); },
                                  [&] {
                                      openedOverPanel = true;
                                      Click(ToolCentre(7));
                                  }});
            app->steps.push_back({[] { return ScreenEditor()->currentTool == 8; }, [&] {
                                      panelGone = !ScreenField()->tutorial.IsShowing();
                                      Click(CellPoint(*ScreenField(), 0, 0, IPoint(30, 30)));
                                  }});
            app->steps.push_back({[] { return ScreenField()->cells[0][0].paints == 2; }, [] { PressKey(kF5, 0); }});
            app->steps.push_back({GenericPopupShown, [] { PressKey(kEnter, '\r'); }});
            app->steps.push_back({[] {
                                      RifGameFieldWidget* field = ScreenField();
                                      return field && !field->EditorActive() && !GenericPopupShown();
                                  },
                                  [app] { app->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);

        EXPECT_TRUE(openedOverPanel);
        EXPECT_TRUE(panelGone);
        EXPECT_EQ(std::filesystem::status(levelFile).permissions(), std::filesystem::perms(0644));
        // Cell (0, 0) is the first cell of the first line.
        const std::size_t cellAt = before.find("      <Cell");
        ASSERT_NE(cellAt, std::string::npos);
        const std::string cell = before.substr(cellAt, before.find('\n', cellAt) + 1 - cellAt);
        EXPECT_EQ(TestSupport::PlainDiff(before, TestSupport::ReadWholeFile(levelFile)),
                  "-" + cell + "+" + Replaced(cell, "paints=\"0\"", "paints=\"2\""));
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"));
        for (const char* bad : {"Can't attaching", "ERROR", "Bind Error", "ASSERTION", "Resource not found"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    });
}
