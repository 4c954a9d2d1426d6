/*
 * Plays the sample effect from the data folder with a fixed random seed, draws it on a real device
 * and compares the pixels read back with a stored picture. DataTextureSource stands in as the
 * global texture source during the test, so the particles use real pictures. The result depends on
 * the seed, the number of steps and the drawing state, so changing one of them can call for a new
 * picture.
 */
#include "ParticleTestSupport.h"

#include "fixtures/RenderTestSupport.h"
#include "fixtures/ReviewedPicture.h"

#include "core/math/Random.h"
#include "render/Texture.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

// Without the environment variable the path is relative to the working directory, so the test must
// then run from the source root.
std::string DataFolder()
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    return std::string(source ? source : ".") + "/data/";
}

// The program's own particle pictures, decoded and uploaded on first use.
class DataTextureSource : public ParticleTextureSource {
public:
    // The old source is saved before this one is installed, and the destructor puts it back.
    DataTextureSource() : previous(GetParticleTextureSource()) { SetParticleTextureSource(this); }
    ~DataTextureSource() override
    {
        // The test holds this object as a local, so the textures are released before the fixture's
        // TearDown runs.
        for (auto& [path, texture] : textures)
            texture->Release();
        SetParticleTextureSource(previous);
    }
    Render::Texture* GetParticleTexture(const std::string& path, const std::string&, bool filter) override
    {
        // The lookup creates an empty entry for a new path, which is then filled; later requests
        // get the same texture. The filter flag therefore counts only on the first request, and
        // the group is ignored.
        auto& texture = textures[path];
        if (!texture) {
            texture = std::make_unique<Render::Texture>();
            texture->Load(DataFolder() + path);
            if (filter)
                texture->SetFilter(1);
            texture->Upload(true);
        }
        return texture.get();
    }
    void UploadParticleTexture(const std::string&) override {}
    void ReleaseParticleTexture(const std::string&) override {}

private:
    std::map<std::string, std::unique_ptr<Render::Texture>> textures;
    ParticleTextureSource* previous;
};

class EffectReadBack : public RenderTest::DeviceTest {
protected:
    void TearDown() override
    {
        Core::EffectLibrary::Clear();
        RenderTest::DeviceTest::TearDown();
    }
};

// The sample "Sparks" effect, seeded and played for one second in a container,
// drawn over a dark background.
TEST_F(EffectReadBack, TheSampleSparksMatchTheReviewedPicture)
{
    constexpr int kWidth = 160, kHeight = 200, kTolerance = 8;
    DataTextureSource textures;
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(DataFolder() + "effects/Sparks.xml", "Common"));
    // Seeded before the effect is added, so its random draws start from a known point.
    Core::SeedRand(31);
    {
        EffectsContainer container;
        ParticleEffect* effect = container.AddEffect("Sparks");
        ASSERT_NE(effect, nullptr);
        effect->SetPos(FPoint(80, 30));
        effect->Reset();
        for (int frame = 0; frame < 30; ++frame) {
            // An effect that is not drawn between updates is frozen, so each of the 30 steps draws
            // first.
            container.Draw();
            Core::effectObserver.Update(1.0f / 30);
        }

        BeginFrame();
        UseColourOnly();
        device->SetCurrentColor(Color::FromRGBA(16, 24, 48, 255));
        FillRect(0, 0, kWidth, kHeight);
        device->SetCurrentColor(Color());
        device->SetTexturing(true);
        device->SetAlphaBlending(true);
        container.Draw();
        EndFrame();
    }
    // The container is gone by now; this update lets the observer drop its effect while the
    // textures still exist.
    Core::effectObserver.Update(0.0f);
    const std::vector<uint32_t> screen = ReadBackBuffer();
    std::vector<uint32_t> actual;
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Rows are a full back buffer wide, so only the top left 160 by 200 pixels are copied.
            actual.push_back(screen[std::size_t(y) * backBufferWidth + x]);
            // Counts pixels whose bits 16 to 23 exceed 128. The background's components are at
            // most 48, so it adds nothing.
            lit += (actual.back() & 0xFF0000) > 0x800000;
        }
    EXPECT_GT(lit, 200) << "bright sparks over the dark background";
    const int worst = RenderTest::CompareWithReviewedPicture(actual, kWidth, kHeight,
                                                             "engine/tests/scene/particles/Sparks", kTolerance);
    // A negative result means there is no picture to compare with.
    ASSERT_GE(worst, 0) << "no reviewed picture; what was drawn is kept as Sparks.actual.png";
    EXPECT_LE(worst, kTolerance) << "what was drawn is kept as Sparks.actual.png";
}

}  // namespace
