#include "ParticleSystemFixture.h"

#include "core/Xml.h"
#include "render/RecordingRenderDevice.h"
#include "render/VertexBuffer.h"
#include "scene/particles/ParticleSystemVer1.h"
#include "scene/particles/ParticleSystemVer2.h"
#include "scene/particles/ParticleSystemVer3.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace {

class ParticleBatch : public ParticleTest::SystemFixture {
protected:
    ParticleBatch() : SystemFixture(32, 32, 3) {}

    // A long-lived system asking for more particles than the shared buffer
    // holds, played until every particle of its pool lives, then drawn.
    template <class System>
    void ExpectTheWholePoolInOneCall(const std::string& parameters)
    {
        Xml::TiXmlDocument document;
        document.Parse(("<ParticleSystem numOfParticles=\"500\" lifeInitial=\"10\" isVelocity=\"true\" "
                        "texture=\"dot.png\" emitterType=\"rect\" rectWidth=\"900\" rectHeight=\"600\" "
                        "emitterRange=\"360\">" + parameters + "</ParticleSystem>").c_str());
        auto system = std::make_unique<System>();
        system->LoadXml(document.RootElement());
        system->SetPosition(512, 384);
        system->Reset();
        for (int frame = 0; frame < 30; ++frame)
            system->Update(1.0f / 60);
        recorder.ClearCalls();
        recorder.uploadedVertices.clear();
        system->Draw();
        EXPECT_EQ(system->pool.size(), std::size_t(Render::kSharedParticleQuads));
        EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 1);
        EXPECT_EQ(recorder.uploadedVertices.size(), 4 * system->pool.size());
    }
};

// Every version caps its pool at the shared buffer's capacity, so a system
// shows each of its particles in its one batch: one that asks for more gets
// a full pool, drawn whole in one call, nothing left out.
TEST_F(ParticleBatch, AFullPoolOfEveryVersionIsDrawnWholeInOneCall)
{
    ExpectTheWholePoolInOneCall<ParticleSystemVer1>("");
    ExpectTheWholePoolInOneCall<ParticleSystemVer2>("");
    // Version 3 takes its parameters by place: x, y, then size.
    ExpectTheWholePoolInOneCall<ParticleSystemVer3>(
        "<Param/><Param/><Param><Key time=\"0\" valueLower=\"4\" valueUpper=\"4\"/>"
        "<Key time=\"1\" valueLower=\"4\" valueUpper=\"4\"/></Param>");
}

}  // namespace
