/*
 * Checks what a single tool does to the board, mostly through tables of cases. EditorEditing
 * compares the whole board as text before and after one click, which covers growing, trimming and
 * the size limits. EditorCellTools prepares one cell, clicks it and inspects its fields. The drag
 * tests apply a tool along a path of cells. All of them call the editor's EditCell through
 * EditorBoard, which sets the mouse buttons first and records what is sent to the field.
 */
#include "Match3EditorBoard.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// The case's description, as a test name.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest allows only letters, digits and underscores in these names and needs them unique
    // within a suite, so two descriptions must not differ in punctuation alone.
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// One click on the board: the board before and after, and whether the
// board was re-centred.
struct EditCase {
    const char* name;
    Rows before;
    int tool;
    bool left;
    // May lie outside the board, also below 0; that is how a case asks for growth.
    int x, y;
    Rows after;
    bool centred;
};

// Defined above the table because it copies them while it is initialised, and objects in one
// source file are initialised in order of definition.
const std::string k13(13, 'o');
const std::string k12(12, 'o');

// Growing at the low end shifts the old cells: on a board of one cell, a click at (-1, -2) adds
// one column and two rows in front, so the old chip moves to (1, 2) and the new one is at (0, 0).
// The low end stops at 13 columns and 10 rows, the high end at 14 and 11. Removing a cell trims an
// outer row or column that is left without cells.
const EditCase kEditCases[] = {
    {"plain cell right of the board grows it", {"ooo", "ooo", "ooo"}, 6, true, 5, 1,
     {"ooo...", "ooo..o", "ooo..."}, true},
    {"a lock outside the board changes nothing", {"ooo", "ooo"}, 9, true, 4, 0, {"ooo", "ooo"}, false},
    {"a lock before the board changes nothing", {"ooo"}, 9, true, -1, 0, {"ooo"}, false},
    {"no tool changes nothing but re-centres", {"o1o"}, 0, true, 1, 0, {"o1o"}, true},
    {"a chip colour", {"ooo"}, 3, true, 1, 0, {"o2o"}, true},
    {"low end: columns grow to 13", {k12}, 6, true, -1, 0, {"o" + k12}, true},
    {"low end: no 14th column", {k13}, 6, true, -1, 0, {k13}, true},
    {"high end: the 14th column", {k13}, 6, true, 13, 0, {k13 + "o"}, true},
    {"high end: no 15th column", {k13}, 6, true, 14, 0, {k13}, true},
    {"low end: rows grow to 10", Rows(9, "o"), 6, true, 0, -1, Rows(10, "o"), true},
    {"low end: no 11th row", Rows(10, "o"), 6, true, 0, -1, Rows(10, "o"), true},
    {"high end: the 11th row", Rows(10, "o"), 6, true, 0, 10, Rows(11, "o"), true},
    {"low end growth in both directions", {"o"}, 6, true, -1, -2, {"o.", "..", ".o"}, true},
    {"the right button removes an unpainted cell and trims the column", {".0o", "ooo"}, 6, false, 0, 1,
     {"0o", "oo"}, true},
    {"the right button trims the last row", {"oo", "o."}, 6, false, 0, 1, {"oo"}, true},
    {"the right button on no cell changes nothing", {"o."}, 6, false, 1, 0, {"o."}, true},
    {"the right button on a chip gives a random chip", {"2"}, 3, false, 0, 0, {"o"}, true},
};

class EditorEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditorEditing, OneClick)
{
    const EditCase& c = GetParam();
    EditorBoard board;
    board.Set(c.before);
    board.Click(c.tool, c.left, c.x, c.y);
    EXPECT_EQ(board.Rows(), c.after);
    // The exact count matters: a centred case sends the message once, even when the board grows in
    // both directions.
    EXPECT_EQ(board.Sent("CenterField"), c.centred ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Clicks, EditorEditing, ::testing::ValuesIn(kEditCases), CaseName<EditCase>);

// One cell's contents after the tool, from a cell set up by prepare.
struct CellCase {
    const char* name;
    // Gets a random chip cell with everything else at its default. The lambdas capture nothing,
    // which lets them convert to plain function pointers.
    void (*prepare)(Match3Cell&);
    int tool;
    bool left;
    void (*check)(const Match3Cell&);
};

// The left button applies a tool and the right one takes it back. Paint has levels: left never
// lowers it, so silver leaves golden alone, and right goes down by one, stopping at 0.
const CellCase kCellCases[] = {
    {"silver over golden stays golden", [](Match3Cell& c) { c.paints = 2; }, 7, true,
     [](const Match3Cell& c) { EXPECT_EQ(c.paints, 2); }},
    {"golden lowers to silver", [](Match3Cell& c) { c.paints = 2; }, 8, false,
     [](const Match3Cell& c) { EXPECT_EQ(c.paints, 1); }},
    {"silver lowers to none", [](Match3Cell& c) { c.paints = 1; }, 8, false,
     [](const Match3Cell& c) { EXPECT_EQ(c.paints, 0); }},
    {"none stays none", [](Match3Cell&) {}, 7, false, [](const Match3Cell& c) { EXPECT_EQ(c.paints, 0); }},
    {"two ice layers not on a locked cell", [](Match3Cell& c) { c.locks = 1; }, 12, true,
     [](const Match3Cell& c) {
         // Locks and ice exclude each other; whichever is on the cell first stays.
         EXPECT_EQ(c.ice, 0);
         EXPECT_EQ(c.locks, 1);
     }},
    {"two locks over one lock", [](Match3Cell& c) { c.locks = 1; }, 10, true,
     [](const Match3Cell& c) { EXPECT_EQ(c.locks, 2); }},
    {"one lock not on ice", [](Match3Cell& c) { c.ice = 1; }, 9, true,
     [](const Match3Cell& c) { EXPECT_EQ(c.locks, 0); }},
    {"a ground resets a chip first and falls down",
     [](Match3Cell& c) {
         c.color = 3;
         c.locks = 2;
         c.paints = 1;
     },
     16, true,
     [](const Match3Cell& c) {
         // Laying a ground on a chip cell first clears colour, locks and paint. The next case
         // swaps one ground for another, where nothing is cleared and the born point survives.
         EXPECT_EQ(c.color, kRandomChip);
         EXPECT_EQ(c.locks, 0);
         EXPECT_EQ(c.paints, 0);
         EXPECT_EQ(c.ground, GROUND_WITH_GOLD);
         EXPECT_TRUE(c.fallingDown);
     }},
    {"another ground kind keeps the cell",
     [](Match3Cell& c) {
         c.ground = GROUND_EMPTY;
         c.isBornPoint = true;
     },
     28, true,
     [](const Match3Cell& c) {
         EXPECT_EQ(c.ground, GROUND_WITH_GRANITE);
         EXPECT_TRUE(c.isBornPoint);
     }},
    {"a box never falls down", [](Match3Cell& c) { c.fallingDown = true; }, 36, true,
     [](const Match3Cell& c) {
         EXPECT_EQ(c.box, BOX_WITH_BOMB);
         EXPECT_FALSE(c.fallingDown);
     }},
    {"a chip under a ground stays", [](Match3Cell& c) { c.ground = GROUND_EMPTY; }, 2, true,
     [](const Match3Cell& c) { EXPECT_EQ(c.color, kRandomChip); }},
    {"the born point also on a ground", [](Match3Cell& c) { c.ground = GROUND_EMPTY; }, 14, true,
     [](const Match3Cell& c) { EXPECT_TRUE(c.isBornPoint); }},
    {"not reshufflable and back",
     [](Match3Cell& c) { c.reshufflable = false; }, 49, false,
     [](const Match3Cell& c) { EXPECT_TRUE(c.reshufflable); }},
};

class EditorCellTools : public ::testing::TestWithParam<CellCase> {};

TEST_P(EditorCellTools, OneCell)
{
    const CellCase& c = GetParam();
    EditorBoard board;
    board.Set({"o"});
    // Has to come after Set, which resets the cell, and before the click.
    c.prepare(board.Cell(0, 0));
    board.Click(c.tool, c.left, 0, 0);
    c.check(board.Cell(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Tools, EditorCellTools, ::testing::ValuesIn(kCellCases), CaseName<CellCase>);

}  // namespace

// Three visits to the same cell in a row count as one, so the paint drops from 2 to 1. The second
// drag goes to the other cell first, and after that the first cell is painted again, from 1 to 0.
TEST(EditorDrag, PaintsEachCellOnceAndThePreviousAgainOnlyAfterAnother)
{
    EditorBoard board;
    board.Set({"oo"});
    board.Cell(0, 0).paints = 2;
    board.Cell(1, 0).paints = 2;
    // Each application lowers the paint by one.
    board.Drag(8, false, {IPoint(0, 0), IPoint(0, 0), IPoint(0, 0)});
    EXPECT_EQ(board.Cell(0, 0).paints, 1);
    board.Drag(8, false, {IPoint(1, 0), IPoint(0, 0)});
    EXPECT_EQ(board.Cell(1, 0).paints, 1);
    EXPECT_EQ(board.Cell(0, 0).paints, 0);
}

// Removing the first cell empties its column; the rest moves left and the width drops from 3 to 2.
// The old third column keeps its chip in the grid, so code that reads cells must check the size
// and not rely on the colour alone.
TEST(EditorDrag, TrimmingLeavesTheCellsBeyondTheSize)
{
    EditorBoard board;
    board.Set({"oo1"});
    board.Click(6, false, 0, 0);
    EXPECT_EQ(board.Rows(), (Rows{"o1"}));
    EXPECT_EQ(board.Cell(2, 0).color, 1);
}
