// The distortion grid's indices, layout and vertex moves.
#include "render/Distortion.h"
#include "render/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a recording device behind the global Render::device for one test and puts the earlier
// pointer back afterwards. A Distortion takes no device argument, so the fixture must be in place
// before a grid is built: the constructor of the grid already uploads its indices. The old pointer
// is saved in the initialiser list, before the body overwrites it.
class DistortionTest : public ::testing::Test {
protected:
    DistortionTest() : previous(Render::device) { Render::device = &device; }
    ~DistortionTest() override { Render::device = previous; }

    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous;
};

TEST_F(DistortionTest, AThreeByTwoGridHasTwoCellsOfTwoTriangles)
{
    Distortion grid(3, 2, false);
    EXPECT_EQ(grid.vertexCount, 6);
    EXPECT_EQ(grid.indexCount, 12);
    // Vertices are numbered row by row, 0 1 2 then 3 4 5. A cell whose first vertex is i gives (i,
    // i+1, i+3) and (i+1, i+4, i+3), so its two triangles share the diagonal.
    const std::vector<std::uint16_t> expected{0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4};
    EXPECT_EQ(grid.indices, expected);
    EXPECT_EQ(device.uploadedIndices, expected) << "uploaded at construction";
    EXPECT_EQ(grid.vertices[4].color, 0xFFFFFFFFu);
}

TEST_F(DistortionTest, LayoutSpreadsPositionsAndCoordinatesOverTheRectangle)
{
    Distortion grid(3, 2, true);
    grid.SetRectUV(IRect(10, 20, 100, 50), 0.0f, 1.0f, 0.0f, 1.0f);
    const Render::Vertex& corner = grid.vertices[5];  // column 2, row 1
    EXPECT_FLOAT_EQ(corner.x, 110.0f);
    EXPECT_FLOAT_EQ(corner.y, 70.0f);
    EXPECT_FLOAT_EQ(corner.u, 1.0f);
    EXPECT_FLOAT_EQ(corner.v, 1.0f);
    EXPECT_FLOAT_EQ(grid.vertices[1].u, 0.5f);
}

TEST_F(DistortionTest, VertexMovesReadBackInTheirOwnMode)
{
    Distortion grid(3, 2, true);
    grid.SetRectUV(IRect(10, 20, 100, 50), 0.0f, 1.0f, 0.0f, 1.0f);
    // Mode 0 moves a vertex relative to its place in the layout: column 1 of 3 rests at 10 + 100 /
    // 2 = 60, and 5 more makes 65.
    grid.SetVertexPosition(1, 0, 5.0f, 0.0f, 0);
    EXPECT_FLOAT_EQ(grid.vertices[1].x, 65.0f);
    EXPECT_FLOAT_EQ(grid.vertices[1].y, 20.0f);
    for (int mode : {0, 1, 2}) {
        grid.SetVertexPosition(2, 1, 3.0f, -4.0f, mode);
        const FPoint back = grid.GetVertexPosition(2, 1, mode);
        EXPECT_FLOAT_EQ(back.x, 3.0f) << "mode " << mode;
        EXPECT_FLOAT_EQ(back.y, -4.0f) << "mode " << mode;
    }
    // The layout place of this vertex is (60, 70), so the expected y of 20 + 50 / 2 = 45 tells
    // mode 1 from mode 0.
    grid.SetVertexPosition(1, 1, 0.0f, 0.0f, 1);
    EXPECT_FLOAT_EQ(grid.vertices[4].x, 60.0f) << "mode 1 counts from the centre";
    EXPECT_FLOAT_EQ(grid.vertices[4].y, 45.0f);
}

TEST_F(DistortionTest, VerticesOutsideTheGridAreIgnored)
{
    Distortion grid(3, 2, false);
    grid.SetRectUV(IRect(0, 0, 30, 30), 0.0f, 1.0f, 0.0f, 1.0f);
    const std::vector<Render::Vertex> before = grid.vertices;
    // Column 3 of row 0 would be index 3, a real vertex of the next row, so the column itself has
    // to be checked and not just the index. The two calls below would land on index 6, one past
    // the end.
    grid.SetVertexPosition(3, 0, 1.0f, 1.0f, 2);
    grid.SetVertexColor(0, 2, 0xFF000000u);
    grid.SetVertexUV(3, 1, 0.5f, 0.5f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(grid.vertices[i].x, before[i].x);
        EXPECT_EQ(grid.vertices[i].color, before[i].color);
        EXPECT_EQ(grid.vertices[i].u, before[i].u);
    }
    const FPoint outside = grid.GetVertexPosition(3, 0, 0);
    EXPECT_EQ(outside.x, 0.0f);
    EXPECT_EQ(outside.y, 0.0f);
}

TEST_F(DistortionTest, ADynamicGridUploadsItsVerticesBeforeEveryFullAlphaDraw)
{
    Distortion grid(2, 2, true);
    grid.SetRectUV(IRect(0, 0, 10, 10), 0.0f, 1.0f, 0.0f, 1.0f);
    device.SetCurrentColor(Color());
    grid.Draw();
    grid.Draw();
    EXPECT_EQ(device.Count("UpdateVertexBuffer"), 3) << "two forced uploads and one for the changed layout";
    EXPECT_EQ(device.Count("DrawIndexedVertexBuffer"), 2);
}

}  // namespace
