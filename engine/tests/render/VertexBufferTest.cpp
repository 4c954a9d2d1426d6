/*
 * Checks vertex buffers and render targets in two ways. Most tests swap the global device for a
 * recorder and inspect the calls, vertices and indices it was given, so nothing is drawn. The
 * batched drawing tests run on the device fixture instead and read pixels back after the frame has
 * ended. Quad setters fill the buffer's own arrays, and an upload or draw then passes them to the
 * device, with dirty flags deciding what still has to be sent.
 */
#include "fixtures/RenderTestSupport.h"

#include "core/math/Vector3.h"
#include "render/RecordingRenderDevice.h"
#include "render/Target.h"
#include "render/VertexBuffer.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

// Code that only drives the device runs on the recording device.
class WithRecordingDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is a member and dies with the fixture, so the old pointer is kept here for
        // TearDown to put back. Otherwise the global would point at a destroyed object.
        previous = Render::device;
        Render::device = &recorder;
    }
    void TearDown() override { Render::device = previous; }

    Render::RecordingRenderDevice recorder;
    Render::RenderDeviceInterface* previous = nullptr;
};

using VertexBuffers = WithRecordingDevice;

TEST_F(VertexBuffers, IndexedQuadsTakeFourVerticesAndSixIndicesEach)
{
    VertexBufferIndexed buffer;
    buffer.InitQuads(2);
    EXPECT_EQ(buffer.vertexCount, 8);
    EXPECT_EQ(buffer.indexCount, 12);
    EXPECT_EQ(recorder.Count("CreateVertexBuffer"), 1);
    EXPECT_EQ(recorder.calls.back(), "CreateIndexBuffer(ptr, 12)");
    buffer.Upload(5);  // all vertices still
    // The second quad repeats the pattern of the first with 4 added, the number of vertices before
    // it. Each quad's two triangles share the edge between its vertices 1 and 2.
    EXPECT_EQ(recorder.uploadedIndices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
    EXPECT_EQ(recorder.uploadedVertices.size(), 8u);
    EXPECT_FALSE(buffer.indicesDirty);
    buffer.Draw(0);
    EXPECT_EQ(recorder.calls.back(), "DrawIndexedVertexBuffer(ptr)");
}

TEST_F(VertexBuffers, PlainQuadsTakeSixVerticesAsTwoTriangles)
{
    VertexBuffer buffer;
    buffer.InitQuads(2);
    EXPECT_EQ(buffer.vertexCount, 12);
    // The arguments are left, top, width and height, so the right edge is 10 + 30 = 40 and the
    // bottom 20 + 40 = 60. Quad 1 starts at vertex 6, after the six of quad 0.
    buffer.SetQuadRect(1, 10, 20, 30, 40, Color::FromRGBA(1, 2, 3, 4));
    const Render::Vertex* q = &buffer.vertices[6];
    const float expected[6][4] = {{10, 20, 0, 0}, {40, 20, 1, 0}, {10, 60, 0, 1}, {10, 60, 0, 1}, {40, 20, 1, 0},
                                  {40, 60, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(q[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(q[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(q[i].u, expected[i][2]);
        EXPECT_FLOAT_EQ(q[i].v, expected[i][3]);
        // Alpha sits in the top byte, followed by red, green and blue: 4, 1, 2, 3.
        EXPECT_EQ(q[i].color, 0x04010203u);
    }
}

TEST_F(VertexBuffers, FadingSendsScaledAlphaAndKeepsTheStoredColours)
{
    VertexBufferIndexed buffer;
    buffer.InitQuads(1);
    buffer.SetQuadRect(0, 0, 0, 10, 10, Color::FromRGBA(10, 20, 30, 255));
    recorder.SetCurrentAlpha(128);
    buffer.DrawWithCurrentAlpha();
    ASSERT_EQ(recorder.uploadedVertices.size(), 4u);
    // A stored alpha of 255 at a current alpha of 128 is sent as 0x80, with the colour bytes
    // unchanged.
    EXPECT_EQ(recorder.uploadedVertices[0].color, 0x800A141Eu);
    EXPECT_EQ(buffer.vertices[0].color, 0xFF0A141Eu);
    // The device now holds faded colours that differ from the stored ones, so the buffer has to
    // stay dirty. If it were clean, the opaque draw below would skip its upload and show the faded
    // copy.
    EXPECT_TRUE(buffer.dirty);
    recorder.SetCurrentAlpha(255);
    buffer.DrawWithCurrentAlpha();
    EXPECT_EQ(recorder.uploadedVertices[0].color, 0xFF0A141Eu);
    EXPECT_FALSE(buffer.dirty);
    const int uploads = recorder.Count("UpdateVertexBuffer");
    buffer.DrawWithCurrentAlpha();  // clean and opaque: no upload
    EXPECT_EQ(recorder.Count("UpdateVertexBuffer"), uploads);
}

TEST_F(VertexBuffers, AQuadTurnedByNothingIsAxisAlignedAndAQuarterTurnSwapsItsSides)
{
    VertexBufferIndexed buffer;
    buffer.InitQuads(2);
    buffer.SetQuadRotated(0, 50, 50, 20, 10, 0.0f, Color(), 0, 1, 0, 1);
    const Render::Vertex* p = &buffer.vertices[0];
    // Compared exactly, without tolerance: at angle zero the corners of an edge must share the
    // very same coordinate.
    EXPECT_EQ(p[0].x, p[2].x);
    EXPECT_EQ(p[1].x, p[3].x);
    EXPECT_EQ(p[0].y, p[1].y);
    EXPECT_EQ(p[2].y, p[3].y);
    // The position is the centre: 50 - 20 / 2 = 40 on the left and 50 + 10 / 2 = 55 at the bottom.
    EXPECT_FLOAT_EQ(p[0].x, 40);
    EXPECT_FLOAT_EQ(p[3].y, 55);
    // The x factor of 2 doubles the width to 40 before the turn, which is why the first corner
    // starts 20 left of the centre.
    buffer.SetQuadRotatedScaled(1, 50, 50, 20, 10, 2.0f, 1.0f, static_cast<float>(M_PI / 2), Color(), 0, 1, 0, 1);
    const Render::Vertex* r = &buffer.vertices[4];
    // P1 (-20, -5) from the centre turns to (5, -20).
    EXPECT_NEAR(r[0].x, 55.0f, 1e-4f);
    EXPECT_NEAR(r[0].y, 30.0f, 1e-4f);
}

TEST_F(VertexBuffers, OwnIndicesAreKeptUntilAQuadSetterWritesItsOwn)
{
    VertexBufferIndexed buffer;
    buffer.Resize(8, 12);
    EXPECT_FALSE(buffer.quadIndices);
    buffer.SetIndex(0, 7);
    // Writes just the six indices of quad 1, at positions 6 to 11, as 4, 5, 6, 5, 7, 6. The
    // caller's index 0 survives.
    buffer.SetQuadRect(1, 0, 0, 1, 1, Color());
    EXPECT_EQ(buffer.indices[0], 7);
    EXPECT_EQ(buffer.indices[6], 4);
    EXPECT_EQ(buffer.indices[11], 6);
    EXPECT_TRUE(buffer.indicesDirty);
}

// A texture that maps coordinates into the left half of its surface.
class HalfTexture : public Render::Texture {
public:
    HalfTexture()
    {
        uvScaled = true;
        uScale = 0.5f;
    }
    void Load(const std::string&) override {}
};

TEST_F(VertexBuffers, OnlyThePlainRectangleFollowsTheBoundTexturesScale)
{
    HalfTexture texture;
    recorder.Bind(&texture, 0, 0);
    VertexBuffer plain;
    plain.InitQuads(1);
    plain.SetQuadRect(0, 0, 0, 10, 10, Color());
    // Vertex 5 is the bottom right corner, whose u of 1 is halved by the bound texture.
    EXPECT_FLOAT_EQ(plain.vertices[5].u, 0.5f);
    VertexBufferIndexed indexed;
    indexed.InitQuads(1);
    indexed.SetQuadRect(0, 0, 0, 10, 10, Color());
    EXPECT_FLOAT_EQ(indexed.vertices[3].u, 1.0f);
    // Unlike SetQuadRect on the same indexed buffer, this setter does apply the texture's scale.
    indexed.SetQuadRotatedFullUV(0, 5, 5, 10, 10, 0.0f, Color());
    EXPECT_FLOAT_EQ(indexed.vertices[3].u, 0.5f);
}

using Targets = WithRecordingDevice;

TEST_F(Targets, OnAPowerOfTwoDeviceTheSurfaceGrowsAndCoordinatesShrink)
{
    // Has to be set before the target is constructed, since the surface size is checked straight
    // after construction.
    recorder.needsPowerOfTwo = true;
    Render::Target target(300, 200);
    EXPECT_EQ(target.surfaceWidth, 512);
    EXPECT_EQ(target.surfaceHeight, 256);
    FRect uv(0, 1, 0, 1);
    target.ScaleUV(uv);
    // The used part of the surface: 300 / 512 across and 200 / 256 down. GetRect still reports the
    // requested size.
    EXPECT_FLOAT_EQ(uv.xEnd, 0.5859375f);
    EXPECT_FLOAT_EQ(uv.yEnd, 0.78125f);
    EXPECT_FLOAT_EQ(uv.xStart, 0.0f);
    EXPECT_EQ(target.GetRect(), IRect(0, 0, 300, 200));
}

TEST_F(Targets, DrawBindsAndDrawsTheRectangleAtThePosition)
{
    Render::Target target(64, 32);
    // Drops the calls made while constructing the target, so that the first recorded call belongs
    // to Draw.
    recorder.ClearCalls();
    target.Draw(FPoint(10, 20));
    EXPECT_EQ(recorder.calls.front(), "BindTarget(ptr, 0, 0)");
    // The superset check ignores order and extra calls. The checks on the first and last call pin
    // the bind to the start and the pop to the end.
    EXPECT_THAT(recorder.calls,
                ::testing::IsSupersetOf({"PushMatrix()", "Translate([10 20 0])",
                                         "DrawQuadAltUV([0 0 0], [64 0 0], [0 32 0], [64 32 0], 0xFFFFFFFF, "
                                         "0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 1, 0, 1)"}));
    EXPECT_EQ(recorder.calls.back(), "PopMatrix()");
    EXPECT_TRUE(target.bound);
}

using BatchedDrawing = RenderTest::DeviceTest;

TEST_F(BatchedDrawing, ABufferOfQuadsDrawsThemAllInOneCall)
{
    VertexBuffer buffer;
    buffer.InitQuads(2);
    buffer.SetQuadRect(0, 10, 10, 20, 20, Color::FromRGBA(255, 0, 0, 255));
    buffer.SetQuadRect(1, 50, 10, 20, 20, Color::FromRGBA(0, 255, 0, 255));
    buffer.Upload(0);
    VertexBuffer copy(buffer);
    // A copy needs a device buffer of its own, and it is drawn below without an explicit Upload.
    EXPECT_NE(copy.deviceBuffer, buffer.deviceBuffer);
    BeginFrame();
    UseColourOnly();
    copy.Draw(0);
    EndFrame();
    EXPECT_EQ(Pixel(15, 15), 0xFF0000u);
    // Close to the far corner of the second quad, which spans 50 to 70 across and 10 to 30 down.
    // The next check looks into the gap between the quads.
    EXPECT_EQ(Pixel(69, 29), 0x00FF00u);
    EXPECT_EQ(Pixel(40, 15), 0u);
}

TEST_F(BatchedDrawing, AStripNeverReadsPastItsVertices)
{
    VertexBuffer strip;
    strip.vertices = {{10, 10, 0, 0xFFFFFFFF, 0, 0}, {30, 10, 0, 0xFFFFFFFF, 1, 0}, {10, 30, 0, 0xFFFFFFFF, 0, 1},
                      {30, 30, 0, 0xFFFFFFFF, 1, 1}};
    // A strip of 50 triangles would need 52 vertices but there are 4, so the draw has to limit
    // itself to the two triangles they form.
    strip.primitiveCount = 50;
    BeginFrame();
    UseColourOnly();
    device->DrawTriangleStrip(&strip);
    EndFrame();
    EXPECT_EQ(Pixel(20, 20), 0xFFFFFFu);
}

}  // namespace
