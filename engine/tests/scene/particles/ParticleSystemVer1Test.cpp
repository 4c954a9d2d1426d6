/*
 * Runs first-version particle systems through loading, Reset, Update and Draw and checks their
 * pools, clocks, frames and recorded draw calls. A system is usually described by one XML element;
 * Reset then fills its pool, Update moves the clock on and Draw reports to the fixture's recording
 * device. The order matters, since changed parameters reach the particles at a Reset and nothing
 * is drawn before bornTime. Tests that compare random results seed the global generator again
 * before each run.
 */
#include "ParticleSystemFixture.h"
#include "ParticleTestSupport.h"

#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "core/math/Random.h"
#include "render/RecordingRenderDevice.h"
#include "render/VertexBuffer.h"
#include "scene/particles/ParticleSystemVer1.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace {

using SystemV1 = ParticleSystemVer1;

// Compares the whole recorded text with its arguments, so that "SetBlendMode(2)" is told apart
// from "SetBlendMode(0)".
int Exactly(const Render::RecordingRenderDevice& device, const std::string& call)
{
    return static_cast<int>(std::count(device.calls.begin(), device.calls.end(), call));
}

// A system read from the attributes and children of one element.
SystemV1 Ver1FromXml(const std::string& element)
{
    Xml::TiXmlDocument document;
    document.Parse(element.c_str());
    SystemV1 system;
    system.LoadXml(document.RootElement());
    return system;
}

// The texture size matters to the animation tests: a 64 x 32 sheet cut into 16 x 32 cells has
// exactly four frames.
class Ver1 : public ParticleTest::SystemFixture {
protected:
    Ver1() : SystemFixture(64, 32, 7) {}
};

TEST_F(Ver1, ThePoolHoldsAtMostThreeHundredAndMayBeEmpty)
{
    // A request above the limit is cut in both places, in the pool and in numOfParticles itself,
    // so the two agree after Reset.
    SystemV1 system = Ver1FromXml(R"(<P numOfParticles="500"/>)");
    system.Reset();
    EXPECT_EQ(system.pool.size(), 300u);
    EXPECT_EQ(system.numOfParticles, 300);

    SystemV1 none = Ver1FromXml(R"(<P numOfParticles="0" bornTime="0.5"/>)");
    none.Reset();
    // The clock reaches 0.25 here, still before bornTime 0.5, so even an empty pool has to wait;
    // the next update brings it to 0.75.
    none.Update(0.25f);
    EXPECT_FALSE(none.IsFinished());
    none.Update(0.5f);
    EXPECT_TRUE(none.IsFinished()) << "an empty pool is finished at its first update after bornTime";

    // A negative count must end as an empty pool; converted to an unsigned size as it is, it would
    // ask for an enormous one.
    SystemV1 negative = Ver1FromXml(R"(<P numOfParticles="-4"/>)");
    negative.Reset();
    EXPECT_TRUE(negative.pool.empty());
}

TEST_F(Ver1, OnlyThePartOfAStepAfterBornTimeCounts)
{
    SystemV1 system = Ver1FromXml(R"(<P numOfParticles="3" bornTime="1" lifeInitial="10" texture="dot.png"/>)");
    system.Reset();
    system.Update(0.5f);
    system.Draw();
    EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 0) << "nothing is drawn before bornTime";
    // The clock goes from 0.5 to 1.2 and passes bornTime 1 on the way, so the particles age by 0.2
    // and not by the full step of 0.7.
    system.Update(0.7f);
    for (const auto& particle : system.pool)
        EXPECT_NEAR(particle.age, 0.2f, 1e-5f);
    system.Draw();
    EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 1);
}

TEST_F(Ver1, TheDeadCounterStopsReEmissionAndFinishes)
{
    SystemV1 system = Ver1FromXml(R"(<P numOfParticles="4" lifeInitial="1" needStartDeadCounter="1" deadCountTime="2"/>)");
    EXPECT_FALSE(system.IsInfinite());
    system.Reset();
    float time = 0.0f;
    // The time limit keeps the loop from running forever if the system never finishes.
    while (!system.IsFinished() && time < 10.0f) {
        system.Update(0.1f);
        time += 0.1f;
    }
    EXPECT_TRUE(system.IsFinished());
    // Lives of 1 s end at about 1, 2 and 3 s. Those begun around the stop at 2 s are played out,
    // which gives 3 s; the tolerance leaves room for one step of 0.1 s and rounding.
    EXPECT_NEAR(time, 3.0f, 0.15f) << "every particle ends once more after the stop at 2 s";

    SystemV1 endless = Ver1FromXml(R"(<P numOfParticles="4" lifeInitial="0.5"/>)");
    EXPECT_TRUE(endless.IsInfinite());
    endless.Reset();
    // These 5 s are ten lifetimes of 0.5 s, so the pool has been born again many times before
    // Finish is called.
    for (int i = 0; i < 50; ++i)
        endless.Update(0.1f);
    EXPECT_FALSE(endless.IsFinished());
    endless.Finish();
    // After Finish the living particles still play out their remaining life, at most 0.5 s, which
    // fits well into these ten steps.
    for (int i = 0; i < 10 && !endless.IsFinished(); ++i)
        endless.Update(0.1f);
    EXPECT_TRUE(endless.IsFinished());
}

TEST_F(Ver1, FinishBeforeBornTimeEndsAtOnce)
{
    SystemV1 system = Ver1FromXml(R"(<P bornTime="1"/>)");
    system.Reset();
    system.Update(0.5f);
    // No particle has been born yet, so there is nothing to play out and the system is finished
    // without another Update. The later step carries the clock past bornTime and must not start it
    // again.
    system.Finish();
    EXPECT_TRUE(system.IsFinished());
    system.Update(1.0f);
    system.Draw();
    EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 0);
}

TEST_F(Ver1, FramesFollowTheFrameRateBothWays)
{
    // A 64 x 32 sheet of 16 x 32 cells: frames 0..3.
    SystemV1 system = Ver1FromXml(R"(<P texture="sheet.png" isAnimation="1" frameWidth="16" frameHeight="32" lifeInitial="100">
        <Param name="fps" initial="10"/></P>)");
    system.Reset();
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        // The frame is read before the step, so the first entry is the one Reset gave. Each step
        // is 1.001 frames, a little over one, so that rounding cannot hold a frame back.
        frames.push_back(system.pool[0].frame);
        system.Update(0.1001f);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0, 1}));

    SystemV1 backwards = Ver1FromXml(R"(<P texture="sheet.png" frameWidth="16" frameHeight="32" lifeInitial="100">
        <Param name="fps" initial="-10"/></P>)");
    backwards.Reset();
    // -0.999 frames round down to one whole step back, which leaves 0.001 for the next update.
    // There -1.002 + 0.001 = -1.001 rounds down to two steps back, from frame 3 to frame 1.
    backwards.Update(0.0999f);
    EXPECT_EQ(backwards.pool[0].frame, 3) << "from frame 0 backwards to the last";
    backwards.Update(0.1002f);  // -1.002 frames on top of the 0.001 left
    EXPECT_EQ(backwards.pool[0].frame, 1) << "a step below -1 frame takes two frames back";

    SystemV1 enormous = Ver1FromXml(R"(<P texture="sheet.png" frameWidth="16" frameHeight="32" lifeInitial="100">
        <Param name="fps" initial="3e38"/></P>)");
    enormous.Reset();
    const auto start = std::chrono::steady_clock::now();
    // The step is 1.5e38 frames, still a finite float but far too many to walk one by one; the
    // frame must also stay within the sheet's 0..3.
    enormous.Update(0.5f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "frames are counted, not looped";
    EXPECT_GE(enormous.pool[0].frame, 0);
    EXPECT_LE(enormous.pool[0].frame, 3);
}

TEST_F(Ver1, TexturesAreFoundWithOrWithoutTheFolder)
{
    // The folder is recognised in any of these spellings, whatever the case, with either slash and
    // with doubled slashes, and is then written in one form. A bare file name gets the folder
    // added.
    for (const char* name : {"spark.png", "Textures/Particles/spark.png", "textures\\PARTICLES\\spark.png",
                             "textures//particles//spark.png"}) {
        SystemV1 system;
        system.SetTexture(name);
        EXPECT_EQ(system.texturePath, "Textures/Particles/spark.png") << name;
    }
    EXPECT_EQ(StripParticleFolder("Textures/Particles/"), "");
    EXPECT_EQ(StripParticleFolder("other/Spark.png"), "other/Spark.png");
}

TEST_F(Ver1, BinaryKeysNearZeroReadAsZeroAndUnknownEmittersAreLogged)
{
    LogCapture log;
    SystemV1 written;
    // The record is written by hand, so the order and number of these writes must match what
    // LoadBinary reads: one value too many or too few shifts the fields after it.
    Core::BinaryWriter w;
    w.WriteString("bin");
    w.WriteInt(3);
    for (int i = 0; i < 5; ++i)
        w.WriteFloat(1.0f);
    for (int i = 0; i < 6; ++i)
        w.WriteBool(false);
    w.WriteString("");
    w.WriteInt(9);  // no such emitter
    for (int i = 0; i < 3; ++i)
        w.WriteInt(0);
    for (int i = 0; i < 6; ++i)
        w.WriteFloat(0.0f);
    w.WriteBool(false);
    w.WriteInt(1);
    w.WriteInt(1);
    w.WriteBool(false);
    w.WriteBool(false);
    for (int i = 0; i < SystemV1::kParamCount; ++i) {
        w.WriteString(kParticleParamNames[i]);
        w.WriteInt(1);
        w.WriteFloat(0.0f);
        w.WriteInt(1);
        // Both signs are tried: 0.005 and -0.01 are each close enough to zero to be read as
        // exactly 0.
        for (float f : {0.0f, 0.005f, -0.01f})  // time, initial, variation
            w.WriteFloat(f);
    }
    Core::BinaryReader reader(w.GetData());
    SystemV1 system;
    // Set before loading, so that the check below can tell a kept type from one overwritten by the
    // record.
    system.emitterType = SystemV1::kRect;
    EXPECT_TRUE(system.LoadBinary(reader));
    EXPECT_EQ(system.emitterType, SystemV1::kRect) << "an unknown type keeps the current one";
    EXPECT_NE(log.Text().find("Unknown emitter type 9"), std::string::npos);
    EXPECT_EQ(system.params[SystemV1::kSize].keys.at(0).initial, 0.0f);
    EXPECT_EQ(system.params[SystemV1::kSize].keys.at(0).variation, 0.0f);
}

TEST_F(Ver1, ASystemWithoutAPictureDrawsNothing)
{
    // The element names no texture, so both ways of drawing must leave the device alone, down to
    // binding nothing.
    SystemV1 system = Ver1FromXml(R"(<P numOfParticles="5"/>)");
    system.Reset();
    system.Update(0.1f);
    system.Draw();
    system.DrawPlain();
    EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 0);
    EXPECT_EQ(recorder.Count("Bind"), 0);
}

TEST_F(Ver1, DrawingBlendsAsAskedAndFollowsTheCurrentColour)
{
    SystemV1 system = Ver1FromXml(R"(<P numOfParticles="2" texture="dot.png" lifeInitial="10">
        <Param name="x" initial="0"/><Param name="y" initial="0"/><Param name="size" initial="4"/></P>)");
    system.SetPosition(100, 200);
    system.Reset();
    system.SetAlpha(0.5f);
    // Green is 128 of 255 and the alpha factor is 0.5, so a white particle comes out as alpha
    // 0x7F, red 0xFF, green 0x80 and blue 0xFF, with alpha in the highest byte.
    recorder.SetCurrentColor(Color::FromRGBA(255, 128, 255, 255));
    system.Update(0.0f);
    recorder.ClearCalls();
    system.Draw();
    EXPECT_EQ(Exactly(recorder, "SetBlendMode(2)"), 1) << "XML systems blend additively unless they say otherwise";
    EXPECT_EQ(recorder.calls.back(), "SetBlendMode(0)");
    ASSERT_EQ(recorder.uploadedVertices.size(), 8u);
    const Render::Vertex& corner = recorder.uploadedVertices[0];
    EXPECT_EQ(corner.color, 0x7FFF80FFu) << "green halved by the current colour, alpha by the factor";
    // Size 4 is the distance from the centre to each side: around (100, 200) the quad runs from 96
    // to 104 in x and begins at 196 in y, although the texture is not square.
    EXPECT_FLOAT_EQ(corner.x, 96.0f);
    EXPECT_FLOAT_EQ(corner.y, 196.0f);
    EXPECT_FLOAT_EQ(recorder.uploadedVertices[3].x, 104.0f);

    recorder.ClearCalls();
    // DrawPlain leaves the blend mode to its caller but draws the same single batch.
    system.DrawPlain();
    EXPECT_EQ(recorder.Count("SetBlendMode"), 0);
    EXPECT_EQ(recorder.Count("DrawIndexedVertexBuffer"), 1);
}

// Quads are packed: a dead particle before living ones leaves no stale quad
// in the batch and drops none of theirs.
TEST_F(Ver1, OnlyLivingParticlesFillTheBatch)
{
    // The long line spreads the particles out, so that a quad taken from the wrong particle would
    // show in its position.
    SystemV1 system = Ver1FromXml(R"(<P numOfParticles="3" texture="dot.png" lifeInitial="10" emitterType="line" lineLength="300">
        <Param name="x" initial="0"/><Param name="y" initial="0"/></P>)");
    system.SetPosition(500, 400);
    system.Reset();
    system.Update(0.0f);
    system.pool[0].alive = false;
    system.Draw();
    ASSERT_EQ(recorder.uploadedVertices.size(), 8u);
    // With slot 0 dead, quad 0 belongs to particle 1 and quad 1 to particle 2. Corners 0 and 3 lie
    // opposite each other, so their mean is the quad's centre.
    for (int quad = 0; quad < 2; ++quad) {
        const auto& first = recorder.uploadedVertices[4 * quad];
        const auto& last = recorder.uploadedVertices[4 * quad + 3];
        const auto& particle = system.pool[quad + 1];
        EXPECT_NEAR((first.x + last.x) / 2, particle.originX + particle.offsetX, 1e-3f) << quad;
        EXPECT_NEAR((first.y + last.y) / 2, particle.originY + particle.offsetY, 1e-3f) << quad;
    }
}

TEST_F(Ver1, KeyInitialsChangeOnlyKnownKeys)
{
    SystemV1 system;
    system.SetKeyInitial("alpha", 1, 10.0f);
    // The alpha parameter has two keys here, so index 2 is out of range: the call is ignored and
    // adds no key, just as the unknown name below is ignored.
    system.SetKeyInitial("alpha", 2, 20.0f);
    system.SetKeyInitial("nothing", 0, 30.0f);
    EXPECT_EQ(system.params[SystemV1::kAlpha].keys[1].initial, 10.0f);
    EXPECT_EQ(system.params[SystemV1::kAlpha].keys.size(), 2u);
}

// The particles share the parameters they were given at the last Reset:
// later changes reach them only at the next one, also through rebirths.
TEST_F(Ver1, KeyInitialsReachTheParticlesAtTheNextReset)
{
    SystemV1 system = Ver1FromXml(R"(<P numOfParticles="2" lifeInitial="0.1" texture="dot.png"/>)");
    system.Reset();
    system.Update(0.05f);
    system.SetKeyInitial("alpha", 0, 10.0f);
    system.SetKeyInitial("alpha", 1, 10.0f);
    // Age 0.05 + 0.1 passes the life of 0.1, so the rebirth happens after the change and still has
    // to use the old alpha of 255.
    system.Update(0.1f);  // every particle is born again
    for (const auto& particle : system.pool)
        EXPECT_EQ(particle.params[SystemV1::kAlpha].value, 255.0f);
    system.Reset();
    for (const auto& particle : system.pool)
        EXPECT_EQ(particle.params[SystemV1::kAlpha].value, 10.0f);
}

// Positions of a seeded line emitter in velocity mode after half a second:
// the same on every run (the order of random draws is fixed).
TEST_F(Ver1, ASeededSystemRepeatsItsParticles)
{
    const char* const definition = R"(<P numOfParticles="4" lifeInitial="2" lifeVariation="0.5" startTime="0.2"
        isVelocity="1" emitterType="line" lineLength="100" emitterAngle="90" emitterRange="60" texture="dot.png">
        <Param name="v" initial="50" variation="10"/><Param name="size" initial="6" variation="2"/></P>)";
    struct Place {
        float x, y, size;
    };
    auto run = [&] {
        // Seeding inside the run gives both runs the same generator state, whatever was drawn
        // before.
        Core::SeedRand(2024);
        SystemV1 system = Ver1FromXml(definition);
        system.SetPosition(500, 300);
        system.Reset();
        for (int i = 0; i < 5; ++i)
            system.Update(0.1f);
        std::vector<Place> places;
        for (const auto& p : system.pool)
            places.push_back({p.posX + p.originX + p.offsetX, p.posY + p.originY + p.offsetY,
                              p.params[SystemV1::kSize].value});
        return places;
    };
    const std::vector<Place> first = run();
    // These numbers depend on the order of the random draws: adding, dropping or swapping a draw
    // in loading, Reset or Update changes them even if the movement itself is still right.
    const std::vector<Place> golden = {{433.7333f, 302.0497f, 7.6184f},
                                       {447.6418f, 298.2984f, 4.7731f},
                                       {497.4922f, 298.3356f, 5.7606f},
                                       {528.9511f, 294.9387f, 6.1329f}};
    const std::vector<Place> second = run();
    ASSERT_EQ(first.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_NEAR(first[i].x, golden[i].x, 1e-3f) << "particle " << i;
        EXPECT_NEAR(first[i].y, golden[i].y, 1e-3f) << "particle " << i;
        EXPECT_NEAR(first[i].size, golden[i].size, 1e-4f) << "particle " << i;
    }
}

// A system that takes over a prototype whose curves have other key counts
// keeps its pool and then runs exactly as a copy of the prototype: its
// particles' curve keys follow the prototype's parameters, also while
// particles are born again before the next Reset.
TEST_F(Ver1, ATakenOverSystemRunsAsACopyOfItsPrototype)
{
    SystemV1 target = Ver1FromXml(R"(<P numOfParticles="3" lifeInitial="0.3" texture="dot.png"/>)");
    const SystemV1 prototype = Ver1FromXml(R"(<P numOfParticles="5" lifeInitial="0.2" texture="dot.png">
        <Param name="size"><spline><key initial="2"/><key initial="9" variation="3"/><key initial="4"/></spline></Param>
        <Param name="alpha"><spline><key initial="255"/><key initial="128" variation="20"/><key initial="60"/>
        <key initial="0"/></spline></Param></P>)");
    target.Reset();
    target.Update(0.1f);
    // The prototype has three size keys and four alpha keys, while the target's living particles
    // hold curves built from its own parameters. Their next rebirth therefore has to cope with
    // different key counts.
    ASSERT_TRUE(target.TakeOver(prototype));
    target.Update(0.25f);  // every particle is born again from the prototype's parameters
    auto run = [](SystemV1& system) {
        Core::SeedRand(7);
        system.Reset();
        std::vector<float> values;
        // Six steps make 0.42 s, more than two lifetimes of 0.2 s, so the compared values also
        // cover rebirths. A different pool size would show as well, as a list of another length.
        for (int step = 0; step < 6; ++step) {
            system.Update(0.07f);
            for (const auto& particle : system.pool)
                for (int param : {SystemV1::kSize, SystemV1::kAlpha})
                    values.push_back(particle.params[param].value);
        }
        return values;
    };
    SystemV1 copy = prototype;
    const std::vector<float> expected = run(copy);
    EXPECT_EQ(run(target), expected);
    EXPECT_EQ(target.pool.size(), 5u);
}

}  // namespace
