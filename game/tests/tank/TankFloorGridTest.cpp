/*
 * Checks the grid of 20 columns and 12 rows on the tank floor, where dropped things look for a
 * free place. A search takes the cell it returns together with its margin, and a release message
 * or FreeGridCells gives cells back. Many tests first fill the floor and then free a few cells, so
 * that the random search has only one possible answer.
 */
#include "TankDropFixture.h"

#include "aquarium/ThreeD.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace {

// A decoration far at the back whose picture's border covers the screen
// left of coverUpToX.
class CoveringDecoration : public DecorationRecordItem {
public:
    // Depth -5000 is behind the whole floor, which reaches from -1800 to -300.
    CoveringDecoration() : DecorationRecordItem(StandInRecord("beauty", math::Vector3(0.0f, 0.0f, -5000.0f)), "") {}
    bool IsInsideBorder(const IPoint& point) override { return point.x < coverUpToX; }
    int coverUpToX = 100000;
};

using TankFloorGrid = TankDropTest;

TEST_F(TankFloorGrid, CellsMapOntoTheFloorTrapezoid)
{
    struct Case {
        IPoint cell;
        math::Vector3 point;
    };
    // Row 0 is the back edge and row 11 the front. The back row spans 1948 units and the front row
    // 1076, so columns narrow towards the viewer. In the front row a column is 1076 / 19 wide, and
    // the added 1076 / 38 is half of that, about 28.3, which shifts the row to the right.
    const Case cases[] = {
        {IPoint(0, 0), math::Vector3(-512.0f, 30.5f, -1800.0f)},
        {IPoint(19, 0), math::Vector3(1436.0f, 30.5f, -1800.0f)},
        {IPoint(0, 11), math::Vector3(-76.0f + 1076.0f / 38.0f, 30.5f, -300.0f)},
        {IPoint(19, 11), math::Vector3(1000.0f + 1076.0f / 38.0f, 30.5f, -300.0f)},
    };
    for (const Case& c : cases) {
        const math::Vector3 p = Tank::GridCellToTankPoint(c.cell, 30.5f);
        EXPECT_NEAR(p.x, c.point.x, 0.01f) << c.cell.x << "," << c.cell.y;
        EXPECT_FLOAT_EQ(p.y, c.point.y);
        EXPECT_NEAR(p.z, c.point.z, 0.01f);
    }
    EXPECT_NEAR(Tank::GridCellToTankPoint(IPoint(19, 11), 0.0f).x, 1028.3f, 0.05f);
}

TEST_F(TankFloorGrid, AFoundCellIsTakenWithItsMarginAndAFullFloorAnswersNone)
{
    // Only column 0 of row 11 (and its neighbour) can be free.
    FillFloor();
    tank->FreeGridCells(IPoint(0, 11), 1);
    EXPECT_FALSE(tank->IsGridCellTaken(IPoint(1, 11)));
    // Column 1 is free too, but with a margin of 1 it would also need column 2, which is taken.
    // Column 0 has no neighbour on its left, so the edge does not rule it out.
    EXPECT_EQ(CellText(tank->FindFreeGridCell(0.0f, 1, 1)), "0,11");
    EXPECT_TRUE(tank->IsGridCellTaken(IPoint(0, 11)));
    EXPECT_TRUE(tank->IsGridCellTaken(IPoint(1, 11)));

    EXPECT_EQ(CellText(tank->FindFreeGridCell(0.0f, 0, 12)), "-1,-1");
    tank->FreeGridCells(IPoint(5, 3), 0);
    EXPECT_EQ(CellText(tank->FindFreeGridCell(0.0f, 1, 12)), "-1,-1") << "its neighbours are taken";
    EXPECT_FALSE(tank->IsGridCellTaken(IPoint(5, 3))) << "a failed search takes nothing";
    EXPECT_EQ(CellText(tank->FindFreeGridCell(0.0f, 0, 12)), "5,3");
}

TEST_F(TankFloorGrid, FewRowsKeepTheSearchToTheFront)
{
    // The two front rows hold 40 cells, so thirty searches cannot run out of places.
    for (int i = 0; i < 30; ++i) {
        const IPoint cell = tank->FindFreeGridCell(0.0f, 0, 2);
        ASSERT_GE(cell.y, 10);
    }
    EXPECT_GE(tank->FindFreeGridCell(0.0f, 0, 0).y, 11) << "rows below 1 count as 1";
}

TEST_F(TankFloorGrid, ACellUnderADecorationsPictureIsNeverChosen)
{
    auto cover = std::make_shared<CoveringDecoration>();
    tank->AddItem(cover);
    EXPECT_EQ(CellText(tank->FindFreeGridCell(0.0f, 0, 12)), "-1,-1");

    // Now only the left part of the screen is covered, and cells that appear at 512 or further
    // right can be chosen.
    cover->coverUpToX = 512;
    const ThreeD& view = TankView();
    for (int i = 0; i < 40; ++i) {
        const IPoint cell = tank->FindFreeGridCell(0.0f, 0, 12);
        // The uncovered cells may run out before the fortieth search, which is no failure.
        if (cell.x < 0)
            break;
        EXPECT_GE(view.Get2DScreenPosFrom3DSpacePos(Tank::GridCellToTankPoint(cell, 0.0f)).ToIPoint().x, 512);
    }
    // The decoration stands at depth -5000: what lies in front of it is seen.
    EXPECT_TRUE(tank->IsTankPointVisible(math::Vector3(0.0f, 50.0f, -300.0f)));
    // This point is behind the decoration, so the picture hides it.
    EXPECT_FALSE(tank->IsTankPointVisible(math::Vector3(0.0f, 50.0f, -6000.0f)));
}

TEST_F(TankFloorGrid, TheReleaseMessageFreesARowRangeAndIgnoresBadCells)
{
    FillFloor();
    Message release("FreeFieldGridPosition");
    release.getVariables().setPoint("position", IPoint(0, 4));
    // Radius 2 around column 0 frees columns 0 to 2; column 3 is the first to stay taken.
    release.getVariables().setInt("radius", 2);
    tank->AcceptMessage(release);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(tank->IsGridCellTaken(IPoint(column, 4)), column > 2) << column;

    // A radius wider than the row frees the row, at the cost of the row.
    release.getVariables().setPoint("position", IPoint(10, 5));
    // Adding this radius to column 10 would overflow an int, so the range has to be limited to the
    // row without computing that sum. Row 6 must stay taken.
    release.getVariables().setInt("radius", std::numeric_limits<int>::max());
    tank->AcceptMessage(release);
    for (int column = 0; column < Tank::kGridColumns; ++column) {
        EXPECT_FALSE(tank->IsGridCellTaken(IPoint(column, 5))) << column;
        EXPECT_TRUE(tank->IsGridCellTaken(IPoint(column, 6))) << column;
    }

    LogCapture log;
    // The nearest rows outside the valid range of 0 to 11, one on each side.
    for (int row : {-1, 12}) {
        Message outside("FreeFieldGridPosition");
        outside.getVariables().setPoint("position", IPoint(3, row));
        tank->AcceptMessage(outside);
    }
    // Without a position there is no cell to free, and the log has to name the message.
    tank->AcceptMessage(Message("FreeFieldGridPosition"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("row -1, outside the floor grid"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("row 12, outside the floor grid"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("FreeFieldGridPosition"));
}

}  // namespace
