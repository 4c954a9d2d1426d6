/*
 * Checks the level editor's toolbar layout, how it shares pointer input with the board, and what
 * the editor does when its pictures are absent. Tools are registered with a lookup that returns
 * null, so layout and selection run without pictures. The calls to MouseDown and MouseDrag pass
 * the pointer position and the board cell as separate arguments, so a test can hold the pointer
 * over the toolbar while naming a paintable cell. Painting outside the board grows it, and Rows
 * shows the result as text.
 */
#include "Match3EditorBoard.h"

#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <map>

using ::testing::HasSubstr;

TEST(EditorToolbar, FiftyToolsInThreeRowsAt44PixelSteps)
{
    EditorBoard board;
    board.editor.RegisterTools([](const std::string&) { return nullptr; });
    const auto& tools = board.editor.tools;
    EXPECT_EQ(tools.size(), 50u);
    EXPECT_EQ(tools.count(40), 0u);
    std::map<int, int> perRow;
    for (const auto& [number, tool] : tools)
        ++perRow[tool.row];
    // Row one holds tools 1 to 14 followed by 41 to 49, which makes 23; row two holds 15 to 28,
    // then 50 and 51; row three holds 29 to 39.
    EXPECT_EQ(perRow, (std::map<int, int>{{1, 23}, {2, 16}, {3, 11}}));
    const struct {
        int tool, x, y;
    } places[] = {{1, 4, 4}, {14, 576, 4}, {41, 620, 4}, {44, 752, 4}, {49, 972, 4},
                  {15, 4, 48}, {50, 620, 48}, {51, 664, 48}, {29, 4, 92}, {39, 444, 92}};
    // A position is 4 + 44 * column: tool 14 in column 13 stands at 576, and tool 41 follows it in
    // column 14 at 620.
    for (const auto& p : places) {
        EXPECT_EQ(tools.at(p.tool).position.x, p.x) << p.tool;
        EXPECT_EQ(tools.at(p.tool).position.y, p.y) << p.tool;
    }
}

TEST(EditorToolbar, APressOnAToolSelectsItAndTheToolbarTakesNoPaint)
{
    EditorBoard board;
    board.editor.RegisterTools([](const std::string&) { return nullptr; });
    board.Set({"o"});
    EditorBoard::Buttons(true, false);
    // Tool 8 ("golden") at (312, 4); the square's far edges count.
    EXPECT_TRUE(board.editor.MouseDown(IPoint(350, 42), board.grid->cells, board.sizeX, board.sizeY, 0, 0, true));
    // The square runs from 312 to 350, both edges included, so 351 already lies in the gap before
    // the next button at 356.
    EXPECT_EQ(board.editor.currentTool, 8);
    // Between two buttons: taken by nothing, and no cell is painted.
    EXPECT_FALSE(board.editor.MouseDown(IPoint(351, 20), board.grid->cells, board.sizeX, board.sizeY, 0, 0, true));
    EXPECT_EQ(board.Cell(0, 0).paints, 0);
    EXPECT_EQ(board.Sent("CenterField"), 0);
    // Above the toolbar the cell under the pointer is painted, and a drag
    // across the toolbar paints nothing there.
    EXPECT_FALSE(board.editor.MouseDown(IPoint(500, 400), board.grid->cells, board.sizeX, board.sizeY, 0, 0, true));
    EXPECT_EQ(board.Cell(0, 0).paints, 2);
    // Row three ends at x 482, so this point is over no button; the toolbar's height alone keeps
    // the cell from being painted.
    board.editor.MouseDrag(IPoint(500, 100), board.grid->cells, board.sizeX, board.sizeY, 1, 0, false);
    EXPECT_EQ(board.Rows(), (std::vector<std::string>{"o"}));
    board.editor.MouseDrag(IPoint(500, 400), board.grid->cells, board.sizeX, board.sizeY, 1, 0, false);
    EXPECT_EQ(board.Rows(), (std::vector<std::string>{"oo"}));
}

TEST(EditorToolbar, TheReleaseOfAPressThatGrewTheBoardPaintsNoOtherCell)
{
    EditorBoard board;
    board.editor.RegisterTools([](const std::string&) { return nullptr; });
    board.Set({});
    EditorBoard::Buttons(true, false);
    board.editor.currentTool = 6;
    // Left of and above the empty board: it grows by a column and two rows.
    const IPoint press(300, 400);
    board.editor.MouseDown(press, board.grid->cells, board.sizeX, board.sizeY, -1, -2, false);
    // Cell (-1, -2) becomes (0, 0) after the growth, and the row between it and the old origin is
    // filled with a hole.
    EXPECT_EQ(board.Rows(), (std::vector<std::string>{"o", "."}));
    // The re-centred board puts another cell under the unmoved pointer; the
    // release's move there paints nothing.
    board.editor.MouseDrag(press, board.grid->cells, board.sizeX, board.sizeY, -4, 2, false);
    // Painting (-4, 2) would have added columns on the left, so unchanged rows show that the
    // unmoved pointer was ignored.
    EXPECT_EQ(board.Rows(), (std::vector<std::string>{"o", "."}));
    // A real move paints the cell it reaches.
    board.editor.MouseDrag(press + IPoint(60, 0), board.grid->cells, board.sizeX, board.sizeY, 1, 0, false);
    EXPECT_EQ(board.Rows(), (std::vector<std::string>{"oo", ".."}));
}

TEST(EditorToolbar, ToolKinds)
{
    EXPECT_FALSE(Match3Editor::IsGroundTool(14));
    EXPECT_TRUE(Match3Editor::IsGroundTool(15));
    EXPECT_TRUE(Match3Editor::IsGroundTool(28));
    EXPECT_TRUE(Match3Editor::IsBoxTool(29));
    EXPECT_TRUE(Match3Editor::IsBoxTool(39));
    EXPECT_FALSE(Match3Editor::IsBoxTool(40));
    // Action numbers lie inside the brush ranges, such as 20 among the grounds and 34 among the
    // boxes, so the brushes below include their direct neighbours 19 and 35.
    for (int action : {20, 34, 41, 44, 48, 50, 51})
        EXPECT_TRUE(Match3Editor::IsActionTool(action)) << action;
    for (int brush : {1, 14, 19, 35, 49})
        EXPECT_FALSE(Match3Editor::IsActionTool(brush)) << brush;
}

TEST(EditorAttach, WithoutItsPicturesTheEditorLogsAndStaysOff)
{
    LogCapture log;
    EditorBoard board;
    board.Set({"o"});
    board.editor.LoadResources();
    EXPECT_FALSE(board.editor.isAttached);
    // Attaching after the failed load must leave the editor inactive and the board as it was.
    board.editor.Attach(board.grid->cells, board.sizeX, board.sizeY);
    EXPECT_FALSE(board.editor.IsActive());
    EXPECT_THAT(log.Text(), HasSubstr("Can't attaching match3 editor! Check existing and loading file "
                                      "\"ForDelete\\EditorMatch3Res.xml\"."));
    EXPECT_THAT(log.Text(), HasSubstr("Can't attaching match3 editor! Check match3_editor option in settings.xml and "
                                      "existing file \"ForDelete\\EditorMatch3Res.xml\"."));
    EXPECT_EQ(board.Rows(), (std::vector<std::string>{"o"}));
}
