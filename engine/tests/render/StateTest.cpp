/*
 * Tests the device's render states by what they do to pixels: alpha test, clipping, culling, write
 * mask, depth, fog, texture factor, texturing and lighting. A typical test sets a state inside a
 * frame, draws small shapes side by side, puts the state back and reads one pixel of each shape
 * after EndFrame. States persist from one draw to the next, so the order of setting, drawing and
 * resetting is part of what is tested. The last tests draw through mesh buffers, which carry the
 * normals that lighting needs.
 */
#include "fixtures/RenderTestSupport.h"

#include "render/Light.h"
#include "render/Material.h"
#include "render/MeshBuffer.h"
#include "render/gl/GlDevice.h"

#include <cmath>
#include <cstring>

using RenderTest::ColourNear;
using RenderTest::DeviceTest;

namespace {

class States : public DeviceTest {
protected:
    // One bit for each enabled clip plane, read from the GL device itself rather than from the
    // clip stack.
    std::uint32_t ClipPlanes() { return device->GetGlDevice()->GetRenderState(Render::Gl::RenderState::ClipPlaneEnable); }
};

TEST_F(States, TheAlphaTestPassesFromItsReferenceOn)
{
    BeginFrame();
    UseColourOnly();
    device->SetAlphaTest(128);
    EXPECT_EQ(device->GetAlphaTest(), 128);
    // The alpha of 0x7F is 127, one below the reference, and 0x80 is 128, equal to it, so the pair
    // brackets the limit exactly.
    DrawRect(0, 0, 10, 10, 0x7FFFFFFF);
    DrawRect(20, 0, 10, 10, 0x80FFFFFF);
    device->SetAlphaTest(0);
    // With a reference of 0 even the faintest alpha draws, which is why the check asks only for a
    // pixel that is not black.
    DrawRect(40, 0, 10, 10, 0x01FFFFFF);
    EndFrame();
    EXPECT_EQ(Pixel(5, 5), 0u);
    EXPECT_NE(Pixel(25, 5), 0u);
    EXPECT_NE(Pixel(45, 5), 0u);
}

TEST_F(States, ATriangleInATransparentCurrentColourIsSkippedUnlessItHasItsOwnColours)
{
    BeginFrame();
    UseColourOnly();
    // Only the alpha goes to 0; the white of the current colour stays, hence 0x00FFFFFF.
    device->SetCurrentAlpha(0);
    EXPECT_EQ(device->GetCurrentColorArgb(), 0x00FFFFFFu);
    device->DrawTriangle(0, 0, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0);
    device->DrawTriangleColored(40, 0, 60, 0, 40, 20, 0, 0, 0, 0, 0, 0, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00);
    EndFrame();
    EXPECT_EQ(Pixel(3, 3), 0u);
    EXPECT_EQ(Pixel(43, 3), 0x00FF00u);
}

TEST_F(States, NestedClipRectanglesUseEightPlanesAndPopInTurn)
{
    device->PushClipRect(IRect(0, 0, 100, 100), true, true, true, true);
    // A rectangle clipped on four sides takes four planes: the first uses bits 0 to 3, the nested
    // one adds bits 4 to 7.
    EXPECT_EQ(ClipPlanes(), 0x0Fu);
    device->PushClipRect(IRect(10, 10, 50, 50), true, true, true, true);
    EXPECT_EQ(ClipPlanes(), 0xFFu);
    device->PopClipRect();
    EXPECT_EQ(ClipPlanes(), 0x0Fu);
    device->PopClipRect();
    EXPECT_EQ(ClipPlanes(), 0u);
    // One pop more than there were pushes: on an empty stack it has to change nothing.
    device->PopClipRect();
    EXPECT_EQ(ClipPlanes(), 0u);
    // Only two sides clip here, and they take the two lowest planes: bits are handed out in turn,
    // not tied to particular sides.
    device->PushClipRect(IRect(0, 0, 100, 100), false, true, false, true);
    EXPECT_EQ(ClipPlanes(), 0x03u);
    device->PopClipRect();
}

TEST_F(States, AClipRectangleFollowsTheWorldMatrixAndKeepsTheInside)
{
    BeginFrame();
    UseColourOnly();
    device->SetCurrentColor(Color());
    device->PushMatrix();
    device->Translate(math::Vector3(10, 0, 0));
    // The rectangle is fixed by the world matrix at the push: columns 100 to 149 moved by 10 are
    // 110 to 159. Popping the matrix afterwards does not move it back.
    device->PushClipRect(IRect(100, 100, 50, 50), true, true, true, true);
    device->PopMatrix();
    FillRect(0, 0, 1024, 768);
    device->PopClipRect();
    // Lies outside the rectangle just popped, so it appears only if clipping has really ended.
    DrawRect(300, 300, 10, 10, 0xFF00FF00);
    EndFrame();
    EXPECT_EQ(Pixel(110, 100), 0xFFFFFFu);
    EXPECT_EQ(Pixel(159, 149), 0xFFFFFFu);
    EXPECT_EQ(Pixel(109, 120), 0u);
    EXPECT_EQ(Pixel(160, 120), 0u);
    EXPECT_EQ(Pixel(120, 150), 0u);
    EXPECT_EQ(Pixel(120, 99), 0u);
    EXPECT_EQ(Pixel(305, 305), 0x00FF00u);
}

TEST_F(States, CullingDropsTrianglesThatRunClockwiseOnTheScreen)
{
    BeginFrame();
    UseColourOnly();
    device->SetCulling(true);
    const std::uint32_t white = 0xFFFFFFFF;
    // Bottom-left, bottom-right, top-left runs counter-clockwise (kept) ...
    device->DrawTriangleColored(0, 0, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0, white, white, white);
    // ... and bottom-left, top-left, bottom-right clockwise (dropped).
    device->DrawTriangleColored(40, 0, 40, 20, 60, 0, 0, 0, 0, 0, 0, 0, white, white, white);
    DrawRect(80, 0, 20, 20, white);  // quads in the device's corner order survive
    device->SetCulling(false);
    EndFrame();
    EXPECT_EQ(Pixel(3, 3), 0xFFFFFFu);
    EXPECT_EQ(Pixel(43, 3), 0u);
    EXPECT_EQ(Pixel(85, 15), 0xFFFFFFu);
    EXPECT_EQ(Pixel(95, 5), 0xFFFFFFu);
}

TEST_F(States, TheColourWriteMaskAndTheDepthTestHoldBackWrites)
{
    BeginFrame();
    UseColourOnly();
    // Red and alpha alone may be written, so the white square leaves 0xFF0000.
    device->SetColorWriteMask(true, false, false, true);
    DrawRect(0, 0, 10, 10, 0xFFFFFFFF);
    device->SetColorWriteMask(true, true, true, true);
    // Cleared before the test is switched on, so that the quads are compared with each other and
    // not with depths left from before.
    device->ClearDepth();
    device->SetDepthTest(true);
    const math::Vector3 nearCorners[4] = {{20, 0, -10}, {30, 0, -10}, {20, 10, -10}, {30, 10, -10}};
    const math::Vector3 farCorners[4] = {{20, 0, 10}, {30, 0, 10}, {20, 10, 10}, {30, 10, 10}};
    device->DrawQuadAltUV(&nearCorners[0], &nearCorners[1], &nearCorners[2], &nearCorners[3], 0xFFFF0000, 0xFFFF0000,
                          0xFFFF0000, 0xFFFF0000, 0, 1, 0, 1);
    // Drawn second over the same pixels, the blue quad would win without the depth test. Under the
    // screen projection z = 10 counts as farther than z = -10, so red stays.
    device->DrawQuadAltUV(&farCorners[0], &farCorners[1], &farCorners[2], &farCorners[3], 0xFF0000FF, 0xFF0000FF,
                          0xFF0000FF, 0xFF0000FF, 0, 1, 0, 1);
    device->SetDepthTest(false);
    EndFrame();
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(25, 5), 0xFF0000u);
}

TEST_F(States, PerPixelLinearFogBlendsTowardsTheFogColour)
{
    BeginFrame();
    UseColourOnly();
    // Depth 0.5 (z = 0 between -1000 and 1000), fog from 0 to 1: half fog.
    device->SetFog(0.0f, 1.0f, 1.0f, Render::kFogLinear, 0, Color::FromRGBA(0, 255, 0, 0));
    device->SetFogEnabled(true);
    EXPECT_TRUE(device->IsFogEnabled());
    // Half red and half green fog is 0x808000; the tolerance of 2 allows for rounding 127.5.
    DrawRect(0, 0, 10, 10, 0xFFFF0000);
    device->SetFogEnabled(false);
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(5, 5), 0x808000, 2));
}

// Under a perspective projection per-pixel fog goes by the distance from the
// eye. White squares 30 units in front of the eye, fog colour black.
TEST_F(States, PerPixelFogUnderAPerspectiveProjectionFollowsTheEyeDistance)
{
    struct Case {
        int kind;
        float start, end, density;
        float visible;  // the fog factor at distance 30
    } cases[] = {
        {Render::kFogLinear, 10.0f, 50.0f, 0.0f, (50.0f - 30.0f) / (50.0f - 10.0f)},
        {Render::kFogExp, 0.0f, 1.0f, 0.02f, std::exp(-30.0f * 0.02f)},
        {Render::kFogExp2, 0.0f, 1.0f, 0.02f, std::exp(-(30.0f * 0.02f) * (30.0f * 0.02f))},
        {Render::kFogLinear, 40.0f, 80.0f, 0.0f, 1.0f},  // nearer than the start: no fog
    };
    for (const Case& c : cases) {
        BeginFrame();
        UseColourOnly();
        device->SetMatrixMode(Render::kMatrixProjection);
        // Replaces the frame's screen projection. At distance 30 the view reaches 30 units to each
        // side and 22.5 up and down, so a square of 10 units each way covers the centre but not
        // pixel (20, 20).
        device->SetFrustumProjection(-1.0f, 1.0f, -0.75f, 0.75f, 1.0f, 100.0f);
        device->SetMatrixMode(Render::kMatrixWorld);
        // An identity world matrix makes z = -30 a distance of 30 in front of the eye.
        device->LoadIdentity();
        device->SetFog(c.start, c.end, c.density, c.kind, 0, Color::FromRGBA(0, 0, 0, 255));
        device->SetFogEnabled(true);
        const math::Vector3 corners[4] = {{-10, -10, -30}, {10, -10, -30}, {-10, 10, -30}, {10, 10, -30}};
        device->DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], 0xFFFFFFFF, 0xFFFFFFFF,
                              0xFFFFFFFF, 0xFFFFFFFF, 0, 1, 0, 1);
        device->SetFogEnabled(false);
        EndFrame();
        // White fogged by black is a plain grey: a factor of 0.5 gives 127.5, rounded to 128, and
        // the multiplication repeats it in the three channels as 0x808080.
        const int grey = static_cast<int>(std::lround(255.0f * c.visible));
        const std::uint32_t expected = std::uint32_t(grey) * 0x010101u;
        EXPECT_TRUE(ColourNear(Pixel(512, 384), expected, 3)) << "fog kind " << c.kind << " from " << c.start;
        EXPECT_EQ(Pixel(20, 20), 0u) << "outside the square";
    }
}

TEST_F(States, TheTextureFactorCarriesTheCurrentColour)
{
    BeginFrame();
    UseColourOnly();
    device->SetCurrentColor(Color::FromRGBA(255, 0, 0, 255));
    // The current colour must be set first, since this call hands it to the texture factor. The
    // square's own colour is white, so red can only come from there.
    device->ApplyTextureFactor();
    DrawRect(0, 0, 10, 10, 0xFFFFFFFF);
    EndFrame();
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
}

TEST_F(States, TexturingOffDrawsTheColourAndOnBindsTheTextureAgain)
{
    auto texture = RenderTest::SolidTexture(2, 2, 0xFF00FF00);
    texture->Upload(true);
    BeginFrame();
    texture->Bind(0, 0);
    device->SetTexturing(false);
    EXPECT_EQ(device->GetBoundTexture(), nullptr);
    // Red times the green texture would be black, so a red pixel shows that no texture was
    // applied.
    DrawRect(0, 0, 10, 10, 0xFFFF0000);
    // No new Bind is made: the device itself must remember which texture was bound before
    // texturing went off.
    device->SetTexturing(true);
    EXPECT_EQ(device->GetBoundTexture(), texture.get());
    DrawRect(20, 0, 10, 10, 0xFFFFFFFF);
    EndFrame();
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(25, 5), 0x00FF00u);
    texture->Release();
}

TEST_F(States, ReservedOperationsChangeNothing)
{
    // Set beforehand, so that a reserved call which reset the blend mode would be noticed.
    device->SetBlendMode(Render::kBlendAdd);
    device->Reserved11(1, 2, 3);
    device->Reserved12(-1, 0, 7);
    device->Reserved13();
    device->Reserved14();
    device->Reserved20(1, 2, 3, 4, 5, 6);
    device->Reserved33(9);
    device->Reserved115();
    device->Reserved116();
    device->Reserved159();
    device->Reserved160();
    device->Reserved162();
    device->Reserved163(4);
    device->Reserved164(1, 1, 1);
    EXPECT_EQ(device->GetBlendMode(), Render::kBlendAdd);
    EXPECT_EQ(device->GetMatrixMode(), Render::kMatrixWorld);
    EXPECT_EQ(device->GetViewport(), IRect(0, 0, 1024, 768));
}

// A mesh vertex of kind 0: position, normal, one coordinate pair.
struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v;
};

class Meshes : public DeviceTest {
protected:
    // A triangle of kind-0 vertices facing the given z direction.
    void DrawTriangle(float x, float normalZ)
    {
        auto vertices = device->CreateMeshVertexBuffer(0, 3, sizeof(MeshVertex));
        auto indices = device->CreateMeshIndexBuffer(false, 3);
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on to its pixel checks.
        ASSERT_TRUE(vertices && indices);
        const MeshVertex data[3] = {{x, 0, 0, 0, 0, normalZ, 0, 0},
                                    {x + 20, 0, 0, 0, 0, normalZ, 0, 0},
                                    {x, 20, 0, 0, 0, normalZ, 0, 0}};
        // The data is written between Lock and Unlock, and both buffers are unlocked before the
        // draw call uses them.
        std::memcpy(vertices->Lock(), data, sizeof data);
        vertices->Unlock();
        const std::uint16_t order[3] = {0, 1, 2};
        std::memcpy(indices->Lock(), order, sizeof order);
        indices->Unlock();
        device->DrawIndexedMeshBuffer(Render::kTriangleList, vertices, indices);
    }
};

TEST_F(Meshes, ADirectionalLightLightsTheFacesTurnedToItUntilTheNextScene)
{
    BeginFrame();
    UseColourOnly();
    device->SetLighting(true);
    EXPECT_TRUE(device->IsLightingEnabled());
    auto light = std::make_shared<SceneGraph::Light>(SceneGraph::Light::Directional);
    // The light travels towards negative z, so a normal of +1 faces it and gets the full material
    // colour, (1, 0.5, 0) or 0xFF8000. A normal of -1 gets nothing and is black.
    light->direction = math::Vector3(0, 0, -1);
    light->diffuse = {1, 1, 1, 1};
    device->SetLight(light);
    auto material = std::make_shared<SceneGraph::Material>();
    material->SetDiffuse({1, 0.5f, 0, 1});
    device->SetMaterial(material);
    DrawTriangle(0, 1);    // faces the light
    DrawTriangle(40, -1);  // faces away
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(3, 3), 0xFF8000, 2));
    EXPECT_EQ(Pixel(43, 3), 0u);
    BeginFrame();  // the light is off again
    // No SetLight in this frame: black is expected where the same triangle was orange before, so a
    // light has to be set again for every scene.
    DrawTriangle(0, 1);
    EndFrame();
    EXPECT_EQ(Pixel(3, 3), 0u);
}

TEST_F(Meshes, ABufferOfAnUnknownKindIsNotMade)
{
    EXPECT_EQ(device->CreateMeshVertexBuffer(3, 3, 32), nullptr);
    // An index buffer without any indices is refused in the same way, with a null result.
    EXPECT_EQ(device->CreateMeshIndexBuffer(true, 0), nullptr);
}

}  // namespace
