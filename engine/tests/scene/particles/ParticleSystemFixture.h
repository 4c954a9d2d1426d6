#pragma once

#include "ParticleTestSupport.h"

#include "core/math/Random.h"
#include "render/RecordingRenderDevice.h"
#include "render/VertexBuffer.h"

#include <gtest/gtest.h>

namespace ParticleTest {

// A particle system's surroundings: drawing goes to a recording device, the
// shared particle buffer is sized as the device sizes it, textures of the
// given size come from a fake source and the random generator starts from
// the given seed.
class SystemFixture : public ::testing::Test {
protected:
    SystemFixture(int textureWidth, int textureHeight, unsigned seed)
        : textures(textureWidth, textureHeight), seed(seed)
    {
    }

    void SetUp() override
    {
        previous = Render::device;
        Render::device = &recorder;
        if (Render::SharedParticleBuffer().vertices.size() < 4u * Render::kSharedParticleQuads)
            Render::SharedParticleBuffer().InitQuads(Render::kSharedParticleQuads);
        Core::SeedRand(seed);
    }
    void TearDown() override { Render::device = previous; }

    FakeTextureSource textures;
    Render::RecordingRenderDevice recorder;
    Render::RenderDeviceInterface* previous = nullptr;

private:
    unsigned seed;
};

}  // namespace ParticleTest
