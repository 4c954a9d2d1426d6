// The field's bomb effects on the GL device with the sample effects and
// their pictures: a blast shows around its cell, and the falling debris of
// big bombs is drawn.
#include "BombFieldFixture.h"

#include "fixtures/RenderTestSupport.h"
#include "platform/NativeWindow.h"
#include "render/RenderDeviceImpl.h"
#include "render/Texture.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "scene/particles/ParticleServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The window, the drawing and the read-back picture share this size, so a pixel's place in the
// picture can be compared directly with screen coordinates of the field.
constexpr int kWidth = 1024, kHeight = 768;

// The program's own particle pictures, decoded and uploaded on first use.
class DataTextureSource : public ParticleTextureSource {
public:
    // Installs itself as the global texture source and remembers the earlier one, so instances
    // must end in the reverse order of their making.
    explicit DataTextureSource(std::string folder) : folder(std::move(folder)), previous(GetParticleTextureSource())
    {
        SetParticleTextureSource(this);
    }
    ~DataTextureSource() override
    {
        for (auto& [path, texture] : textures)
            texture->Release();
        SetParticleTextureSource(previous);
    }
    // Pictures are cached by path alone, so the first request for a path also decides its filter
    // for later ones.
    Render::Texture* GetParticleTexture(const std::string& path, const std::string&, bool filter) override
    {
        auto& texture = textures[path];
        if (!texture) {
            texture = std::make_unique<Render::Texture>();
            texture->Load(folder + "/" + path);
            if (filter)
                texture->SetFilter(1);
            texture->Upload(true);
        }
        return texture.get();
    }
    // Both stay empty because GetParticleTexture uploads on first use and the destructor releases.
    void UploadParticleTexture(const std::string&) override {}
    void ReleaseParticleTexture(const std::string&) override {}

private:
    std::string folder;
    std::map<std::string, std::unique_ptr<Render::Texture>> textures;
    ParticleTextureSource* previous;
};

// The lit pixels of a picture over black: their number and mean point.
struct Lit {
    int count = 0;
    float x = 0.0f, y = 0.0f;
};

Lit LitPixels(const std::vector<std::uint32_t>& picture)
{
    Lit lit;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t c = picture[std::size_t(y) * kWidth + std::size_t(x)];
            // The three colour channels are summed and the top byte is left out: (32, 32, 32)
            // gives 96 and counts as lit, (31, 32, 32) gives 95 and does not.
            if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 96)
                continue;
            ++lit.count;
            lit.x += float(x);
            lit.y += float(y);
        }
    if (lit.count > 0) {
        lit.x /= float(lit.count);
        lit.y /= float(lit.count);
    }
    return lit;
}

class FieldEffectsReadBackTest : public BombFieldTest {
protected:
    FieldEffectsReadBackTest()
    {
        // A failed window is only recorded here and leaves the device without Init; the check of
        // the GL device at the head of the test guards its body.
        std::string error;
        window = Platform::NativeWindow::Create("field effects", kWidth, kHeight, error);
        EXPECT_TRUE(window) << error;
        previous = Render::device;
        Render::device = &device;
        if (window)
            device.Init(*window, true, kWidth, kHeight, IPoint(kWidth, kHeight));
        textures = std::make_unique<DataTextureSource>(SampleData());
        EXPECT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/Match3Bombs.xml", "Common"));
    }

    ~FieldEffectsReadBackTest() override
    {
        // The members would go only after this body, so the order is set by hand: the field first,
        // then the effects, and the textures while the device they were uploaded to still runs.
        field.reset();
        Core::effectObserver.Update(0.0f);
        Core::EffectLibrary::Clear();
        textures.reset();
        device.Shutdown();
        Render::device = previous;
    }

    // Frames of the field's drawing over black, its effects advancing; the
    // last one read back.
    std::vector<std::uint32_t> Frames(int count)
    {
        // Time advances after each drawing, so with count 6 the picture read back shows the
        // effects five steps, about 0.17 s, after the call.
        for (int frame = 0; frame < count; ++frame) {
            device.ResetViewport();
            device.BeginScene();
            device.SetFullViewport();
            device.BeginScreenSpace();
            field->DrawWithChildren();
            device.EndScreenSpace();
            device.EndScene();
            Core::effectObserver.Update(1.0f / 30.0f);
        }
        return RenderTest::ReadBackBuffer(device, kWidth, kHeight);
    }

    // Declared before the device and therefore destroyed after it.
    std::unique_ptr<Platform::NativeWindow> window;
    Render::RenderDeviceImpl device;
    Render::RenderDeviceInterface* previous = nullptr;
    std::unique_ptr<DataTextureSource> textures;
    std::unique_ptr<BombField> field;
};

TEST_F(FieldEffectsReadBackTest, ABlastShowsAroundItsCellAndBigBombsDropTheirDebris)
{
    ASSERT_NE(device.GetGlDevice(), nullptr);
    field = StartBombField(Board(6, 5));
    field->fieldShown = false;  // the board's own pictures stay out of the picture
    // With an offset above 60, a blast drawn without the field's position added would miss the 60
    // pixel tolerance below.
    ASSERT_GT(field->position.x, 60) << "the board lies off the screen's corner";
    struct Case {
        int kind;
        IPoint cell;
    };
    for (const Case& c : {Case{2, IPoint(1, 3)}, Case{4, IPoint(4, 1)}}) {
        SCOPED_TRACE(c.kind);
        field->FireBonus(c.cell.x, c.cell.y, c.kind, false, -2, IPoint(0, 0));
        const IPoint cell = field->position + field->CellPosition(c.cell.x, c.cell.y);
        const FPoint centre(float(cell.x + CELL_SIZE / 2), float(cell.y + CELL_SIZE / 2));
        const Lit lit = LitPixels(Frames(6));
        // Without lit pixels the mean would stay at (0, 0) and say nothing about the place.
        ASSERT_GT(lit.count, 50);
        EXPECT_LT(std::hypot(lit.x - centre.x, lit.y - centre.y), 60.0f)
            << "lit around (" << lit.x << ", " << lit.y << "), the cell's centre is (" << centre.x << ", " << centre.y
            << ")";
        // Emptied so that one blast cannot shift the mean point of the next. The debris survives
        // this, which the last check relies on.
        field->effects.KillAll();
        field->explosions.clear();
        Frames(1);
    }
    // The nuke's debris alone, its blast effects gone.
    EXPECT_GT(LitPixels(Frames(10)).count, 50) << "the falling debris is drawn";
}

}  // namespace
