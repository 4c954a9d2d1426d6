/*
 * Loads the effects from the real data folder and plays each by name against a recording device
 * and fake textures. The fixture swaps the global device and the working folder and puts both back
 * afterwards. PlayTime then steps a copy of an effect until it ends or a limit passes, which
 * separates the endless effects from the finite ones.
 */
#include "ParticleTestSupport.h"

#include "core/files/Files.h"
#include "core/math/Random.h"
#include "render/RecordingRenderDevice.h"
#include "render/VertexBuffer.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "scene/particles/ParticleSystemVer2.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The effects the program ships, read from its data folder as the game reads
// them (the folder is the working folder while they load).
class SampleEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = Render::device;
        Render::device = &recorder;
        // Four vertices to a quad make 1200 for 300 quads; the buffer is shared, so an earlier
        // test may already have filled it.
        if (Render::SharedParticleBuffer().vertices.size() < 1200)
            Render::SharedParticleBuffer().InitQuads(300);
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        // Read before the assertion, because TearDown runs even when set-up fails and needs the
        // folder to return to.
        folder = Core::GetCurrentDirectoryPath();
        // An unset variable fails here, and the test body is then not run.
        ASSERT_TRUE(source && Core::SetCurrentFolder(std::string(source) + "/data"));
        Core::EffectLibrary::Clear();
    }
    void TearDown() override
    {
        Core::SetCurrentFolder(folder);
        // Runs before the fixture's members are destroyed, so the effects go while the fake
        // textures still exist.
        Core::EffectLibrary::Clear();
        Render::device = previous;
    }

    // Seconds until the effect finishes, or -1 within the limit.
    static float PlayTime(const std::string& name, float limit)
    {
        // Plays a copy, so the effect held by the library is not changed.
        ParticleEffect effect(*Core::EffectLibrary::FindByName(name));
        // The fixed seed makes the play time the same from run to run.
        Core::SeedRand(1);
        effect.Reset();
        for (float time = 0.0f; time < limit; time += 0.05f) {
            effect.Update(0.05f);
            effect.Draw();
            // The time returned is that at the start of the last step: an effect ending in its
            // first step gives 0, which still differs from -1.
            if (effect.finished)
                return time;
        }
        return -1.0f;
    }

    std::string folder;
    LogCapture log;
    ParticleTest::FakeTextureSource textures;
    Render::RecordingRenderDevice recorder;
    Render::RenderDeviceInterface* previous = nullptr;
};

TEST_F(SampleEffects, EveryShippedEffectLoadsAndPlays)
{
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects("effects/Sparks.xml", "Common"));
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects("effects/Bubbles.xml", "Common"));
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects("effects/Glitter.xml", "Common"));
    Core::EffectLibrary::LoadBinaryReplacing("effects/Fireworks3.pbi", "Common");
    for (const char* name : {"Sparks", "Burst", "Bubbles", "Glitter", "Fireworks"})
        ASSERT_NE(Core::EffectLibrary::FindByName(name), nullptr) << name;

    // The cast is unchecked and holds only while the first system of "Glitter" is a version 2 one.
    const auto& glitter = static_cast<const ParticleSystemVer2&>(*Core::EffectLibrary::FindByName("Glitter")->systems[0]);
    EXPECT_GT(glitter.settings.mask.levels.size(), 1u) << "the star's pixels were collected";

    EXPECT_LT(PlayTime("Sparks", 5.0f), 0.0f) << "plays for ever";
    EXPECT_LT(PlayTime("Bubbles", 5.0f), 0.0f) << "plays for ever";
    EXPECT_GT(PlayTime("Burst", 5.0f), 0.5f);
    EXPECT_GT(PlayTime("Glitter", 5.0f), 2.0f);
    EXPECT_GT(PlayTime("Fireworks", 6.0f), 1.5f);
    // Counts the draws of all five plays together, since the recorder is not cleared between them.
    EXPECT_GT(recorder.Count("DrawIndexedVertexBuffer"), 100);
}

}  // namespace
