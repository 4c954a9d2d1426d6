// The post-effect passes on the GL device with the sample shaders: the
// field's picture goes through the render targets and comes back upright, a
// bomb's shock wave bends it around the ring and nowhere else, and an empty
// distortion layer leaves an opaque black map and the picture as the
// distortion pass over that map would.
#include "FieldFixture.h"

#include "fixtures/PictureWriters.h"
#include "match3fx/EffectBase.h"
#include "fixtures/RenderTestSupport.h"
#include "platform/NativeWindow.h"
#include "render/RenderDeviceImpl.h"
#include "render/ShaderProgram.h"
#include "render/Target.h"
#include "render/gl/GlCheck.h"
#include "render/gl/GlDevice.h"
#include "state/GameInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Window, device and read-back all share this size, and At() uses kWidth as the row length. Some
// quads below spell out 1024 and 768 as literals, so a change here has to reach them too.
constexpr int kWidth = 1024, kHeight = 768;
// Screen units count y upwards from the bottom. The board around this point covers x 320 to 703
// and y 192 to 575; both lower bounds are multiples of 16, so the drawn squares fall on the grid
// of CheckerColour.
const IPoint kBlast(512, 384);
// Opaque red in ARGB order; comparisons mask off the alpha byte because At() does the same.
constexpr std::uint32_t kMarker = 0xFFFF0000;

// A board stand-in: a checkerboard of 16-pixel squares around the blast and
// a red marker square in the upper left, drawn in screen units.
class CheckerField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;

    // Takes any pixel, not just a square's corner, so the same function paints the board and gives
    // the expected colour in the checks. Pixel (330, 200) lies in column 20, row 12, an even sum,
    // so it is white; (336, 200) is in column 21 and blue.
    static std::uint32_t CheckerColour(int x, int y)
    {
        return ((x / 16 + y / 16) % 2 == 0) ? 0xFFFFFFFF : 0xFF102080;
    }

    void Draw() override
    {
        // Draw runs twice per frame: inside the snapshot step, where the board itself has to be
        // painted into a target, and then on the screen, where only the finished result is shown.
        // Without the drawingSnapshot test the board would never reach the targets.
        if (postEffectsEnabled && !drawingSnapshot) {
            DrawPostEffectResult();
            return;
        }
        white->Bind(0, 0);
        for (int y = kBlast.y - 192; y < kBlast.y + 192; y += 16)
            for (int x = kBlast.x - 192; x < kBlast.x + 192; x += 16)
                Square(x, y, 16, CheckerColour(x, y));
        // The marker covers x 100 to 163 and y 600 to 663, clear of the board. In a picture turned
        // upside down it would land on y 104 to 167, which is why the first test also expects
        // black at (130, 130).
        Square(100, 600, 64, kMarker);
    }

    // Borrowed from the fixture, which sets it before the first frame and keeps the texture alive
    // longer than the field.
    RenderTest::MemoryTexture* white = nullptr;

private:
    static void Square(int x, int y, int size, std::uint32_t argb)
    {
        const float l = float(x), b = float(y), r = float(x + size), t = float(y + size);
        // Corner order is lower left, lower right, upper left, upper right; the second pair must
        // not be given in walking order round the square, or the quad would cross itself.
        const math::Vector3 corners[4] = {{l, b, 0.0f}, {r, b, 0.0f}, {l, t, 0.0f}, {r, t, 0.0f}};
        Render::device->DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], argb, argb, argb, argb, 0.0f,
                                      1.0f, 0.0f, 1.0f);
    }
};

// A painter of the distortion map: a white band across the picture.
class BandPainter : public EffectBase {
public:
    // The band reaches from y = bottom to y = top in screen units, over the full width, so only
    // its two horizontal edges fall inside the picture.
    BandPainter(RenderTest::MemoryTexture* picture, int bottom, int top) : white(picture), bottom(bottom), top(top) {}
    void Draw() override
    {
        white->Bind(0, 0);
        const float b = float(bottom), t = float(top);
        const math::Vector3 corners[4] = {{0, b, 0}, {1024, b, 0}, {0, t, 0}, {1024, t, 0}};
        const std::uint32_t colour = 0xFFFFFFFF;
        Render::device->DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], colour, colour, colour,
                                      colour, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    void Update(float) override {}
    // Never finishing keeps the effect in its layer for as long as the field lives, however often
    // the layers are updated.
    bool IsFinished() override { return false; }

private:
    RenderTest::MemoryTexture* white;
    int bottom, top;
};

// An effect of the distortion layer that paints nothing: the map stays black.
class BlankPainter : public EffectBase {
public:
    void Draw() override {}
    void Update(float) override {}
    // The layer must stay occupied: it is the presence of an effect that makes the distortion pass
    // run, even though this one leaves the map black.
    bool IsFinished() override { return false; }
};

// The checkerboard of CheckerField as an effect of the board's layer 0, for
// a field that draws itself as the game's does.
class CheckerPainter : public EffectBase {
public:
    explicit CheckerPainter(RenderTest::MemoryTexture* picture) : white(picture) {}
    void Draw() override
    {
        white->Bind(0, 0);
        // The same squares as in CheckerField::Draw but without the marker. Being an effect, they
        // are painted by the field's own Draw, which CheckerField replaces.
        for (int y = kBlast.y - 192; y < kBlast.y + 192; y += 16)
            for (int x = kBlast.x - 192; x < kBlast.x + 192; x += 16) {
                const std::uint32_t colour = CheckerField::CheckerColour(x, y);
                const float l = float(x), b = float(y), r = float(x + 16), t = float(y + 16);
                const math::Vector3 corners[4] = {{l, b, 0.0f}, {r, b, 0.0f}, {l, t, 0.0f}, {r, t, 0.0f}};
                Render::device->DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], colour, colour,
                                              colour, colour, 0.0f, 1.0f, 0.0f, 1.0f);
            }
    }
    void Update(float) override {}
    bool IsFinished() override { return false; }

private:
    RenderTest::MemoryTexture* white;
};

// A painter of the distortion map that paints nothing and ends when told.
class EndingBlankPainter : public EffectBase {
public:
    void Draw() override {}
    void Update(float) override {}
    // The layers ask this during their update, so setting the flag has no effect until
    // effectLayers.Update is called.
    bool IsFinished() override { return ended; }
    bool ended = false;
};

// Each test gets its own window, GL device, shaders and field. The device is installed in the
// global Render::device for the test's duration, and the field holds plain pointers to objects
// owned here, so the order of set-up and tear-down matters.
class PostEffectPassesDrawTest : public FieldTest {
protected:
    PostEffectPassesDrawTest()
    {
        std::string error;
        window = Platform::NativeWindow::Create("post effects", kWidth, kHeight, error);
        // A constructor cannot use ASSERT, so a missing window is only recorded here and Init is
        // skipped; each test then begins by asserting that there is a GL device.
        EXPECT_TRUE(window) << error;
        previous = Render::device;
        Render::device = &device;
        // The error count is taken as a baseline, so that the destructor reports only errors added
        // during this test.
        glErrors = Render::Gl::GetGlErrorCount();
        if (window)
            device.Init(*window, true, kWidth, kHeight, IPoint(kWidth, kHeight));
        white = RenderTest::SolidTexture(1, 1, 0xFFFFFFFF);
        white->Upload(true);
        wavesShader = Shader("PostEffectWaves");
        distortionShader = Shader("PostEffectDistortion");
        // The field reads this option in its constructor, so it has to be set before the field is
        // made.
        gameInfo.setGlobalBool("ShowPostEffect", true);
        Xml::TiXmlElement element("RifGameFieldWidget");
        field = std::make_unique<CheckerField>("RifGameFieldWidget", element);
        field->white = white.get();
        field->wavesShader = wavesShader.get();
        field->distortionShader = distortionShader.get();
    }

    ~PostEffectPassesDrawTest() override
    {
        // The field goes first, while the shaders it points to and the device that made its render
        // targets still exist.
        field.reset();
        wavesShader.reset();
        distortionShader.reset();
        white->Release();
        // Checked after the field, shaders and texture have been released, so errors raised by
        // releasing them count too, but before the device shuts down.
        EXPECT_EQ(Render::Gl::GetGlErrorCount(), glErrors) << "GL errors were logged";
        device.Shutdown();
        Render::device = previous;
    }

    // A sample program of the data folder in the source tree.
    static std::unique_ptr<Render::ShaderProgramDX9> Shader(const std::string& name)
    {
        auto program = std::make_unique<Render::ShaderProgramDX9>(nullptr);
        const std::string folder = SampleData() + "/shaders/";
        // A failed load marks the test as failed and names the shader, but does not stop the
        // set-up.
        EXPECT_TRUE(program->Load(folder + name + ".vs", folder + name + ".ps")) << name;
        program->Create();
        return program;
    }

    // The snapshot step, then the field's frame on the screen; the screen read back.
    std::vector<std::uint32_t> Frame(float dt)
    {
        // The snapshot step draws into render targets, so it comes before the screen's own scene
        // is begun. It also ages the waves by dt; a dt of 0 leaves them as they are.
        field->RenderPostEffectSnapshot(dt);
        BeginFrame();
        field->Draw();
        EndFrame();
        return RenderTest::ReadBackBuffer(device, kWidth, kHeight);
    }

    // Scene first, then screen space within it; EndFrame closes them in the opposite order.
    void BeginFrame()
    {
        device.ResetViewport();
        device.BeginScene();
        device.SetFullViewport();
        device.BeginScreenSpace();
    }
    void EndFrame()
    {
        device.EndScreenSpace();
        device.EndScene();
    }

    // Writes a read-back picture as a PNG, to look at.
    static void SavePicture(const std::vector<std::uint32_t>& picture, const std::string& path)
    {
        std::vector<std::uint8_t> rgb;
        // A PNG starts with its top row, while row 0 of the read-back is the bottom one, so the
        // rows are written from the last to the first.
        for (int y = kHeight - 1; y >= 0; --y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t c = At(picture, x, y);
                rgb.insert(rgb.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
            }
        PictureWriters::WritePng(path, kWidth, kHeight, 2, 8, rgb);
    }

    // Row 0 is the bottom of the screen: (130, 630) is element 630 * 1024 + 130 = 645250. Nothing
    // checks the range, so x must stay within 0 to 1023 and y within 0 to 767. Alpha is dropped.
    static std::uint32_t At(const std::vector<std::uint32_t>& picture, int x, int y)
    {
        return picture[static_cast<std::size_t>(y) * kWidth + x] & 0xFFFFFF;
    }

    // Members are destroyed in reverse order, so the window, declared before the device, outlives
    // it.
    std::unique_ptr<Platform::NativeWindow> window;
    Render::RenderDeviceImpl device;
    Render::RenderDeviceInterface* previous = nullptr;
    unsigned glErrors = 0;
    std::unique_ptr<RenderTest::MemoryTexture> white;
    std::unique_ptr<Render::ShaderProgramDX9> wavesShader, distortionShader;
    std::unique_ptr<CheckerField> field;
};

TEST_F(PostEffectPassesDrawTest, WithoutWavesThePictureComesBackUprightAndUnchanged)
{
    ASSERT_NE(device.GetGlDevice(), nullptr);
    Frame(0.02f);
    const std::vector<std::uint32_t> picture = Frame(0.02f);  // the targets' roles have changed
    EXPECT_TRUE(RenderTest::ColourNear(At(picture, 130, 630), kMarker & 0xFFFFFF, 2)) << "the marker stays upper left";
    EXPECT_TRUE(RenderTest::ColourNear(At(picture, 130, 130), 0x000000, 2));
    // Counting the wrong ones among the 384 x 384 pixels gives a single failure with a number
    // instead of one message per pixel.
    int wrong = 0;
    for (int y = kBlast.y - 192; y < kBlast.y + 192; ++y)
        for (int x = kBlast.x - 192; x < kBlast.x + 192; ++x)
            wrong += !RenderTest::ColourNear(At(picture, x, y), CheckerField::CheckerColour(x, y) & 0xFFFFFF, 2);
    EXPECT_EQ(wrong, 0) << "every pixel of the board where it was drawn";
}

TEST_F(PostEffectPassesDrawTest, ABombsShockWaveRipplesThePictureAroundItsRing)
{
    ASSERT_NE(device.GetGlDevice(), nullptr);
    // The reference picture, taken before there is any wave.
    const std::vector<std::uint32_t> still = Frame(0.0f);
    field->AddWave(kBlast, 0.03f, 500.0f, 250.0f, 0.0f, 0.1f, 0.3f);  // a firecracker's wave
    const std::vector<std::uint32_t> rippled = Frame(0.1f);               // radius 25, full strength
    if (const char* folder = std::getenv("QUILLAR_SAVE_PICTURES"))
        SavePicture(rippled, std::string(folder) + "/post-effect-ripple.png");
    int ringPixels = 0, ringChanged = 0, farChanged = 0;
    for (int y = kBlast.y - 190; y < kBlast.y + 190; ++y)
        for (int x = kBlast.x - 190; x < kBlast.x + 190; ++x) {
            const float d = std::hypot(float(x - kBlast.x), float(y - kBlast.y));
            // Only a pixel that now shows the other colour counts. A shift within one square
            // changes nothing, so even a strong ripple leaves many ring pixels equal, and the test
            // asks for just over a tenth of them.
            const bool changed = !RenderTest::ColourNear(At(rippled, x, y), At(still, x, y), 8);
            // The wave's radius is 250 * 0.1 = 25 here. Pixels up to 10 from the centre and those
            // between 60 and 70 are left out of both counts, so the soft border of the ring
            // decides nothing.
            if (d > 10.0f && d < 60.0f) {
                ++ringPixels;
                ringChanged += changed;
            } else if (d > 70.0f) {
                farChanged += changed;
            }
        }
    EXPECT_GT(ringChanged, ringPixels / 10) << "the ring bends the squares";
    EXPECT_EQ(farChanged, 0) << "beyond the ring the picture is untouched";
    EXPECT_TRUE(RenderTest::ColourNear(At(rippled, 130, 630), kMarker & 0xFFFFFF, 2));

    // The wave is 0.1 s old from the frame above; 0.35 s is past its end at 0.3 s, so this update
    // removes it.
    field->UpdateWaves(0.25f);
    EXPECT_TRUE(field->waves.empty());
}

TEST_F(PostEffectPassesDrawTest, AnEmptyDistortionLayerPaintsAnOpaqueBlackMap)
{
    ASSERT_NE(device.GetGlDevice(), nullptr);
    field->RenderPostEffectSnapshot(0.02f);
    // Slot 2 holds the distortion map. The snapshot step has to fill it even though layer 8 has no
    // effects.
    Render::Target* map = field->renderTargets[2];
    ASSERT_NE(map, nullptr);
    BeginFrame();
    white->Bind(0, 0);
    const math::Vector3 corners[4] = {{0, 0, 0}, {1024, 0, 0}, {0, 768, 0}, {1024, 768, 0}};
    // Red is laid over the whole screen first. If the map were transparent rather than opaque
    // black, the red would show through at the points read below.
    device.DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], kMarker, kMarker, kMarker, kMarker, 0, 1,
                         0, 1);
    map->Draw(FPoint(0.0f, 0.0f));
    EndFrame();
    const std::vector<std::uint32_t> picture = RenderTest::ReadBackBuffer(device, kWidth, kHeight);
    for (const IPoint& p : {IPoint(0, 0), IPoint(512, 384), IPoint(1023, 767), IPoint(130, 630)})
        EXPECT_TRUE(RenderTest::ColourNear(At(picture, p.x, p.y), 0x000000, 0)) << p.x << ", " << p.y;
}

TEST_F(PostEffectPassesDrawTest, WhatLayerEightPaintsBendsThePictureAtTheEdgesOfThePaint)
{
    ASSERT_NE(device.GetGlDevice(), nullptr);
    const std::vector<std::uint32_t> still = Frame(0.0f);
    // The layer takes the raw pointer; the test never deletes it. The band is 32 pixels high, and
    // its edges at 372 and 404 lie inside rows of squares, not on their borders.
    field->effectLayers.Add(8, new BandPainter(white.get(), 372, 404));
    const std::vector<std::uint32_t> bent = Frame(0.0f);
    int edgeChanged = 0, elsewhereChanged = 0;
    for (int y = 200; y < 570; ++y)
        for (int x = 330; x < 690; ++x) {
            const bool changed = !RenderTest::ColourNear(At(bent, x, y), At(still, x, y), 8);
            // Rows 370 to 374 and 402 to 406 count as edge, 3600 pixels over the 360 columns. The
            // area scanned stays inside the board, so its outer border has no part in the counts.
            const bool nearEdge = std::abs(y - 372) <= 2 || std::abs(y - 404) <= 2;
            (nearEdge ? edgeChanged : elsewhereChanged) += changed;
        }
    EXPECT_GT(edgeChanged, 100) << "the band's edges bend the squares";
    EXPECT_EQ(elsewhereChanged, 0) << "flat paint and flat black leave the picture alone";
}

TEST_F(PostEffectPassesDrawTest, WithoutDistortionEffectsTheScreenShowsWhatThePassOverABlackMapShows)
{
    ASSERT_NE(device.GetGlDevice(), nullptr);
    // A first frame is drawn and ignored before each measured one, so both pictures come from a
    // field that has settled into its state.
    Frame(0.0f);
    const std::vector<std::uint32_t> withoutEffects = Frame(0.0f);
    field->effectLayers.Add(8, new BlankPainter);
    Frame(0.0f);
    const std::vector<std::uint32_t> blackMap = Frame(0.0f);
    ASSERT_EQ(withoutEffects.size(), blackMap.size());
    int different = 0;
    for (std::size_t i = 0; i < blackMap.size(); ++i)
        different += (withoutEffects[i] & 0xFFFFFF) != (blackMap[i] & 0xFFFFFF);
    EXPECT_EQ(different, 0) << "every pixel's colour as the distortion pass leaves it";
}

TEST_F(PostEffectPassesDrawTest, AtRestTheFieldDrawnStraightToTheScreenShowsWhatThePassesShowed)
{
    ASSERT_NE(device.GetGlDevice(), nullptr);
    Xml::TiXmlElement element("RifGameFieldWidget");
    // A local field, so it is destroyed at the end of the test body, before the fixture releases
    // the shaders and the device it uses. The option set by the fixture is still on when it is
    // constructed.
    RifGameFieldWidget plain("RifGameFieldWidget", element);
    plain.wavesShader = wavesShader.get();
    plain.distortionShader = distortionShader.get();
    plain.effectLayers.Add(0, new CheckerPainter(white.get()));
    auto* painter = new EndingBlankPainter;
    plain.effectLayers.Add(8, painter);
    // The same sequence as Frame(), for the plain field instead of the fixture's.
    auto frame = [&] {
        plain.RenderPostEffectSnapshot(0.02f);
        BeginFrame();
        plain.Draw();
        EndFrame();
        return RenderTest::ReadBackBuffer(device, kWidth, kHeight);
    };
    frame();
    const std::vector<std::uint32_t> throughTargets = frame();
    // The painter paints nothing, yet its presence in layer 8 keeps the field on the path through
    // the targets.
    ASSERT_FALSE(plain.postEffectsResting);
    painter->ended = true;
    // This update drops the ended painter from the layer, so the pointer is not used again after
    // it.
    plain.effectLayers.Update(0.0f);
    // Several frames, because the first one after the passes stop and the later ones must all
    // match the picture from the targets.
    for (int resting = 0; resting < 3; ++resting) {
        const std::vector<std::uint32_t> straight = frame();
        ASSERT_TRUE(plain.postEffectsResting);
        int different = 0;
        for (std::size_t i = 0; i < straight.size(); ++i)
            different += (straight[i] & 0xFFFFFF) != (throughTargets[i] & 0xFFFFFF);
        EXPECT_EQ(different, 0) << "resting frame " << resting;
    }
    // Two equally black pictures would also pass the comparison above. Pixel (520, 390) is in
    // column 32, row 24, an even sum, so white is expected there.
    EXPECT_TRUE(RenderTest::ColourNear(At(throughTargets, 520, 390), CheckerField::CheckerColour(520, 390) & 0xFFFFFF, 2))
        << "the board was drawn";
}

}  // namespace
