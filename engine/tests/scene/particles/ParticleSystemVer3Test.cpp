/*
 * Builds version-3 particle systems from XML strings, plays them with Reset and Update, and checks
 * the state of their pools or the draw calls seen by the recording device. A system loaded with a
 * child element uses it as a pattern: its particles carry their own copies in subSystems, and much
 * of what is checked is how those copies follow their particle. The last test leaves playback
 * aside and sends a system through the binary writer, the reader and the effect library.
 */
#include "ParticleSystemFixture.h"
#include "ParticleTestSupport.h"

#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "core/math/Random.h"
#include "render/RecordingRenderDevice.h"
#include "render/VertexBuffer.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "scene/particles/ParticleSystemVer3.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using SystemV3 = ParticleSystemVer3;

// The document is gone when this returns, so the tests also rely on LoadXml leaving nothing in the
// system that points into the XML tree.
std::unique_ptr<SystemV3> Ver3FromXml(const std::string& element)
{
    Xml::TiXmlDocument document;
    document.Parse(element.c_str());
    auto system = std::make_unique<SystemV3>();
    system->LoadXml(document.RootElement());
    return system;
}

class Ver3 : public ParticleTest::SystemFixture {
protected:
    Ver3() : SystemFixture(32, 32, 17) {}
};

// The Param elements are matched by position, so the empty one must stay: without it the keys with
// 50 would move up a place.
const char* const kParentWithChild = R"(<ParticleSystem numOfParticles="5" lifeInitial="2" isVelocity="1" emitterRange="360"
        texture="parent->png" needStartDeadCounter="1" deadCountTime="1">
  <ParticleSystem numOfParticles="3" lifeInitial="0.3" texture="child.png"/>
  <Param><Key time="0"/><Key time="1"/></Param><Param><Key time="0"/><Key time="1"/></Param>
  <Param><Key time="0" valueLower="4" valueUpper="4"/><Key time="1" valueLower="4" valueUpper="4"/></Param>
  <Param/><Param><Key time="0" valueLower="50" valueUpper="50"/><Key time="1" valueLower="50" valueUpper="50"/></Param>
</ParticleSystem>)";

// Five particles with one child each make five copies, and a copy goes out in one draw however
// many of its three particles are alive.
TEST_F(Ver3, AParentDrawsOnlyItsParticlesCopiesOfTheChild)
{
    auto parent = Ver3FromXml(kParentWithChild);
    ASSERT_EQ(parent->children.size(), 1u);
    parent->SetPosition(300, 300);
    parent->Reset();
    parent->Update(0.1f);
    // Drops what was recorded before this point, so the counts below cover Draw alone.
    recorder.ClearCalls();
    parent->Draw();
    EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 5) << "one draw per carried copy";
    EXPECT_EQ(recorder.Count("Bind"), 5) << "the parent binds no picture of its own";
    // The copies sit on their particles, which fly apart.
    for (int i = 0; i < 5; ++i)
        parent->Update(0.1f);
    // Compares the emitter of a carried copy with the frame worked out from the particle that
    // carries it.
    const SystemV3::Frame a = parent->pool[0].subSystems.at(0)->EmitterFrame();
    const SystemV3::Frame b = parent->pool[1].subSystems.at(0)->EmitterFrame();
    const SystemV3::Frame pa = SystemV3::ParticleFrame(parent->pool[0]);
    EXPECT_FLOAT_EQ(a.x, pa.x);
    EXPECT_FLOAT_EQ(a.y, pa.y);
    // The equalities above would also hold if every particle still sat on the emitter; the
    // distance between two copies rules that out.
    EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 1.0f);
}

TEST_F(Ver3, AFiniteEffectFinishes)
{
    auto parent = Ver3FromXml(kParentWithChild);
    parent->Reset();
    int updates = 0;
    // The limit of 200 steps, 10 seconds of play, keeps an effect that does not end from hanging
    // the test.
    while (!parent->IsFinished() && updates < 200) {
        parent->Update(0.05f);
        ++updates;
    }
    EXPECT_TRUE(parent->IsFinished()) << "particles end, and their carried systems run out";
    // Four seconds are 80 steps: the parent's particles live 2 s and the child's 0.3 s, with room
    // left for the dead counter.
    EXPECT_LE(updates * 0.05f, 4.0f);
    recorder.ClearCalls();
    parent->Draw();
    EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 0);

    // Without the dead counter attributes the system keeps going: 50 steps of 0.1 s are 25
    // lifetimes of 0.2 s.
    auto endless = Ver3FromXml(R"(<P numOfParticles="3" lifeInitial="0.2"/>)");
    endless->Reset();
    for (int i = 0; i < 50; ++i)
        endless->Update(0.1f);
    EXPECT_FALSE(endless->IsFinished());
    endless->Finish();
    // After Finish the living particles still play out; one second is ample for a lifetime of 0.2
    // s.
    for (int i = 0; i < 10; ++i)
        endless->Update(0.1f);
    EXPECT_TRUE(endless->IsFinished());
}

TEST_F(Ver3, ChildrenTakeTheirParticlesColour)
{
    // Six empty Params put the keyed one in seventh place, the red parameter. Its value 51 out of
    // 255 is the 0.2 expected below, and each child takes it by one route only, leaving the other
    // at 1.
    auto parent = Ver3FromXml(R"(<P numOfParticles="1" lifeInitial="5">
        <ParticleSystem linkedParticles="1" numOfParticles="1"/><ParticleSystem numOfParticles="1"/>
        <Param/><Param/><Param/><Param/><Param/><Param/>
        <Param><Key time="0" valueLower="51" valueUpper="51"/><Key time="1" valueLower="51" valueUpper="51"/></Param>
        </P>)");
    parent->Reset();
    parent->Update(0.1f);
    parent->Update(0.1f);
    const auto& subs = parent->pool[0].subSystems;
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_FLOAT_EQ(subs[0]->colourFactors[0], 0.2f) << "linked: colour factors";
    EXPECT_FLOAT_EQ(subs[0]->params[SystemV3::kRed].scale, 1.0f);
    EXPECT_FLOAT_EQ(subs[1]->params[SystemV3::kRed].scale, 0.2f) << "not linked: the colour parameters' scale";
    EXPECT_FLOAT_EQ(subs[1]->colourFactors[0], 1.0f);
}

// Reset alone must do the playing ahead, as no Update follows it. Two seconds are two whole
// lifetimes here, so the ages have to wrap into the range from 0 up to 1.
TEST_F(Ver3, ANegativeBornTimePlaysAhead)
{
    auto system = Ver3FromXml(R"(<P numOfParticles="3" bornTime="-2" lifeInitial="1" isEqualCreateTime="1"/>)");
    system->Reset();
    EXPECT_EQ(system->state, SystemV3::kRunning);
    for (const auto& particle : system->pool) {
        EXPECT_TRUE(particle.alive);
        EXPECT_GE(particle.age, 0.0f);
        EXPECT_LT(particle.age, 1.0f);
    }
    // With a positive bornTime the system is still waiting after Reset, and Finish then ends it at
    // once with no Update needed.
    auto waiting = Ver3FromXml(R"(<P bornTime="1"/>)");
    waiting->Reset();
    waiting->Finish();
    EXPECT_TRUE(waiting->IsFinished());
}

TEST_F(Ver3, ParamsAreTakenByPlaceAndTheFanOnlyInVelocityMode)
{
    // The name says "y", but the element comes first and so lands in kX; the name is kept only as
    // text.
    auto swapped = Ver3FromXml(R"(<P><Param name="y"><Key time="0" valueLower="7" valueUpper="7"/><Key time="1"/></Param></P>)");
    EXPECT_EQ(swapped->params[SystemV3::kX].keys[0].valueLower, 7.0f);
    EXPECT_EQ(swapped->params[SystemV3::kX].name, "y");

    // There is no isVelocity here, so the angle of 90 and the range of 40 must leave the direction
    // at 0.
    auto still = Ver3FromXml(R"(<P numOfParticles="1" emitterAngle="90" emitterRange="40"/>)");
    still->Reset();
    // A step of zero length lets the particles be examined before any time has moved them.
    still->Update(0.0f);
    EXPECT_EQ(still->pool[0].direction, 0.0f);

    // The line runs along y and is centred on the emitter, so a length of 100 gives offsets from
    // -50 to 50.
    auto line = Ver3FromXml(R"(<P numOfParticles="20" emitterType="line" lineLength="100"/>)");
    line->Reset();
    line->Update(0.0f);
    for (const auto& particle : line->pool) {
        EXPECT_EQ(particle.offsetX, 0.0f);
        EXPECT_LE(std::fabs(particle.offsetY), 50.0f);
    }
}

// Comparing the bytes of two saves checks the whole record without naming its fields.
TEST_F(Ver3, BinaryRecordsRoundTripAndVersionThreeFilesLoadOnlyReplacing)
{
    auto system = Ver3FromXml(kParentWithChild);
    Core::BinaryWriter first;
    system->SaveBinary(first);
    Core::BinaryReader reader(first.GetData());
    SystemV3 again;
    ASSERT_TRUE(again.LoadBinary(reader));
    Core::BinaryWriter second;
    again.SaveBinary(second);
    EXPECT_EQ(first.GetData(), second.GetData());

    TestSupport::TempDir dir;
    LogCapture log;
    Core::BinaryWriter file;
    // Writes by hand the start of a version 3 file with the single effect "three"; the system's
    // own record follows it.
    file.WriteInt(3);
    file.WriteInt(1);
    file.WriteString("three");
    file.WriteInt(1);
    system->SaveBinary(file);
    ASSERT_TRUE(file.SaveToFile(dir.File("v3.pbi")));
    // The library is shared by the whole process, so it is emptied before the test and again at
    // its end.
    Core::EffectLibrary::Clear();
    // The plain loader must refuse the very file that the replacing loader then accepts, and the
    // log must name it.
    EXPECT_FALSE(Core::EffectLibrary::LoadBinaryFile(dir.File("v3.pbi"), "Common"));
    Core::EffectLibrary::LoadBinaryReplacing(dir.File("v3.pbi"), "Common");
    ASSERT_NE(Core::EffectLibrary::FindByName("three"), nullptr);
    EXPECT_EQ(Core::EffectLibrary::FindByName("three")->systems.at(0)->GetVersion(), 3);
    EXPECT_NE(log.Text().find("Unsupported effect version: " + dir.File("v3.pbi")), std::string::npos);
    Core::EffectLibrary::Clear();
}

}  // namespace
