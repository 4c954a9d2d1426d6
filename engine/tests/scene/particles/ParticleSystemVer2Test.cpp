/*
 * Exercises second-version particle systems: saving and loading as XML and binary, the birth
 * clock, the dead counter, and the quads, frames and fog calls that drawing produces. The storage
 * tests send one definition through a save and a load and compare the results as bytes or text.
 * The others load a short element, call Reset before Update and Draw, and read the pool or the
 * recorded calls. An effect holding several systems is checked as well.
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
#include "scene/particles/ParticleSystemVer2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using SystemV2 = ParticleSystemVer2;

// Prints an element to text, so that two saved systems can be compared as strings, attribute order
// included.
std::string ElementText(const TiXmlElement& element)
{
    Xml::TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.CStr();
}

SystemV2 Ver2FromXml(const std::string& element)
{
    Xml::TiXmlDocument document;
    document.Parse(element.c_str());
    SystemV2 system;
    system.LoadXml(document.RootElement());
    return system;
}

// The definition shared by the storage tests. Fractions such as 40.5, a negative orientation and
// keys with gradients have to come through a save unchanged. It gives no lineLength, which SaveXml
// still writes, as 0.
const char* const kRich = R"(<ParticleSystem name="rich" numOfParticles="12" lifeInitial="1.5" lifeVariation="0.5"
    startTime="0.25" bornTime="0.5" needStartDeadCounter="true" deadCountTime="3" linkedParticles="1"
    orientParticles="1" isVelocity="1" isEqual="1" hotPointX="0" hotPointY="0.25" texture="spark.png"
    emitterType="rect" rectWidth="40.5" rectHeight="20" emitterAngle="31" emitterRange="62" emitterOrientation="-117"
    isAnimation="1" frameWidth="8" frameHeight="8" isScaledNonproportional="1" isEqualCreateTime="1">
  <Param name="v" similar="1" removal="3"><Key time="0" valueLower="10" valueUpper="20" fixedGrad="1"
      lgradLower="-1" lgradUpper="1" rgradLower="2" rgradUpper="4"/><Key time="0.5" valueUpper="30"/>
      <Key time="1" valueLower="0.5" valueUpper="0.75"/></Param>
  <Param name="alpha"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1"/></Param>
</ParticleSystem>)";

class Ver2 : public ParticleTest::SystemFixture {
protected:
    Ver2() : SystemFixture(32, 32, 11) {}
};

TEST_F(Ver2, BinaryRecordsRoundTripByteForByte)
{
    SystemV2 system = Ver2FromXml(kRich);
    Core::BinaryWriter first;
    system.SaveBinary(first);
    Core::BinaryReader reader(first.GetData());
    SystemV2 again;
    ASSERT_TRUE(again.LoadBinary(reader));
    // Nothing left over means that LoadBinary read exactly as much as SaveBinary wrote; otherwise
    // a following record would be read from the wrong place.
    EXPECT_EQ(reader.BytesLeft(), 0u);
    Core::BinaryWriter second;
    again.SaveBinary(second);
    EXPECT_EQ(first.GetData(), second.GetData());
    // Equal bytes would not reveal a value lost alike in both saves, so one angle is compared with
    // the XML's number. The file gives degrees and the settings hold radians.
    EXPECT_FLOAT_EQ(again.settings.emitterAngle, 31 * ParticleMath::kDegree) << "whole degrees survive a save";
}

TEST_F(Ver2, XmlToBinaryToXmlKeepsEveryField)
{
    SystemV2 system = Ver2FromXml(kRich);
    // One element is written from the system read from XML, the other from the system that went
    // through binary; equal texts mean that no field SaveXml writes was changed on the way.
    TiXmlElement written("ParticleSystem");
    system.SaveXml(&written);
    Core::BinaryWriter bytes;
    system.SaveBinary(bytes);
    Core::BinaryReader reader(bytes.GetData());
    SystemV2 fromBinary;
    fromBinary.LoadBinary(reader);
    TiXmlElement rewritten("ParticleSystem");
    fromBinary.SaveXml(&rewritten);
    EXPECT_EQ(ElementText(written), ElementText(rewritten));
    // These values are looked up by themselves because the comparison above would also hold if
    // both texts lacked them.
    EXPECT_NE(ElementText(written).find("hotPointY=\"0.25\""), std::string::npos);
    EXPECT_NE(ElementText(written).find("rectWidth=\"40.5\""), std::string::npos);
    EXPECT_NE(ElementText(written).find("lineLength=\"0\""), std::string::npos);
}

TEST_F(Ver2, AdditiveIsTheXmlDefaultAndSmallBinaryShapesSnap)
{
    // The default depends on the way in: an element without the attribute loads as additive, while
    // a system made in code and sent through binary is not.
    EXPECT_TRUE(Ver2FromXml("<P/>").settings.additive);
    SystemV2 system;
    system.settings.shapeA = 0.05f;
    system.settings.shapeC = 0.05f;
    Core::BinaryWriter writer;
    system.SaveBinary(writer);
    Core::BinaryReader reader(writer.GetData());
    SystemV2 read;
    read.LoadBinary(reader);
    EXPECT_FALSE(read.settings.additive);
    // The same 0.05 is read as 0 for shapeA but kept for shapeC, so the two fields must not share
    // one rounding rule.
    EXPECT_EQ(read.settings.shapeA, 0.0f);
    EXPECT_EQ(read.settings.shapeC, 0.05f);
}

TEST_F(Ver2, SmallPoolsDrawQuadByQuadAndLargerOnesInOneCall)
{
    // The two counts lie on either side of the switch. Since one particle lives in both pools, it
    // is the pool's size and not the number of living particles that chooses the way of drawing.
    for (int count : {10, 11}) {
        SystemV2 system = Ver2FromXml("<P texture=\"dot.png\" lifeInitial=\"5\" numOfParticles=\"" + std::to_string(count) +
                                "\"/>");
        system.Reset();
        for (std::size_t i = 1; i < system.pool.size(); ++i)
            system.pool[i].alive = false;  // only one particle shows
        system.Update(0.1f);
        recorder.ClearCalls();
        system.Draw();
        if (count == 10) {
            EXPECT_EQ(recorder.Count("DrawQuad"), 1);
            EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 0);
        } else {
            EXPECT_EQ(recorder.Count("DrawQuad"), 0);
            EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 1);
        }
    }
}

TEST_F(Ver2, BirthsAndBornTimeFollowTheClock)
{
    SystemV2 even = Ver2FromXml(R"(<P numOfParticles="4" startTime="2" isEqualCreateTime="1"/>)");
    even.Reset();
    std::vector<float> ages;
    for (const auto& p : even.pool)
        ages.push_back(p.age);
    // Four births spread over 2 s are 2 / 4 = 0.5 s apart. A negative age is the time still to
    // wait, so particle 3 is born after 1.5 s.
    EXPECT_EQ(ages, (std::vector<float>{0.0f, -0.5f, -1.0f, -1.5f}));

    SystemV2 late = Ver2FromXml(R"(<P numOfParticles="2" bornTime="1" lifeInitial="10"/>)");
    late.Reset();
    late.Update(0.7f);
    late.Update(0.7f);
    // The system's time includes the wait for bornTime, but a particle's age does not: 1.4 - 1 =
    // 0.4.
    EXPECT_FLOAT_EQ(late.time, 1.4f);
    EXPECT_NEAR(late.pool[0].age, 0.4f, 1e-5f);

    SystemV2 never = Ver2FromXml(R"(<P bornTime="1" texture="dot.png"/>)");
    never.Reset();
    // Finishing before the first update ends the system at once, and the later step past bornTime
    // must not bring it to life.
    never.Finish();
    EXPECT_TRUE(never.IsFinished());
    never.Update(2.0f);
    never.Draw();
    EXPECT_EQ(recorder.Count("DrawQuad"), 0);
}

TEST_F(Ver2, TheDeadCounterStopsAfterThePassThatReachesIt)
{
    SystemV2 system = Ver2FromXml(R"(<P numOfParticles="1" lifeInitial="1" needStartDeadCounter="1" deadCountTime="3"/>)");
    system.Reset();
    // Lives of 1 s end at about 1, 2 and 3 s. The pass that reaches 3 s still starts one more
    // generation, and the stop takes effect after it.
    for (int i = 0; i < 30; ++i)
        system.Update(0.1f);  // time 3: the generation ending now is re-emitted
    EXPECT_FALSE(system.IsFinished());
    EXPECT_TRUE(system.pool[0].alive);
    int updates = 0;
    while (!system.IsFinished() && updates < 30) {
        system.Update(0.1f);
        ++updates;
    }
    EXPECT_TRUE(system.IsFinished());
    // The last generation lives 1 s, which is ten steps of 0.1 s; one step either way is allowed
    // because the added floats are not exact.
    EXPECT_NEAR(updates, 10, 1);
}

TEST_F(Ver2, HotPointsPlaceTheQuadAndKeysRecentre)
{
    SystemV2 system = Ver2FromXml(R"(<P texture="dot.png" numOfParticles="1" lifeInitial="5" hotPointX="0" hotPointY="0">
        <Param name="x"><Key time="0"/><Key time="1"/></Param><Param name="y"><Key time="0"/><Key time="1"/></Param>
        <Param name="size"><Key time="0" valueLower="4" valueUpper="4"/><Key time="1"/></Param></P>)");
    system.SetPosition(50, 60);
    system.Reset();
    system.Update(0.0f);
    recorder.ClearCalls();
    system.Draw();
    ASSERT_EQ(recorder.Count("DrawQuad"), 1);
    // Drawing makes one more call after the quad, so the quad is the last but one.
    const std::string call = recorder.calls[recorder.calls.size() - 2];
    // With the hot point at 0, 0 the first corner lies on the system's position. Size 4 is half
    // the side, so the quad reaches from (50, 60) to (58, 68).
    EXPECT_EQ(call.rfind("DrawQuad([50 60 0], [58 60 0], [50 68 0], [58 68 0]", 0), 0u) << call;

    system.params[SystemV2::kSize].keys[0].valueUpper = 6.0f;
    // The range 4..6 has its middle at 5 and reaches 1 to each side. Setting 10 moves the middle
    // and keeps the width, which gives 9..11.
    system.SetKeyInitial("size", 0, 10.0f);
    EXPECT_EQ(system.params[SystemV2::kSize].keys[0].valueLower, 9.0f);
    EXPECT_EQ(system.params[SystemV2::kSize].keys[0].valueUpper, 11.0f);
}

// A particle moving with y rising turns by pi/2 (its first corner lies right
// of and below the anchor), one moving with y falling by 3 pi/2 (left, above).
TEST_F(Ver2, OrientedCurveParticlesTurnWithTheirPath)
{
    for (float yEnd : {100.0f, -100.0f}) {
        const std::string end = std::to_string(yEnd);
        // The fixed gradient at birth points the same way as the final value, so the direction of
        // movement is clear after the first 0.1 s.
        SystemV2 system = Ver2FromXml("<P texture=\"dot.png\" numOfParticles=\"1\" lifeInitial=\"1\" orientParticles=\"1\">"
                                "<Param name=\"x\"><Key time=\"0\"/><Key time=\"1\"/></Param>"
                                "<Param name=\"y\"><Key time=\"0\" fixedGrad=\"1\" rgradLower=\"" + end +
                                "\" rgradUpper=\"" + end + "\"/><Key time=\"1\" valueLower=\"" + end +
                                "\" valueUpper=\"" + end + "\"/></Param>"
                                "<Param name=\"size\"><Key time=\"0\" valueLower=\"4\" valueUpper=\"4\"/>"
                                "<Key time=\"1\" valueLower=\"4\" valueUpper=\"4\"/></Param></P>");
        system.SetPosition(100, 100);
        system.Reset();
        system.Update(0.1f);
        recorder.ClearCalls();
        system.Draw();
        const auto call = std::find_if(recorder.calls.begin(), recorder.calls.end(),
                                       [](const std::string& c) { return c.rfind("DrawQuad(", 0) == 0; });
        // Checked before the iterator is used, since the end iterator must not be dereferenced.
        ASSERT_NE(call, recorder.calls.end());
        float x0 = 0, y0 = 0;
        ASSERT_EQ(std::sscanf(call->c_str(), "DrawQuad([%f %f", &x0, &y0), 2) << *call;
        const auto& p = system.pool[0];
        // A curve particle's anchor is its current curve value plus its base, read after the same
        // update that the quad was drawn from.
        const float anchorX = p.values[SystemV2::kX] + p.baseX, anchorY = p.values[SystemV2::kY] + p.baseY;
        // Unturned, the first corner lies at (-4, -4) from the anchor. A turn by pi/2 takes (x, y)
        // to (-y, x), here (4, -4); a turn by 3 pi/2 takes it to (y, -x), here (-4, 4).
        if (yEnd > 0) {
            EXPECT_NEAR(x0 - anchorX, 4.0f, 1e-3f) << *call;
            EXPECT_NEAR(y0 - anchorY, -4.0f, 1e-3f) << *call;
        } else {
            EXPECT_NEAR(x0 - anchorX, -4.0f, 1e-3f) << *call;
            EXPECT_NEAR(y0 - anchorY, 4.0f, 1e-3f) << *call;
        }
    }
}

TEST_F(Ver2, FogIsSwitchedOffOnlyWhenAsked)
{
    SystemV2 system = Ver2FromXml(R"(<P texture="dot.png" numOfParticles="12"/>)");
    system.Reset();
    system.Update(0.1f);
    recorder.SetFogEnabled(true);
    // Cleared after fog is switched on, so that the test's own call is not counted.
    recorder.ClearCalls();
    system.Draw();
    EXPECT_EQ(recorder.Count("SetFogEnabled"), 0);
    system.SetNoFog(1);
    system.Draw();
    // One call switches fog off for the drawing and one puts it back; the first Draw added none.
    EXPECT_EQ(recorder.Count("SetFogEnabled"), 2);
    EXPECT_TRUE(recorder.IsFogEnabled()) << "restored";
}

TEST_F(Ver2, EffectsPassTheNoFogFlagToVersionTwoSystems)
{
    Xml::TiXmlDocument document;
    document.Parse(R"(<Effect name="e"><ParticleSystem/><ParticleSystem/></Effect>)");
    ParticleEffect effect;
    // The 2 selects the system version, and the cast below relies on it. The second system is the
    // one checked, to show that the flag goes beyond the first.
    effect.LoadXml(document.RootElement(), 2);
    ASSERT_EQ(effect.systems.size(), 2u);
    effect.SetNoFog(1);
    EXPECT_EQ(static_cast<SystemV2&>(*effect.systems[1]).noFog, 1);
}

TEST_F(Ver2, NegativeFramesRunBackwards)
{
    SystemV2 system = Ver2FromXml(R"(<P texture="sheet.png" isAnimation="1" frameWidth="8" frameHeight="32" lifeInitial="100">
        <Param name="fps"><Key time="0" valueLower="-10" valueUpper="-10"/><Key time="1" valueLower="-10" valueUpper="-10"/></Param></P>)");
    system.Reset();
    // The 32 x 32 sheet has four cells of 8 x 32, so the last frame is 3. The step leaves 0.001,
    // and the next one, -1 + 0.001 = -0.999, again goes back by one frame.
    system.Update(0.0999f);  // -0.999 frames: one step back, from 0 to the last
    EXPECT_EQ(system.pool[0].frame, 3);
    system.Update(0.1f);
    EXPECT_EQ(system.pool[0].frame, 2);
}

}  // namespace
