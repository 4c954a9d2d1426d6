/*
 * Draws boards and single cells into a RecordingDeviceScope and checks the recorded device calls
 * as text: which quads, at which texture coordinates, under which transforms and in which order.
 * The fixture declares blank textures of exact sizes, since positions and coordinates are worked
 * out from them. A case then starts a small map, loads the cell pictures if it draws chips or
 * ground, changes a piece by hand and opens a scope just before drawing, so that earlier calls
 * stay out of the record. Declared textures go to the global resource manager and are not removed
 * between cases.
 */
#include "PlayRulesFixture.h"

#include "../match3fx/Match3FxTestSupport.h"

#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/XmlTestDocument.h"
#include "match3/LockVisuals.h"
#include "match3/CellPictures.h"
#include "match3/BoardAtRestBatch.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"
#include "widgets/TileSheet.h"

#include <gmock/gmock.h>

#include <png.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace {

// A texture of one colour declared to the resource manager under the id.
void DeclareTexture(const std::string& id, int width, int height)
{
    // Static, so the folder and its pictures last beyond the case that declared them; the resource
    // manager is global and is given paths into it.
    static TestSupport::TempDir folder;
    // The running number gives each picture its own file, even when an id is declared again, as
    // happens for the fixture's four textures before each case.
    static int made = 0;
    const std::string path = folder.File("picture" + std::to_string(++made) + ".png");
    // Four bytes per pixel, all 255, make an opaque white picture. The tests look at sizes and
    // coordinates, so the content does not matter.
    std::vector<std::uint8_t> pixels(std::size_t(width * height * 4), 255);
    PictureWriters::WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    Core::resourceManager.AddTexture(path, id, "Match3DrawingTests", true, true);
}

// The texture rectangle (u from, u to, v from, v to) of every quad drawn:
// the four numbers after the last colour of each call.
std::vector<std::array<float, 4>> DrawnUV(const RecordingDeviceScope& scope)
{
    std::vector<std::array<float, 4>> rects;
    for (const std::string& call : scope.Calls({"DrawQuadAltUV("})) {
        // A call may hold several colours, so the search runs from the end; the texture numbers
        // follow the last one. A call without a colour or without four readable numbers is left
        // out, so the result can be shorter than the list of quads.
        const std::size_t colour = call.rfind("0x");
        const std::size_t after = colour == std::string::npos ? colour : call.find(", ", colour);
        std::array<float, 4> uv{};
        if (after != std::string::npos &&
            std::sscanf(call.c_str() + after, ", %f, %f, %f, %f", &uv[0], &uv[1], &uv[2], &uv[3]) == 4)
            rects.push_back(uv);
    }
    return rects;
}

// The (row, column) of the border tile whose texture rectangle this is.
std::pair<int, int> TileOf(const std::array<float, 4>& uv)
{
    // The sheet has no texture because it serves just to work out where its 5 by 3 tiles lie.
    TileSheet sheet(nullptr, 5, 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column) {
            const FRect tile = sheet.GetTileUV(column, row);
            // The left and top edges are enough to tell tiles apart: columns are a fifth of the
            // texture apart and rows a third, far more than the tolerance of 0.001.
            if (std::fabs(tile.xStart - uv[0]) < 1e-3f && std::fabs(tile.yStart - uv[2]) < 1e-3f)
                return {row, column};
        }
    // No real tile has this pair, so an unknown rectangle fails the comparison in the test instead
    // of passing for a tile.
    return {-1, -1};
}

}  // namespace

class FieldDrawingTest : public PlayRulesTest {
protected:
    // The sizes carry meaning: 300 by 180 is five by three border tiles of 60 pixels, 182 by 62
    // leaves a pixel of margin round three squares of 60, and the second ice at 56 is smaller than
    // its cell, so its offset shows which ice was drawn.
    FieldDrawingTest()
    {
        DeclareTexture("Match3Border", 300, 180);
        DeclareTexture("Match3GroundEmpty", 182, 62);
        DeclareTexture("Match3FirstIce", 60, 60);
        DeclareTexture("Match3SecondIce", 56, 56);
    }
};

TEST_F(FieldDrawingTest, BorderCornersFollowTheTableOfTheirFourCells)
{
    struct Row {
        bool ul, ur, ll, lr;
        std::vector<std::pair<int, int>> tiles;
    };
    // The sixteen rows cover each combination of the four cells that meet at a corner. Equal
    // cells, all present or all absent, need no border. Two cells that touch just diagonally need
    // two tiles, those of the two three-cell cases: 0110 gives (0, 1) from 0111 and (1, 0) from
    // 1110.
    const Row rows[] = {{0, 0, 0, 0, {}},         {0, 0, 0, 1, {{2, 2}}}, {0, 0, 1, 0, {{2, 4}}},
                        {0, 0, 1, 1, {{2, 3}}},   {0, 1, 0, 0, {{0, 2}}}, {0, 1, 0, 1, {{1, 2}}},
                        {0, 1, 1, 0, {{0, 1}, {1, 0}}}, {0, 1, 1, 1, {{0, 1}}}, {1, 0, 0, 0, {{0, 4}}},
                        {1, 0, 0, 1, {{0, 0}, {1, 1}}}, {1, 0, 1, 0, {{1, 4}}}, {1, 0, 1, 1, {{0, 0}}},
                        {1, 1, 0, 0, {{0, 3}}},   {1, 1, 0, 1, {{1, 1}}}, {1, 1, 1, 0, {{1, 0}}},
                        {1, 1, 1, 1, {}}};
    for (const Row& row : rows) {
        // Two is the most a corner can need. In these points x holds the tile's row and y its
        // column, the same order as the pairs in the table.
        IPoint tiles[2];
        const int count = FieldBorder::CornerTiles(row.ul, row.ur, row.ll, row.lr, tiles);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < count; ++i)
            got.push_back({tiles[i].x, tiles[i].y});
        EXPECT_EQ(got, row.tiles) << row.ul << row.ur << row.ll << row.lr;
    }
}

TEST_F(FieldDrawingTest, AOneCellFieldDrawsFourBorderCorners)
{
    auto field = StartMap({"0"});
    field->fieldShown = true;
    // Replaces the level's timer with one built from zeros and runs it once, so the border does
    // not have to wait for the appearance delay.
    field->appearTimer = std::make_shared<RandomTimer>(0.0f, true, 0.0f, 0.0f, 0.0f);
    field->appearTimer->Update(0.1f);
    RecordingDeviceScope scope;
    field->DrawBorder();
    // Each corner of a lone cell sees one present cell. At the top left corner it is the lower
    // right one, 0001 in the table, hence tile (2, 2); the bottom right corner sees it at the
    // upper left, 1000, hence (0, 4).
    std::vector<std::pair<int, int>> tiles;
    for (const auto& uv : DrawnUV(scope))
        tiles.push_back(TileOf(uv));
    // Corners by column, then row: (0,0) top left, (0,1) bottom left, ...
    EXPECT_THAT(tiles, ::testing::UnorderedElementsAre(std::pair(2, 2), std::pair(2, 4), std::pair(0, 2),
                                                       std::pair(0, 4)));
}

TEST_F(FieldDrawingTest, EmptyGroundSamplesTheThirdOfTheStripItsTypeChooses)
{
    auto field = StartMap({"0"});
    auto& piece = field->pieces[0][0];
    ASSERT_TRUE(piece);
    piece->SetGroundType(1);
    LoadCellPictures(nullptr);
    // Set after SetGroundType and LoadCellPictures, so whatever those calls choose cannot change
    // the expected part of the strip.
    piece->emptyGroundType = 2;
    piece->emptyGroundDecorationType = 0;
    RecordingDeviceScope scope;
    DrawCellContent(*piece, IPoint(100, 100), false, GroundEdges());
    const auto uv = DrawnUV(scope);
    ASSERT_FALSE(uv.empty());
    // Type 2 takes the middle square: the first starts after the one-pixel margin and ends at 61,
    // so this one runs from 61 to 121 of 182. Vertically it covers 1 to 61 of 62.
    EXPECT_NEAR(uv[0][0], 61.0f / 182.0f, 1e-5f);
    EXPECT_NEAR(uv[0][1], 121.0f / 182.0f, 1e-5f);
    EXPECT_NEAR(uv[0][2], 1.0f / 62.0f, 1e-5f);
    EXPECT_NEAR(uv[0][3], 61.0f / 62.0f, 1e-5f);
}

TEST_F(FieldDrawingTest, DoubleIceWithItsIceHiddenShowsTheSingleIce)
{
    auto field = StartMap({"0"});
    auto& piece = field->pieces[0][0];
    ASSERT_TRUE(piece);
    LoadCellPictures(nullptr);
    piece->ice = 2;
    auto drawnSides = [&] {
        RecordingDeviceScope scope;
        DrawCellContent(*piece, IPoint(0, 0), false, GroundEdges());
        std::vector<std::string> quads = scope.Calls({"DrawQuadAltUV("});
        // The ice is the last quad drawn. If nothing was drawn, an empty string makes the check
        // fail cleanly, where back() on an empty vector would be undefined.
        return quads.empty() ? std::string() : quads.back();
    };
    piece->hasAnimation = true;  // a chip without frames still shows its ice
    piece->showIce = true;
    const std::string doubleIce = drawnSides();
    piece->showIce = false;
    const std::string singleIce = drawnSides();
    // The second ice is 56 pixels wide and centred, the first 60.
    EXPECT_THAT(doubleIce, ::testing::HasSubstr("[2 2 0]"));
    // (60 - 56) / 2 = 2 is the offset of the second ice, so a quad starting at 0 is the first.
    // Hiding the ice of a double layer takes away one layer, not both.
    EXPECT_THAT(singleIce, ::testing::HasSubstr("[0 0 0]"));
}

TEST_F(FieldDrawingTest, AClickedLockSwingsItsChainForItsDurationThenShowsItsStaticPicture)
{
    // The static and main pictures differ in width so that a recorded quad tells them apart: drawn
    // at 0, the static one reaches x = 60 and the main one x = 40.
    DeclareTexture("TestLockStatic", 60, 60);
    DeclareTexture("TestLockMain", 40, 40);
    DeclareTexture("TestChainRing", 10, 20);
    XmlTestDocument description(R"(<root>
        <firstLockClickEffect staticTextureId="TestLockStatic" mainTextureId="TestLockMain" duration="1">
          <chainRing textureId="TestChainRing"><shift x="10" y="50"/><rotationPointShift x="5" y="18"/>
            <nextChainFixingPointShift x="5" y="2"/><angle><key time="0" value="0"/><key time="1" value="30"/></angle>
          </chainRing>
          <chainRing textureId="TestChainRing"><rotationPointShift x="5" y="18"/>
            <nextChainFixingPointShift x="5" y="2"/></chainRing>
        </firstLockClickEffect>
        <secondLockClickEffect staticTextureId="TestLockStatic" mainTextureId="TestLockMain"/></root>)");
    LoadLockPictures(description.Root());
    ASSERT_EQ(lockPictures[0].rings.size(), 2u);
    // Rings hang from one another in file order, so the second one follows the swing of the first.
    EXPECT_EQ(lockPictures[0].rings[1]->parent, lockPictures[0].rings[0]);
    // The second effect gives neither a duration nor rings; the duration falls back to 1 second
    // and the ring list stays empty.
    EXPECT_FLOAT_EQ(lockPictures[1].duration, 1.0f);
    EXPECT_TRUE(lockPictures[1].rings.empty());

    Lock lock(true);
    lock.Click();
    EXPECT_FLOAT_EQ(lock.clickTime, 0.0f);
    // Sets the time since the click directly instead of running the lock, and records into a fresh
    // scope, so each result holds the quads of one drawing.
    auto quads = [&](float time) {
        lock.clickTime = time;
        RecordingDeviceScope scope;
        lock.DrawAt(IPoint(0, 0));
        return scope.Calls({"DrawQuadAltUV("});
    };
    const auto swinging = quads(0.99f);
    ASSERT_EQ(swinging.size(), 3u);  // two rings, then the main picture
    EXPECT_THAT(swinging[2], ::testing::HasSubstr("[40 0 0]"));
    // The end is exclusive: at 0.99 of 1 second the chain still swings, at exactly 1.0 the single
    // static picture is back.
    const auto still = quads(1.0f);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_THAT(still[0], ::testing::HasSubstr("[60 0 0]"));
}

TEST_F(FieldDrawingTest, ChipsBornAboveTheTopRowComeOutFromBehindTheBoardsTopEdge)
{
    auto field = StartMap({"*0", "01"});
    Paint(*field, {"-0", "01"});
    field->fieldShown = true;
    ASSERT_TRUE(field->FallAndRefill());
    ASSERT_TRUE(Moving(*field, 0, 0)) << "the born chip falls in from above";
    RecordingDeviceScope scope;
    field->DrawMovingPieces(0);
    const auto clips = scope.Calls({"PushClipRect", "PopClipRect"});
    // One push and one pop: the clip has to be closed again, or it would also cut whatever is
    // drawn after the moving pieces.
    ASSERT_EQ(clips.size(), 2u);
    std::ostringstream board;
    // The clip rectangle is the whole board from its corner, two cells of 60 pixels each way.
    board << "[" << field->position.x << " " << field->position.y << " 120 120]";
    EXPECT_NE(clips[0].find(board.str()), std::string::npos) << clips[0];
    EXPECT_NE(clips[0].find("false, true, false, false"), std::string::npos) << clips[0] << ": the top edge only";
    // rfind with position 0 tests whether the text starts with the name, so this checks that the
    // pop comes second.
    EXPECT_EQ(clips[1].rfind("PopClipRect", 0), 0u);
}

TEST_F(FieldDrawingTest, AMotionsScaleGrowsOrHidesTheWholePieceAboutItsCellsCentre)
{
    auto field = StartMap({"0"});
    auto& piece = field->pieces[0][0];
    ASSERT_TRUE(piece);
    LoadCellPictures(nullptr);
    piece->ice = 1;
    piece->hasAnimation = true;  // a chip without frames still shows its ice
    // The ice quads with the scaling around them.
    auto drawnIce = [&] {
        RecordingDeviceScope scope;
        DrawCellContent(*piece, IPoint(0, 0), false, GroundEdges());
        return scope.Calls({"DrawQuadAltUV(", "ScaleUniform(", "Translate("});
    };
    // A lightning's target: hidden until it is struck.
    piece->MoveTo(BoardMove::Stay(FPoint(0.0f, 0.0f), 0.0f, 0.0f, 1.0f));
    piece->Update(0.1f);
    // The scale stays at 0 for the whole motion, so not even a quad of zero size is sent to the
    // device.
    EXPECT_TRUE(drawnIce().empty());
    // A new bonus chip grows in about the cell's centre: half its size halfway.
    piece->MoveTo(BoardMove::Stay(FPoint(0.0f, 0.0f), 0.0f, 1.0f, 0.7f));
    piece->Update(0.35f);
    // 0.35 of 0.7 seconds is halfway from 0 to 1, so the scale is 0.5. Moving to the centre (30,
    // 30) before scaling and back after it keeps that point fixed: the 60-pixel ice covers 15 to
    // 45 instead of shrinking towards the cell's corner.
    EXPECT_THAT(drawnIce(), ::testing::ElementsAre("Translate([30 30 0])", ::testing::StartsWith("ScaleUniform(0.5"),
                                                   "Translate([-30 -30 0])", ::testing::StartsWith("DrawQuadAltUV(")));
    // Once the motion is reset the piece is drawn without any transform calls at all.
    piece->ResetMotion();
    EXPECT_THAT(drawnIce(), ::testing::ElementsAre(::testing::StartsWith("DrawQuadAltUV([0 0 0]")));
}

TEST_F(FieldDrawingTest, AChipsPulseDipsSlightlyThenSwellsAtEvenSteps)
{
    auto field = StartMap({"0"});
    auto& piece = field->pieces[0][0];
    LoadCellPictures(nullptr);
    Match3FxTest::SheetSource sheets;
    piece->animation = Match3FxTest::MakeChip(sheets);
    piece->hasAnimation = true;
    // The turning points lie at thirds of the pulse: after the first the chip is slightly smaller
    // than its size, after the second clearly larger. Exactly one scaling call is expected for
    // each drawing.
    const std::pair<float, const char*> cases[] = {{1.0f / 3.0f, "ScaleUniform(0.97)"}, {2.0f / 3.0f, "ScaleUniform(1.2)"}};
    for (const auto& [progress, scale] : cases) {
        piece->SetPulse(progress, 1.0f);
        RecordingDeviceScope scope;
        DrawCellContent(*piece, IPoint(0, 0), false, GroundEdges());
        EXPECT_THAT(scope.Calls({"ScaleUniform("}), ::testing::ElementsAre(scale)) << progress;
    }
}

// Chips at rest are drawn together by their sheet, so that a board binds
// each sheet once instead of once per chip; a piece that may reach over its
// neighbours' cells (a chip in ice) keeps its place among them: the chips
// before it are drawn before it, those after it after.
TEST_F(FieldDrawingTest, ChipsAtRestAreDrawnTogetherBySheetAroundPiecesThatReachFurther)
{
    auto field = StartMap({"010", "101"});
    LoadCellPictures(nullptr);
    Match3FxTest::SheetSource sheets;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            auto& piece = field->pieces[std::size_t(x)][std::size_t(y)];
            ASSERT_TRUE(piece);
            // The colour picks the sheet, so the checkered map puts (0, 0), (1, 1) and (2, 0) on
            // one sheet and the other three cells on the second.
            piece->animation = Match3FxTest::MakeChip(sheets, field->cells[x][y].color == 0 ? "sheetA" : "sheetB");
            piece->hasAnimation = true;
        }
    // The chips by the centres they are drawn about, in drawing order.
    auto drawnCentres = [&] {
        RecordingDeviceScope scope;
        field->DrawIdlePieces(0);
        return scope.Calls({"Translate("});
    };
    auto centre = [&](int x, int y) {
        const IPoint c = field->position + field->CellPosition(x, y) + IPoint(CELL_SIZE / 2, CELL_SIZE / 2);
        return "Translate([" + std::to_string(c.x) + " " + std::to_string(c.y) + " 0])";
    };
    // Cells are visited column by column. The first chip opens its sheet's group and pulls (1, 1)
    // and (2, 0) forward into it; the second sheet's chips follow in their own visiting order.
    EXPECT_THAT(drawnCentres(),
                ::testing::ElementsAre(centre(0, 0), centre(1, 1), centre(2, 0), centre(0, 1), centre(1, 0), centre(2, 1)));
    // The iced chip in the middle of the top row touches all the other cells. The two chips
    // visited before it must be drawn before it and the three after it may not be pulled forward,
    // so the plain column order returns.
    field->pieces[1][0]->ice = 1;
    EXPECT_THAT(drawnCentres(),
                ::testing::ElementsAre(centre(0, 0), centre(0, 1), centre(1, 0), centre(1, 1), centre(2, 0), centre(2, 1)));
}

// A piece lets far chips at rest wait only while all it draws stays within
// its cell and the eight round it.
TEST_F(FieldDrawingTest, APieceStaysNearItsCellUnlessMovedGrownOrDrawnLargerThanItsNeighbours)
{
    auto field = StartMap({"0"});
    LoadCellPictures(nullptr);
    // Four cells wide is 240 pixels. Centred on a cell of 60 it sticks out 90 on each side, past
    // the neighbouring cell, whereas three cells would just fit.
    DeclareTexture("WideBox", 4 * CELL_SIZE, CELL_SIZE);
    Match3FxTest::SheetSource sheets;
    struct Case {
        const char* what;
        std::function<void(CellContent&)> change;
        bool near;
    };
    const Case cases[] = {
        {"a chip at rest", [](CellContent&) {}, true},
        {"a chip in ice", [](CellContent& piece) { piece.ice = 1; }, true},
        {"a chip moved off its cell", [](CellContent& piece) { piece.offset = IPoint(5, 0); }, false},
        {"a chip drawn four cells wide", [](CellContent& piece) { piece.animScale = 4.0f; }, false},
        {"a box wider than three cells",
         [](CellContent& piece) {
             piece.box = 1;
             piece.boxTexture = "WideBox";
         },
         false},
    };
    for (const Case& c : cases) {
        auto& piece = field->pieces[0][0];
        ASSERT_TRUE(piece);
        piece->animation = Match3FxTest::MakeChip(sheets);
        piece->hasAnimation = true;
        // The same piece serves all the cases, so what the previous change touched is put back
        // before the next one is applied.
        piece->ice = 0;
        piece->box = 0;
        piece->offset = IPoint(0, 0);
        piece->animScale = 1.0f;
        c.change(*piece);
        EXPECT_EQ(StaysNearItsCell(*piece), c.near) << c.what;
    }

    // A chip at rest after such a piece: drawn with an earlier chip of its
    // sheet when the piece is two cells away, after the piece when the piece
    // is its diagonal neighbour.
    auto threeChips = StartMap({"000"});
    // Plain pointers into the pieces of threeChips, which has to stay alive as long as they are
    // used.
    std::array<CellContent*, 3> chips{};
    for (int x = 0; x < 3; ++x) {
        chips[std::size_t(x)] = threeChips->pieces[std::size_t(x)][0].get();
        ASSERT_TRUE(chips[std::size_t(x)]);
        chips[std::size_t(x)]->animation = Match3FxTest::MakeChip(sheets);
        chips[std::size_t(x)]->hasAnimation = true;
    }
    chips[1]->ice = 1;
    const IPoint first(100, 100), last(100 + 4 * CELL_SIZE, 100);
    const auto centre = [](const IPoint& corner) {
        return "Translate([" + std::to_string(corner.x + CELL_SIZE / 2) + " " + std::to_string(corner.y + CELL_SIZE / 2) +
               " 0])";
    };
    // The last chip is at (340, 100). Ice at (220, 100) is two cells away and cannot overlap it,
    // so the last chip may join the first one's group ahead of the ice. Ice at (280, 160) is its
    // diagonal neighbour, so the last chip has to wait until the ice is drawn.
    for (const auto& [iced, together] : {std::pair<IPoint, bool>(last + IPoint(-2 * CELL_SIZE, 0), true),
                                         std::pair<IPoint, bool>(last + IPoint(-CELL_SIZE, CELL_SIZE), false)}) {
        BoardAtRestBatch batch;
        // The batch works from the corner passed with each piece, not from the piece's place on
        // its map, so three chips in a row can be laid out freely. The order of the Add calls is
        // the order that overlapping pieces must keep.
        batch.Add(*chips[0], first, GroundEdges());
        batch.Add(*chips[1], iced, GroundEdges());
        batch.Add(*chips[2], last, GroundEdges());
        RecordingDeviceScope scope;
        batch.Draw();
        EXPECT_THAT(scope.Calls({"Translate("}),
                    together ? ::testing::ElementsAre(centre(first), centre(last), centre(iced))
                             : ::testing::ElementsAre(centre(first), centre(iced), centre(last)))
            << (together ? "two cells away" : "a diagonal neighbour");
    }
}
