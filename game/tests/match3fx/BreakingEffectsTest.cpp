/*
 * Checks the debris of broken boxes and ice and the cracks in the ground, from single particles up
 * to whole effects. Small XML descriptions feed the particles, which are then stepped with fixed
 * time slices until they leave the screen or the effect reports its end. Blasts change a
 * particle's velocity directly, and each particle remembers how many it has taken. Random values
 * are seeded before effects are built, and the expectations are mostly ranges or formulas that
 * hold for whatever was drawn.
 */
#include "match3fx/BreakingEffects.h"
#include "match3fx/GroundCrackingEffect.h"
#include "match3fx/Match3EffectLayers.h"
#include "match3fx/Match3Particle.h"
#include "match3fx/Match3ParticleManager.h"

#include "Match3FxTestSupport.h"
#include "core/math/Random.h"
#include "match3board/Match3Tuning.h"
#include "widgets/StripEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Match3FxTest::XmlDocument;

// A particle description with every required element: speed 100..200 px/s,
// no spin, opaque, a raised shadow and no flash.
std::string Description(const std::string& name, const std::string& extra)
{
    // The extra text goes in as the last children of the description, so particle nodes and spark
    // fans become siblings of the motion elements they rely on.
    return "<" + name + R"( blendMode="ADD">
  <velocityVector min="100" max="200"/>
  <angle min="0" max="0"/>
  <rotationSpeed min="1" max="1" minDuration="1" maxDuration="1"><key value="90"/><key value="90"/></rotationSpeed>
  <alpha minDuration="1" maxDuration="1"><key value="1"/><key value="1"/></alpha>
  <shadow minDuration="1" maxDuration="1"><key min="1.5" max="1.5"/><key min="1" max="1"/></shadow>
  <highlight minDuration="1" maxDuration="1"><key min="0" max="0"/><key min="0" max="0"/></highlight>
  <velocityAngle min="30" max="150"/>
)" + extra + "</" + name + ">";
}

// The two fragments lie at x 10 and 50, on either side of the middle of a 60 px cell, so one
// description covers both directions of flight.
const char* kFragments = R"(
  <box1Particle posX="10" posY="30" textureId="BreakFxFragment"/>
  <box1Particle posX="50" posY="30" textureId="BreakFxFragment"/>
)";

// Only a right-hand fan is described here, so a box built from this text has no left sparks.
const char* kSparks = R"(
  <boxSparksEffectRight>
    <velocityVector min="100" max="200"/>
    <alpha minDuration="1" maxDuration="1"><key value="1"/><key value="1"/></alpha>
    <highlight minDuration="1" maxDuration="1"><key min="0" max="0"/></highlight>
    <velocityAngle min="100" max="160"/>
    <particle n="3" posX="30" posY="30" textureId="BreakFxFragment"/>
  </boxSparksEffectRight>
)";

class BreakingEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::SeedRand(7);
        // Gravity is a global shared with the effects, so it is set before each test; the fall
        // time computed further down depends on this exact value.
        Match3GravityForEffects = 1000.0f;
        // The flag outlives the fixture object, which is built anew for each test, so the texture
        // is declared once per process.
        static bool declared = false;
        if (!declared) {
            Match3FxTest::DeclareSolidTexture("BreakFxFragment", 20, 12, 0xffffffff);
            declared = true;
        }
    }
    Match3FxTest::RecordingDeviceScope device;
};

// Builds one debris particle: its place and texture come from the child node, its motion from the
// root. The cell corner (100, 100) plus posX 10 and posY 30 puts it at (110, 130). The last two
// flags are the reverse of those given to the spark in the blast test.
std::unique_ptr<Match3TextureParticle> Fragment(XmlDocument& document)
{
    return std::make_unique<Match3TextureParticle>(FPoint(100, 100), document.Root()->first_node("box1Particle"),
                                                   document.Root(), std::string(), false, true);
}

TEST_F(BreakingEffects, TheFanSteersClearOfTheVerticalAndScalesTheSpeed)
{
    // Angles are spread evenly from min to max, and one that lands between 85 and 95 is moved to
    // the nearer edge: 87 becomes 85, 92 becomes 95, and 90 itself goes to 95. For 0..100 with
    // index 1 of 3 the even angle is 50, and a jitter of 0.1 adds 5. 84 and 96 are already outside
    // the gap and stay.
    struct Case {
        float min, max;
        int i, n;
        float jitter, angle;
    } cases[] = {
        {87, 87, 0, 2, 0, 85},  {92, 92, 0, 2, 0, 95},  {84, 84, 0, 2, 0, 84},  {96, 96, 0, 2, 0, 96},
        {90, 90, 1, 2, 0, 95},  {0, 100, 1, 3, 0.1f, 55.0f},
        // One fragment takes the range's start instead of dividing by zero.
        {30, 150, 0, 1, 0.05f, 30},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Match3ParticleManager::FanAngle(c.min, c.max, c.i, c.n, c.jitter), c.angle)
            << c.min << ".." << c.max << " " << c.i << "/" << c.n;
    // The factor depends on the distance from the vertical, so 45 and 135 agree: both are halfway,
    // giving 0.5 to the power 0.85 plus 0.2. Straight up gives 1 + 0.2.
    EXPECT_FLOAT_EQ(Match3ParticleManager::SpeedFactor(45), std::pow(0.5f, 0.85f) + 0.2f);
    EXPECT_FLOAT_EQ(Match3ParticleManager::SpeedFactor(135), std::pow(0.5f, 0.85f) + 0.2f);
    EXPECT_FLOAT_EQ(Match3ParticleManager::SpeedFactor(90), 1.2f);
}

TEST_F(BreakingEffects, BlastsPushThreeTimesOnceEachAndOnlyWithinReach)
{
    XmlDocument document(Description("BreakingBoxEffect", kFragments));
    auto particle = Fragment(document);  // at (110, 130)
    const FPoint centre(110, 30);         // 100 px below
    particle->SetVelocity(FPoint(0, 0));
    // The rows run in order on one particle, so each speed includes the earlier pushes: 250, then
    // 500 more, then 500 more. A radius of 99 misses at 100 px and does not use up wave 1, but a
    // successful push does. Force ignores the radius. A centre only 0.05 px away gives no push and
    // leaves wave 3 free for the next row. After three pushes even a forced wave 4 is refused.
    struct Step {
        int wave;
        bool force;
        FPoint centre;
        float radius;
        bool pushed;
        float speed;
    } steps[] = {
        {1, false, centre, 99.0f, false, 0},    {1, false, centre, 100.0f, true, 250},
        {1, false, centre, 200.0f, false, 250}, {2, true, centre, 0.5f, true, 750},
        {3, false, FPoint(110, 130.05f), 10.0f, false, 750}, {3, false, centre, 150.0f, true, 1250},
        {4, true, centre, 500.0f, false, 1250},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(particle->ApplyBlast(s.wave, s.force, s.centre, s.radius), s.pushed) << "wave " << s.wave;
        EXPECT_NEAR(particle->GetVelocity().y, s.speed, 1e-3f) << "wave " << s.wave;
    }
    EXPECT_EQ(particle->GetBlastCount(), 3u);
    // A spark refuses blasts altogether, even a forced one that has a new wave number.
    Match3TextureParticle spark(FPoint(0, 0), document.Root()->first_node("box1Particle"), document.Root(), "", true,
                                false);
    EXPECT_FALSE(spark.ApplyBlast(9, true, FPoint(500, 500), 1.0f));
}

TEST_F(BreakingEffects, AFragmentFallsUntilItHasLeftTheScreenWhateverItsAge)
{
    XmlDocument document(Description("BreakingBoxEffect", kFragments));
    auto particle = Fragment(document);
    EXPECT_FLOAT_EQ(particle->GetScale(), 1.0f);  // no "size": scale 1
    particle->SetVelocity(FPoint(0, 0));
    int steps = 0;
    // The step limit keeps a particle that never finishes from hanging the test; the time check
    // below would then fail.
    while (!particle->IsFinished() && steps < 1000) {
        particle->Update(0.01f);
        ++steps;
    }
    // From y 130 under 1000 px/s^2 the top edge (y + 6) passes 0 after about 0.52 s.
    EXPECT_NEAR(steps * 0.01f, std::sqrt(2.0f * 136.0f / 1000.0f), 0.02f);
    // Half of the 12 px texture is 6, so the particle ends only when its top edge, not its centre,
    // is below the screen.
    EXPECT_LT(particle->GetPosition().y, -6.0f + 1e-3f);
}

TEST_F(BreakingEffects, MissingRequiredElementsAreDefaultedNotDereferenced)
{
    // Nothing but the particle node is given, so velocity, alpha, shadow and the rest must all
    // come from defaults. Updating and drawing are exercised too, because each reads values the
    // constructor had to fill in.
    XmlDocument document(R"(<Broken><box1Particle posX="0" posY="0" textureId="BreakFxFragment"/></Broken>)");
    Match3TextureParticle particle(FPoint(0, 0), document.Root()->first_node("box1Particle"), document.Root(), "",
                                   false, true);
    EXPECT_FLOAT_EQ(particle.GetAlpha(), 1.0f);
    particle.Update(0.1f);
    particle.DrawWithEffects();
    BreakingBoxEffect effect(FPoint(0, 0), document.Root(), 1, true);
    EXPECT_EQ(effect.GetParticles().size(), 1u);
}

TEST_F(BreakingEffects, NoExtrasEndsWithTheDebris)
{
    XmlDocument document("<Root>" + Description("BreakingBoxEffect", std::string(kFragments) + kSparks) +
                         R"(<StripTrace textureId="BreakFxFragment" nSectors="4"><key height="3"/><key height="3"/></StripTrace></Root>)");
    BreakingBoxEffect effect(FPoint(100, 300), document.Root()->first_node("BreakingBoxEffect"), 1, true);
    // With the extras switched off the burst counts as over from the start, so the life of the
    // effect depends on its debris alone.
    EXPECT_TRUE(effect.IsBurstOver());
    EXPECT_FALSE(effect.GetRightSparks());
    EXPECT_FALSE(effect.GetLeftSparks());
    ASSERT_EQ(effect.GetParticles().size(), 2u);
    // Right of the cell's middle flies right, the other left.
    EXPECT_LT(effect.GetParticles()[0]->GetVelocity().x, 0.0f);
    EXPECT_GT(effect.GetParticles()[1]->GetVelocity().x, 0.0f);
    int frames = 0;
    // Both exits of the loop look the same afterwards, so IsFinished is checked again to tell a
    // real end from the frame limit.
    while (!effect.IsFinished() && frames < 2000) {
        EXPECT_TRUE(effect.IsBurstOver());
        effect.Update(0.02f);
        effect.Draw();
        ++frames;
    }
    EXPECT_TRUE(effect.IsFinished());
    EXPECT_TRUE(effect.GetParticles().empty());
}

TEST_F(BreakingEffects, ABoxWithoutTheLeftSparksMakesOneFanWithStrips)
{
    XmlDocument document("<Root>" + Description("BreakingBoxEffect", std::string(kFragments) + kSparks) +
                         R"(<StripTrace textureId="BreakFxFragment" nSectors="4"><key height="3"/><key height="3"/></StripTrace></Root>)");
    // The same description as above, but with the extras on: now the spark fan is built and has to
    // finish as well.
    BreakingBoxEffect effect(FPoint(100, 300), document.Root()->first_node("BreakingBoxEffect"), 1, false);
    ASSERT_TRUE(effect.GetRightSparks());
    EXPECT_FALSE(effect.GetLeftSparks());
    const auto& sparks = effect.GetRightSparks()->GetParticles();
    ASSERT_EQ(sparks.size(), 3u);
    for (const auto& spark : sparks)
        EXPECT_TRUE(spark->GetStrip()) << "box sparks trail strips";
    // The first spark, at 100 degrees, flies 20 to 50 px/s below the maximum.
    const float speed = sparks[0]->GetVelocity().Length();
    // The maximum is 200, so taking off 20 to 50 leaves 150 to 180. The first of three sparks sits
    // at the start of the 100..160 range, which is clear of the vertical and therefore not moved.
    EXPECT_GE(speed, 150.0f);
    EXPECT_LE(speed, 180.0f);
    EXPECT_NEAR(sparks[0]->GetVelocity().GetAngle() * 180.0f / 3.14159265f, 100.0f, 1e-3f);
    int frames = 0;
    while (!effect.IsFinished() && frames < 5000) {
        effect.Update(0.02f);
        effect.Draw();
        ++frames;
    }
    EXPECT_TRUE(effect.IsFinished());
}

TEST_F(BreakingEffects, IceWaitsForItsDelayAndOnlyTheBreakingLayerIsBlasted)
{
    XmlDocument document("<Root>" + Description("BreakingIceEffect", R"(<firstIceParticle posX="30" posY="30" textureId="BreakFxFragment"/>)") + "</Root>");
    auto* ice = new BreakingIceEffect(FPoint(0, 0), document.Root()->first_node("BreakingIceEffect"), 1, false, 0.3f);
    // Both ice fans are required: their absence is logged and leaves none.
    EXPECT_FALSE(ice->GetRightSparks());
    const FPoint start = ice->GetParticles()[0]->GetPosition();
    // 0.2 s of the 0.3 s delay pass, so the debris must not have moved and 0.1 s must be left.
    ice->Update(0.2f);
    EXPECT_FLOAT_EQ(ice->GetParticles()[0]->GetPosition().y, start.y);
    EXPECT_NEAR(ice->GetDelay(), 0.1f, 1e-6f);
    Match3EffectLayers layers;
    // The layers own the effect from here on, so the test does not delete it.
    layers.Add(5, ice);
    // The blast centre is 30 px from the particle, far beyond the radius of 0.5, so only the force
    // flag lets it through. It counts although the ice is still waiting for its delay.
    layers.ApplyBlast(4, true, FPoint(30, 0), 0.5f);
    EXPECT_EQ(ice->GetParticles()[0]->GetBlastCount(), 1u);
}

TEST(GroundCrackingEffect, AnswersTrueOnceWhenItCrossesFourTenths)
{
    Core::SeedRand(3);
    GroundCrackingEffect cracking;
    EXPECT_FLOAT_EQ(cracking.GetWindows()[0].first, 0.0f);
    EXPECT_FLOAT_EQ(cracking.GetWindows()[0].second, 0.1f);
    for (const auto& window : cracking.GetWindows())
        EXPECT_LE(window.second, 0.3f);
    int trueAnswers = 0;
    float trueAt = 0.0f;
    // Sixty steps run well past the crossing, so a second true answer would be counted. The 40th
    // step only reaches about 0.4; the 41st passes it, hence 0.41.
    for (int i = 1; i <= 60; ++i)
        if (cracking.Update(0.01f)) {
            ++trueAnswers;
            trueAt = i * 0.01f;
        }
    EXPECT_EQ(trueAnswers, 1);
    EXPECT_NEAR(trueAt, 0.41f, 1e-4f);
    EXPECT_TRUE(cracking.IsFinished());
    // A time of -1 marks the finished state.
    EXPECT_FLOAT_EQ(cracking.GetTime(), -1.0f);
}

TEST(GroundCrackingEffect, DrawsTheNodeAtOnceAndEachCrackOnlyInsideItsWindow)
{
    Match3FxTest::RecordingDeviceScope scope;
    for (const char* id : {"Match3GroundCleftsNode", "Match3GroundCleft1a", "Match3GroundCleft2a",
                           "Match3GroundCleft3a", "Match3GroundCleft4a", "Match3GroundCleft5a",
                           "Match3GroundCleft6a"})
        Match3FxTest::DeclareSolidTexture(id, 60, 60, 0xff402010);
    // The textures have to be declared before they are loaded, and the recording device must
    // already be in place.
    GroundCrackingEffect::LoadTextures();
    Core::SeedRand(9);
    GroundCrackingEffect cracking;
    const IRect cell(120, 60, 60, 60);
    // The quads drawn at a time: the node and the cracks whose window has
    // begun, each once more past the middle of its window.
    auto quadsAt = [&](float time) {
        int expected = 0;
        for (int k = 0; k < 7; ++k) {
            const auto& window = cracking.GetWindows()[k];
            // The progress b has no upper limit, so a crack whose window has passed still counts
            // as two quads. Index 0 is the node, which is never drawn twice. At exactly the start
            // of a window b is 0 and nothing is expected.
            const float b = (time - window.first) / (window.second - window.first);
            if (b > 0.0f)
                expected += (k > 0 && b > 0.5f) ? 2 : 1;
        }
        return expected;
    };
    float time = 0.0f;
    for (float step : {0.0f, 0.005f, 0.05f, 0.1f, 0.1f}) {
        cracking.Update(step);
        time += step;
        scope.device.ClearCalls();
        cracking.Draw(cell);
        EXPECT_EQ(int(scope.Calls({"DrawQuad"}).size()), quadsAt(time)) << "at " << time;
    }
    EXPECT_GE(quadsAt(0.005f), 1);  // the node shows at once
    // The steps so far add up to 0.255, so this one reaches 0.455 and passes the end at 0.4.
    cracking.Update(0.2f);
    scope.device.ClearCalls();
    cracking.Draw(cell);
    EXPECT_TRUE(scope.Calls({"DrawQuad"}).empty());  // over
}

}  // namespace
