/*
 * Drives the GL render layer through a device on a 64 x 48 window and checks what it accepts, what
 * it draws and how many GL draws that takes. The base fixture opens window, adapter and device in
 * that order, and its teardown compares the GL error count, so errors counted during a test fail
 * it too. Pixels are judged by copying the back buffer into a system memory surface. In the
 * batching fixtures a quad given to DrawPrimitiveUP may wait until a state change, a texture
 * update, a read or the end of the scene sends it to GL; GetDrawCallCount shows when that
 * happened.
 */
#include "platform/NativeWindow.h"
#include "render/gl/FixedFunction.h"
#include "render/gl/GlAdapter.h"
#include "render/gl/GlCheck.h"
#include "render/gl/SurfaceCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Render::Gl;

namespace {

// Member order matters here: C++ destroys members in reverse, so the device goes before the
// adapter and the window it was made from.
class GlLayer : public ::testing::Test {
protected:
    void SetUp() override { Open(true); }
    // Runs from SetUp, and again from a test that wants a device without S3TC. The second run
    // keeps the window, but drops the old device before the adapter is opened again.
    void Open(bool s3tc)
    {
        device.reset();
        std::string error;
        if (!window)
            window = Platform::NativeWindow::Create("layer test", 64, 48, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(adapter.Open(*window, error)) << error;
        adapter.SetUseS3tc(s3tc);
        PresentParameters params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 48;
        ASSERT_EQ(adapter.CreateDevice(params, device), Err::Ok);
        // Counted once the device exists, so errors raised while opening are not charged to the
        // test.
        errorsBefore = GetGlErrorCount();
    }
    void TearDown() override
    {
        // The device goes before the comparison, so GL errors raised while it is destroyed count
        // as well. A test that has already reset it loses nothing, since resetting an empty
        // unique_ptr does nothing.
        device.reset();
        EXPECT_EQ(GetGlErrorCount(), errorsBefore);
    }

    std::unique_ptr<Platform::NativeWindow> window;
    Adapter adapter;
    std::unique_ptr<Device> device;
    unsigned errorsBefore = 0;
};

// Narrows operations and arguments to the byte fields of the key. Fields it doesn't take, such as
// coordSet or projected, keep the defaults of StageKey until the caller sets them.
StageKey Stage(TextureOp colour, std::uint32_t c1, std::uint32_t c2, TextureOp alpha, std::uint32_t a1,
               std::uint32_t a2, TextureKind kind)
{
    StageKey s;
    s.colorOp = static_cast<std::uint8_t>(colour);
    s.colorArg1 = static_cast<std::uint8_t>(c1);
    s.colorArg2 = static_cast<std::uint8_t>(c2);
    s.alphaOp = static_cast<std::uint8_t>(alpha);
    s.alphaArg1 = static_cast<std::uint8_t>(a1);
    s.alphaArg2 = static_cast<std::uint8_t>(a2);
    s.texture = kind;
    return s;
}

// Collects 24 different keys: the plain one, three stages, 3 lit, 1 blended, 6 with fog, 8 with an
// alpha test, 1 clipped, 2 projected and 1 without stages. Most start as a copy of the plain key
// with one feature changed, so a failing index points to that feature.
TEST_F(GlLayer, EveryKindOfFixedFunctionStateBuildsAProgram)
{
    std::vector<PipelineKey> keys;
    PipelineKey plain;
    plain.fvf = 0x142;
    plain.stageCount = 1;
    plain.stages[0] = Stage(TextureOp::Modulate, Arg::Texture, Arg::Current, TextureOp::SelectArg1, Arg::Texture,
                            Arg::Current, TextureKind::Plain);
    keys.push_back(plain);
    PipelineKey stages = plain;
    stages.fvf = 0x342;
    stages.stageCount = 3;
    // Stages 1 and 2 read coordinate sets 1 and 2, which is why this key has a vertex format of
    // its own instead of the plain one.
    stages.stages[1] = Stage(TextureOp::BlendTextureAlpha, Arg::Texture, Arg::Current, TextureOp::Disable, 0, 0,
                             TextureKind::Plain);
    stages.stages[1].coordSet = 1;
    stages.stages[2] = Stage(TextureOp::Subtract, Arg::TFactor | Arg::Complement, Arg::Texture | Arg::AlphaReplicate,
                             TextureOp::BlendDiffuseAlpha, Arg::Diffuse, Arg::Texture, TextureKind::Volume);
    stages.stages[2].coordSet = 2;
    keys.push_back(stages);
    // The light type under test sits in slot 0 and a spot light in slot 3, with slots 1 and 2 left
    // alone, so the shader has to cope with a gap between lights.
    for (int light = 1; light <= 3; ++light) {
        PipelineKey lit = plain;
        lit.fvf = 0x112;
        lit.lighting = 1;
        lit.lightTypes[0] = static_cast<std::uint8_t>(light);
        lit.lightTypes[3] = static_cast<std::uint8_t>(LightType::Spot);
        keys.push_back(lit);
    }
    PipelineKey blended = plain;
    blended.fvf = 0x111C;
    blended.blendMatrices = 4;
    blended.indexedBlend = 1;
    blended.lighting = 1;
    blended.lightTypes[0] = static_cast<std::uint8_t>(LightType::Point);
    keys.push_back(blended);
    for (int fog = 1; fog <= 3; ++fog) {
        // The same mode goes once into the table field and once into the vertex field, in separate
        // keys, so neither path can hide a failure of the other.
        PipelineKey table = plain, vertex = plain;
        table.fogTableMode = static_cast<std::uint8_t>(fog);
        vertex.fogVertexMode = static_cast<std::uint8_t>(fog);
        keys.push_back(table);
        keys.push_back(vertex);
    }
    for (int func = 1; func <= 8; ++func) {
        PipelineKey tested = plain;
        tested.alphaFunc = static_cast<std::uint8_t>(func);
        keys.push_back(tested);
    }
    PipelineKey clipped = plain;
    clipped.clipPlaneMask = 0xFF;
    keys.push_back(clipped);
    PipelineKey projected = plain;
    projected.stages[0].texture = TextureKind::Cube;
    projected.stages[0].cameraSpaceCoords = 1;
    projected.stages[0].transformCount = 4;
    projected.stages[0].projected = 1;
    keys.push_back(projected);
    // push_back stored a copy, so changing the kind now gives a second key: the same projected
    // stage with a plain texture instead of a cube.
    projected.stages[0].texture = TextureKind::Plain;
    keys.push_back(projected);
    PipelineKey none;
    none.fvf = 0x002;
    keys.push_back(none);

    ProgramCache cache;
    // The shader sources in the message are built only when the expectation fails, because gtest
    // evaluates the streamed part on failure alone.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_NE(cache.Get(keys[i]), nullptr) << "key " << i << "\n" << BuildVertexShader(keys[i]) << "\n"
                                               << BuildFragmentShader(keys[i]);
    // One program per key. The count would fall short if two keys compared equal, so a key added
    // above must differ from the others.
    EXPECT_EQ(cache.Size(), keys.size());
}

// Follows one compressed block through a device opened without S3TC: the stored bytes must come
// back unchanged, while copying to another format and sampling must both give the decoded red.
TEST_F(GlLayer, BlockTexturesWithoutS3tcKeepTheirBlocksAndDrawDecoded)
{
    Open(false);
    Texture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::Dxt1, Pool::Managed, texture), Err::Ok);
    // Both end colours are 0xF800, low byte first, which is pure red in 5:6:5. The index bytes are
    // zero, so the 16 pixels take the first colour.
    const std::uint8_t block[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};  // all red
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, 0), Err::Ok);
    std::memcpy(locked.bits, block, 8);
    texture->UnlockRect(0);
    // A 4 x 4 DXT1 level is a single block of 8 bytes, so this buffer holds the whole level.
    std::uint8_t stored[8];
    texture->ReadLevel(0, stored);
    EXPECT_EQ(std::memcmp(stored, block, 8), 0);
    // Copying it into a plain texture decodes it.
    Texture* plain = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, plain), Err::Ok);
    ASSERT_EQ(LoadSurfaceFromSurface(plain->GetSurfaceLevel(0), texture->GetSurfaceLevel(0)), Err::Ok);
    std::uint32_t pixels[16];
    plain->ReadLevel(0, reinterpret_cast<std::uint8_t*>(pixels));
    // Pixels 0 and 15 are opposite corners of the block, so a decode that stops after the first
    // row is noticed.
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[15], 0xFFFF0000u);
    // And it samples decoded.
    device->SetRenderState(RenderState::Lighting, 0);
    // Without depth test or culling, neither the depth buffer nor the winding of the strip can
    // remove the quad. Its corners run from -1 to 1, so it covers the target.
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(Cull::None));
    device->SetTexture(0, texture);
    struct V {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    } quad[4] = {{-1, -1, 0, 0xFFFFFFFF, 0, 0}, {1, -1, 0, 0xFFFFFFFF, 1, 0}, {-1, 1, 0, 0xFFFFFFFF, 0, 1},
                 {1, 1, 0, 0xFFFFFFFF, 1, 1}};
    device->SetFVF(0x142);
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(V)), Err::Ok);
    device->EndScene();
    Surface* back = nullptr;
    device->GetBackBuffer(back);
    Surface* copy = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 48, back->GetDesc().format, Pool::SystemMem, copy), Err::Ok);
    ASSERT_EQ(device->GetRenderTargetData(back, copy), Err::Ok);
    std::uint32_t middle;
    // Row 24, column 32: (24 * 64 + 32) * 4 = 6272 bytes into the copy, taking rows of 64
    // four-byte pixels without padding.
    std::memcpy(&middle, copy->Memory().data() + (24 * 64 + 32) * 4, 4);
    // The top byte is masked off, since the copy has the back buffer's format and only the colour
    // matters here.
    EXPECT_EQ(middle & 0xFFFFFF, 0xFF0000u);
    copy->Release();
    plain->Release();
    texture->Release();
}

TEST_F(GlLayer, DrawingOutsideASceneIsRefused)
{
    // Six floats are the 24 bytes of one vertex, while a triangle needs three. The array is enough
    // only because the draw must be refused before the vertices are read.
    const float vertex[6] = {0, 0, 0, 0, 0, 0};
    device->SetFVF(0x142);
    EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, vertex, 24), Err::InvalidCall);
    EXPECT_EQ(device->EndScene(), Err::InvalidCall);
    EXPECT_EQ(device->BeginScene(), Err::Ok);
    // Scenes don't nest: a second BeginScene is refused while the first is open. The test ends
    // with that scene open, so TearDown also covers destroying a device in the middle of a scene.
    EXPECT_EQ(device->BeginScene(), Err::InvalidCall);
}

// Releasing the device first must leave the texture and the buffer as objects that can still be
// called: they refuse locks with InvalidCall and are then released by their holder.
TEST_F(GlLayer, ObjectsOutliveTheirDeviceSafely)
{
    Texture* texture = nullptr;
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Err::Ok);
    ASSERT_EQ(device->CreateVertexBuffer(96, 0, 0x142, Pool::Managed, buffer), Err::Ok);
    device.reset();
    EXPECT_FALSE(texture->IsAlive());
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, locked, 0), Err::InvalidCall);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), Err::InvalidCall);
    texture->Release();
    buffer->Release();
}

TEST_F(GlLayer, ReleasingTheTextureOfTheRenderTargetLeavesNoTargetBehind)
{
    Texture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, texture),
              Err::Ok);
    // The surface belongs to the texture, so this pointer must not be used once the texture is
    // released below.
    Surface* level = texture->GetSurfaceLevel(0);
    ASSERT_EQ(device->SetRenderTarget(0, level), Err::Ok);
    ASSERT_EQ(device->GetRenderTarget(0), level);
    texture->Release();
    // Being the render target does not keep the texture alive. The device has to forget the
    // surface when it goes, and must still accept another target afterwards.
    EXPECT_EQ(device->GetRenderTarget(0), nullptr) << "the device still points at the freed surface";
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(backBuffer), Err::Ok);
    EXPECT_EQ(device->SetRenderTarget(0, backBuffer), Err::Ok);
}

TEST_F(GlLayer, ViewportsMustFitTheRenderTarget)
{
    Viewport viewport;
    viewport.width = 64;
    viewport.height = 48;
    EXPECT_EQ(device->SetViewport(viewport), Err::Ok);
    // Moved by one pixel, the viewport ends at 1 + 64 = 65, beyond the 64 columns of the target.
    // It must be refused, not clipped.
    viewport.x = 1;
    EXPECT_EQ(device->SetViewport(viewport), Err::InvalidCall);
}

}  // namespace

// Quads from memory and the pixels they leave, for the gathering of draws.
class GlBatching : public GlLayer {
protected:
    // The layout that vertex format 0x142 is used with here: 12 bytes of position, 4 of colour and
    // 8 of texture coordinates. sizeof(V), 24, is passed as the stride.
    struct V {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    };

    void SetUp() override
    {
        GlLayer::SetUp();
        device->SetRenderState(RenderState::Lighting, 0);
        device->SetRenderState(RenderState::ZEnable, 0);
        device->SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(Cull::None));
        device->SetFVF(0x142);
        // A new back buffer holds whatever GL leaves in it: start from black.
        device->Clear(Clear::Target, 0xFF000000, 1.0f, 0);
    }
    // A plain texture of one colour (0xAARRGGBB).
    Texture* Plain(std::uint32_t colour)
    {
        Texture* texture = nullptr;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // work only in functions returning void.
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Err::Ok);
        Fill(texture, colour);
        return texture;
    }
    // Writes the four texels as one run of 16 bytes, which relies on the rows of the 2 x 2 level
    // lying 8 bytes apart. Locking a texture that waiting quads use makes the device draw them
    // first.
    static void Fill(Texture* texture, std::uint32_t colour)
    {
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, locked, 0), Err::Ok);
        for (int i = 0; i < 4; ++i)
            std::memcpy(static_cast<std::uint8_t*>(locked.bits) + 4 * i, &colour, 4);
        texture->UnlockRect(0);
    }
    // The strip of a quad over the pixel columns [left, left + 8) of the
    // 64 x 48 back buffer, whole height (clip space).
    void DrawColumn(int left)
    {
        // One pixel is 2 / 64 = 1 / 32 wide in clip space. For left = 8 the edges are 8 / 32 - 1 =
        // -0.75 and 16 / 32 - 1 = -0.5.
        const float x0 = left / 32.0f - 1.0f, x1 = (left + 8) / 32.0f - 1.0f;
        const V quad[4] = {{x0, -1, 0, 0xFFFFFFFF, 0, 0}, {x1, -1, 0, 0xFFFFFFFF, 1, 0},
                           {x0, 1, 0, 0xFFFFFFFF, 0, 1},  {x1, 1, 0, 0xFFFFFFFF, 1, 1}};
        EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(V)), Err::Ok);
    }
    // The back buffer's pixels (0x00RRGGBB), top row first.
    std::vector<std::uint32_t> Pixels()
    {
        Surface* back = nullptr;
        device->GetBackBuffer(back);
        Surface* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(64, 48, back->GetDesc().format, Pool::SystemMem, copy), Err::Ok);
        // Reading back also draws the quads that still wait, so a test takes its draw counts
        // before it asks for pixels.
        EXPECT_EQ(device->GetRenderTargetData(back, copy), Err::Ok);
        std::vector<std::uint32_t> pixels(64 * 48);
        std::memcpy(pixels.data(), copy->Memory().data(), pixels.size() * 4);
        copy->Release();
        for (std::uint32_t& pixel : pixels)
            pixel &= 0xFFFFFF;
        return pixels;
    }
    // The back buffer's pixel in the middle row.
    std::uint32_t PixelAt(int x) { return Pixels()[24 * 64 + x]; }
};

// Two red columns must wait together, the switch to green must send them as the first GL draw, and
// EndScene must send the two green columns as the second.
TEST_F(GlBatching, QuadsOfTheSameStatesGoToGlAsOneDrawAndAChangeSplitsThem)
{
    Texture* red = Plain(0xFFFF0000);
    Texture* green = Plain(0xFF00FF00);
    device->SetTexture(0, red);
    device->BeginScene();
    const std::uint64_t before = device->GetDrawCallCount();
    DrawColumn(0);
    // Setting what is already set changes nothing.
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetTexture(0, red);
    math::Matrix4 identity;
    identity.SetIdentity();
    device->SetTransform(TransformState::View, identity);
    DrawColumn(8);
    EXPECT_EQ(device->GetDrawCallCount(), before) << "the quads wait";
    device->SetTexture(0, green);
    EXPECT_EQ(device->GetDrawCallCount(), before + 1) << "a change draws the waiting quads first";
    DrawColumn(16);
    DrawColumn(24);
    device->EndScene();
    EXPECT_EQ(device->GetDrawCallCount(), before + 2);
    // The probes are the middles of the four columns, 4 pixels in from each left edge. Column 36
    // lies beyond the last quad, which ends at 32, and keeps the black of the clear.
    EXPECT_EQ(PixelAt(4), 0xFF0000u);
    EXPECT_EQ(PixelAt(12), 0xFF0000u);
    EXPECT_EQ(PixelAt(20), 0x00FF00u);
    EXPECT_EQ(PixelAt(28), 0x00FF00u);
    EXPECT_EQ(PixelAt(36), 0x000000u);
    green->Release();
    red->Release();
}

TEST_F(GlBatching, WaitingQuadsKeepTheirOrderAndTheTexturesTheyWereDrawnWith)
{
    Texture* texture = Plain(0xFFFF0000);
    device->SetTexture(0, texture);
    device->BeginScene();
    DrawColumn(0);
    DrawColumn(8);
    // Updating the texture draws what waits with the old picture.
    Fill(texture, 0xFF0000FF);
    // The second column is now covered twice, red before the update and blue after it. Blue shows
    // only if the red quads were drawn first, with the old texels.
    DrawColumn(8);  // over the second column, later: it wins
    DrawColumn(16);
    // A read in the scene sees everything drawn so far.
    EXPECT_EQ(PixelAt(4), 0xFF0000u);
    EXPECT_EQ(PixelAt(12), 0x0000FFu);
    EXPECT_EQ(PixelAt(20), 0x0000FFu);
    device->EndScene();
    texture->Release();
}

TEST_F(GlBatching, ReleasingTheTextureOfWaitingQuadsDrawsThemFirst)
{
    Texture* texture = Plain(0xFF00FF00);
    device->SetTexture(0, texture);
    device->BeginScene();
    DrawColumn(0);
    // The texture goes while its quad still waits. Green can appear only if the release draws the
    // quad before the texels are gone.
    texture->Release();
    device->EndScene();
    EXPECT_EQ(PixelAt(4), 0x00FF00u);
}

// Quads drawn in pixel units, each under its own translation of the world
// matrix, as sprites and decorations draw: half-transparent, overlapping,
// sampled with linear filtering from a picture of differing texels.
class GlBatchingAcrossTranslations : public GlBatching {
protected:
    // Also the number of GL draws expected when a state change follows every quad.
    static constexpr int kQuads = 12;

    void SetUp() override
    {
        GlBatching::SetUp();
        // Pixel units over the 64 x 48 back buffer, y up, whole numbers on pixel edges.
        const math::Matrix4 ortho(2.0f / 64, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f / 48, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                  -65.0f / 64, -47.0f / 48, 0.0f, 1.0f);
        // The last row holds -1 with half a pixel added: -1 - 1/64 = -65/64 moves left, -1 + 1/48
        // = -47/48 moves up. So x = 0 lands at (-65/64 + 1) * 32 = -0.5 of a pixel.
        device->SetTransform(TransformState::Projection, ortho);
        // With blending the result depends on the order of overlapping quads, so gathering them in
        // another order would change pixels.
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(RenderState::SrcBlend, static_cast<std::uint32_t>(Blend::SrcAlpha));
        device->SetRenderState(RenderState::DestBlend, static_cast<std::uint32_t>(Blend::InvSrcAlpha));
        // Linear filtering makes a small error in position or texture coordinates visible as a
        // different colour, which point sampling could hide.
        device->SetSamplerState(0, SamplerState::MagFilter, static_cast<std::uint32_t>(Filter::Linear));
        device->SetSamplerState(0, SamplerState::MinFilter, static_cast<std::uint32_t>(Filter::Linear));
        ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, picture), Err::Ok);
        LockedRect locked;
        ASSERT_EQ(picture->LockRect(0, locked, 0), Err::Ok);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Red encodes the column and green the row, so no two texels are alike. The mask
                // keeps blue in its byte: at x = y = 7 it is 343, which becomes 87 instead of
                // spilling into green.
                const std::uint32_t texel = 0xA0000000u | (x * 31u) << 16 | (y * 29u) << 8 | ((x * y * 7u) & 0xFF);
                std::memcpy(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch + 4 * x, &texel, 4);
            }
        picture->UnlockRect(0);
        device->SetTexture(0, picture);
    }
    void TearDown() override
    {
        // Released before the base class compares the error count, so errors from deleting the
        // picture are counted too.
        picture->Release();
        GlBatching::TearDown();
    }
    // Draws the quads, each a 13 x 9 strip at the origin moved by its own
    // translation (whole, half and quarter pixels), with a state change
    // between them when split; returns the GL draws they took.
    std::uint64_t DrawQuads(bool split)
    {
        const V quad[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {13, 0, 0, 0xFFFFFFFF, 1, 0},
                           {0, 9, 0, 0xFFFFFFFF, 0, 1},  {13, 9, 0, 0xFFFFFFFF, 1, 1}};
        // Both runs start from the same black, as blending mixes the quads with what is already
        // there.
        device->Clear(Clear::Target, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        const std::uint64_t before = device->GetDrawCallCount();
        for (int i = 0; i < kQuads; ++i) {
            // For i = 7, x is 119 % 51 + 0.5 = 17.5 and y is 77 % 39 - 0.75 = 37.25. With a quad
            // of 13 x 9 the twelve positions stay inside 64 x 48, and some of them overlap.
            const float x = static_cast<float>((i * 17) % 51) + (i % 3) * 0.5f;
            const float y = static_cast<float>((i * 11) % 39) - (i % 4) * 0.25f;
            device->SetTransform(TransformState::World, math::Matrix4::Translation(math::Vector3(x, y, 0.0f)));
            EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(V)), Err::Ok);
            // The value differs each time, so it always counts as a change and sends the quad just
            // drawn. It must not alter the pixels, since the two runs are compared.
            if (split)
                device->SetRenderState(RenderState::TextureFactor, static_cast<std::uint32_t>(i + 1));
        }
        device->EndScene();
        return device->GetDrawCallCount() - before;
    }

    Texture* picture = nullptr;
};

TEST_F(GlBatchingAcrossTranslations, QuadsUnderTheirOwnTranslationsGoToGlAsOneDrawWithTheSamePixels)
{
    // The split run comes first and serves as the reference, with one GL draw for each quad under
    // its own world matrix.
    EXPECT_EQ(DrawQuads(true), std::uint64_t(kQuads));
    const std::vector<std::uint32_t> apart = Pixels();
    EXPECT_EQ(DrawQuads(false), 1u);
    const std::vector<std::uint32_t> gathered = Pixels();
    // Guards against two equally black pictures passing the comparison. Twelve quads of 13 x 9
    // cover 1404 pixels before overlaps, so more than 900 must remain.
    EXPECT_GT(apart.size() - std::count(apart.begin(), apart.end(), 0u), 900u) << "the quads are drawn";
    for (std::size_t i = 0; i < apart.size(); ++i)
        ASSERT_EQ(gathered[i], apart[i]) << "pixel " << i % 64 << ", " << i / 64;
}

// The counterpart of the previous test: after a pure translation come a scaling and a rotation,
// and each of the three quads must take a GL draw of its own.
TEST_F(GlBatchingAcrossTranslations, AWorldMatrixThatTurnsOrScalesOtherwiseSplitsTheQuads)
{
    const V quad[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {8, 0, 0, 0xFFFFFFFF, 1, 0},
                       {0, 8, 0, 0xFFFFFFFF, 0, 1}, {8, 8, 0, 0xFFFFFFFF, 1, 1}};
    const math::Matrix4 worlds[] = {math::Matrix4::Translation(math::Vector3(4.0f, 4.0f, 0.0f)),
                                    math::Matrix4::Scaling(2.0f, 2.0f, 1.0f),
                                    math::Matrix4::RotationAxis(math::Vector3(0.0f, 0.0f, 1.0f), 0.5f)};
    device->BeginScene();
    const std::uint64_t before = device->GetDrawCallCount();
    for (const math::Matrix4& world : worlds) {
        device->SetTransform(TransformState::World, world);
        EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(V)), Err::Ok);
    }
    device->EndScene();
    EXPECT_EQ(device->GetDrawCallCount(), before + 3);
}
