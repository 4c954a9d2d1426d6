/*
 * Runs the money effects of the match-three field against a money panel and checks when, how much
 * and how often they pay. A flight is built from an XML root or an artefact, puts companion
 * effects such as the rising amount into the layers it is given, and is itself added to a layer.
 * Updating the layers then moves its pieces until the first landing credits the panel. Time is
 * stepped by hand, so the moment of payment can be compared with the phase 1 duration read from
 * the pieces. The field text and the badge are also tested on their own.
 */
#include "match3fx/FieldTextAnimation.h"
#include "match3fx/Match3EffectLayers.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3MoneyParticle.h"
#include "match3fx/MoneyGivingEffects.h"

#include "Match3FxTestSupport.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Match3FxTest::XmlDocument;

// Two gold pieces (one each side of the cell's middle), motion blur keys
// and a shadow; no tail effect is named.
const char* kGold = R"(<NuggetsFlight glowMaxAlpha="0.5" pause="0.2">
  <motionBlur posSplineDt="0.02"><key x="1" time="0"/><key x="0" time="1"/></motionBlur>
  <shadow minDuration="1" maxDuration="1"><key min="1.4" max="1.4"/><key min="1" max="1"/></shadow>
  <goldParticle x="20" y="30" textureId="FlightFxPiece" valuable="true"/>
  <goldParticle x="40" y="35" textureId="FlightFxPiece" valuable="false"/>
</NuggetsFlight>)";

// Each test gets a new fixture and so a new panel. The tests rely on its money starting at 0,
// because a non-zero amount is how they recognise that a payment has happened.
class MoneyFlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Landing points and flight times are drawn at random; a fixed seed makes a run repeatable
        // whatever tests ran before it.
        Core::SeedRand(11);
        Match3FxTest::DeclareMatch3Resources();
        // The fixture is rebuilt for each test but the resources outlive it, so a static flag
        // keeps the texture and the name from being declared twice.
        static bool declared = false;
        if (!declared) {
            Match3FxTest::DeclareSolidTexture("FlightFxPiece", 16, 16, 0xffffcc00);
            Core::resourceManager.SetText("FlightFxName", new TText("Añ€", "font=Match3FxMono"));
            declared = true;
        }
    }
    // Runs the layers until the panel has been paid or the time is up;
    // answers the seconds it took.
    float RunUntilPaid(Match3EffectLayers& layers, float limit)
    {
        float time = 0.0f;
        // The result is a whole number of 0.01 s steps, so it can lie a step past the true moment.
        // If nothing is paid it comes out at about the limit, which the caller's time check then
        // catches.
        while (panel->GetMoney() == 0 && time < limit) {
            layers.Update(0.01f);
            time += 0.01f;
        }
        return time;
    }

    // Declared before the panel, so it is built first and destroyed last, after the panel and the
    // locals of the test body.
    Match3FxTest::RecordingDeviceScope device;
    std::shared_ptr<Match3MoneyPanel> panel = std::make_shared<Match3MoneyPanel>(1);
};

TEST_F(MoneyFlight, AGoldFlightPaysItsAmountOnceWhenTheFirstPieceLands)
{
    XmlDocument document(kGold);
    Match3EffectLayers layers;
    auto* flight = new NuggetsFlight(panel, FPoint(100, 100), FPoint(100, 500), 100, document.Root(), "goldParticle",
                                     layers);
    // From here the layers own the flight and delete it when it ends. The raw pointer may be used
    // only while the flight is still in layer 6, which is why the last loop goes by the layer's
    // count.
    layers.Add(6, flight);
    ASSERT_EQ(layers.Count(3), 1u);  // the rising amount
    ASSERT_EQ(flight->GetPieces().size(), 2u);
    // 400 px from the anchor: phase 1 lasts (1) x (1.1 .. 1.3) s.
    float firstLanding = 10.0f;
    for (const auto& piece : flight->GetPieces()) {
        EXPECT_GE(piece->GetPhase1Duration(), 1.1f);
        EXPECT_LE(piece->GetPhase1Duration(), 1.3f);
        firstLanding = std::min(firstLanding, piece->GetPhase1Duration());
        EXPECT_FLOAT_EQ(piece->GetPosition().x, piece->GetPath1().getGlobalFrame(0).x);
    }
    float time = 0.0f;
    while (panel->GetMoney() == 0 && time < 5.0f) {
        const bool landedBefore = flight->HasStartedArriving();
        layers.Update(0.01f);
        layers.DrawLayer(6);
        layers.DrawSecondPass(6);
        time += 0.01f;
        if (panel->GetMoney() != 0) {
            EXPECT_TRUE(landedBefore || flight->HasStartedArriving());
        }
    }
    EXPECT_EQ(panel->GetMoney(), 100);
    // The loop sees a landing at the next 0.01 s step: one due at 1.234 s shows at 1.24 s. The
    // tolerance leaves two and a half steps for that and for rounding.
    EXPECT_NEAR(time, firstLanding, 0.025f);
    // Runs on until the remaining piece has landed too, so the second check of 100 would catch a
    // payment per piece.
    while (layers.Count(6) > 0 && time < 10.0f) {
        layers.Update(0.05f);
        time += 0.05f;
    }
    EXPECT_EQ(layers.Count(6), 0u);
    EXPECT_EQ(panel->GetMoney(), 100);
}

// Pieces land up to 120 px beside the target on their own side of the
// cell's middle, within 10 px of its height; one exactly on the middle
// counts as right of it.
TEST_F(MoneyFlight, PiecesLandBesideTheTargetOnTheirOwnSide)
{
    XmlDocument document(R"(<NuggetsFlight>
      <motionBlur posSplineDt="0"><key x="1" time="0"/><key x="1" time="1"/></motionBlur>
      <goldParticle x="5" y="30" textureId="FlightFxPiece"/>
      <goldParticle x="30" y="30" textureId="FlightFxPiece"/>
      <goldParticle x="55" y="30" textureId="FlightFxPiece"/></NuggetsFlight>)");
    const FPoint target(500, 600);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Core::SeedRand(seed);
        Match3EffectLayers layers;
        // Lives on the stack and is not added to the layers, which would delete it. No update is
        // needed, since the paths are complete after construction.
        NuggetsFlight flight(panel, FPoint(100, 100), target, 10, document.Root(), "goldParticle", layers);
        ASSERT_EQ(flight.GetPieces().size(), 3u);
        // Multiplying by the side turns the offset into a distance outwards: a left piece landing
        // at x = 420 gives (420 - 500) x -1 = 80.
        const float sides[] = {-1.0f, 1.0f, 1.0f};
        for (int i = 0; i < 3; ++i) {
            const FPoint landing = flight.GetPieces()[i]->GetPath1().getKeys().back().value;
            const float dx = (landing.x - target.x) * sides[i];
            EXPECT_GE(dx, -1e-3f) << "seed " << seed << " piece " << i;
            EXPECT_LE(dx, 120.0f + 1e-3f) << "seed " << seed << " piece " << i;
            EXPECT_LE(std::fabs(landing.y - target.y), 10.0f) << "seed " << seed << " piece " << i;
            // The hop ends 50 px above the landing point.
            EXPECT_NEAR(flight.GetPieces()[i]->GetPath2().getKeys().back().value.y, landing.y + 50.0f, 1e-3f);
        }
    }
}

TEST_F(MoneyFlight, GiveMoneyPaysAtOnceNothingLaterAndReachesEveryFlight)
{
    XmlDocument document(kGold);
    Match3EffectLayers layers;
    // The flights sit in different layers, so a total of 100 + 30 = 130 shows that the message got
    // to both.
    layers.Add(7, new NuggetsFlight(panel, FPoint(0, 0), FPoint(300, 600), 100, document.Root(), "goldParticle",
                                    layers));
    layers.Add(6, new NuggetsFlight(panel, FPoint(60, 0), FPoint(300, 600), 30, document.Root(), "goldParticle",
                                    layers));
    layers.Update(0.1f);
    EXPECT_EQ(panel->GetMoney(), 0);
    // The answer is false although both flights acted on the message; a flight that claimed it
    // could keep it from the next one.
    EXPECT_FALSE(layers.AcceptMessage(Message("GiveMoney")));
    EXPECT_EQ(panel->GetMoney(), 130);
    layers.AcceptMessage(Message("GiveMoney"));
    for (int i = 0; i < 400; ++i)
        layers.Update(0.01f);
    EXPECT_EQ(panel->GetMoney(), 130);
}

TEST_F(MoneyFlight, AFlightWithoutPiecesPaysAtOnceAndZeroNeverCallsThePanel)
{
    XmlDocument document(kGold);
    Match3EffectLayers layers;
    layers.Add(6, new NuggetsFlight(panel, FPoint(0, 0), FPoint(300, 600), 40, document.Root(), "noSuchPiece",
                                    layers));
    // With an amount of 0 the panel may be null. This flight has pieces and is still under way
    // after one step, so it is the one left in layer 6, while the flight without pieces is gone.
    layers.Add(6, new NuggetsFlight(nullptr, FPoint(0, 0), FPoint(300, 600), 0, document.Root(), "goldParticle",
                                    layers));
    layers.Update(0.01f);
    EXPECT_EQ(panel->GetMoney(), 40);
    EXPECT_EQ(layers.Count(6), 1u);
}

TEST_F(MoneyFlight, AFlightClearedBeforeItsMoneyIsDuePaysNothing)
{
    XmlDocument document(kGold);
    Match3EffectLayers layers;
    layers.Add(6, new NuggetsFlight(panel, FPoint(0, 0), FPoint(300, 600), 70, document.Root(), "goldParticle",
                                    layers));
    layers.Update(0.1f);
    // Deleting a flight must not pay: money comes from a landing or the message, not from the
    // destructor.
    layers.Clear();
    EXPECT_EQ(panel->GetMoney(), 0);
}

// The sound of the field text, recorded.
class ProbeText : public FieldTextAnimation {
public:
    using FieldTextAnimation::FieldTextAnimation;
    std::vector<std::string> played;

protected:
    // Records the name instead of playing it. A call from the base constructor would not arrive
    // here, so only sounds started after construction are seen.
    void PlaySound(const std::string& name) override { played.push_back(name); }
};

KeyFrameSpline<FPoint> StraightPath(const FPoint& from, const FPoint& to)
{
    KeyFrameSpline<FPoint> path;
    path.addKey(0.0f, from);
    path.addKey(1.0f, to);
    path.CalculateGradient(false);
    return path;
}

TEST_F(MoneyFlight, AFieldTextHasALetterPerCharacterAndSoundsOnceWhenTheDelayEnds)
{
    FieldTextFont = "Match3FxMono";
    auto path = StraightPath(FPoint(0, 0), FPoint(200, 300));
    auto* text = new ProbeText("FlightFxName", 1.0f, 0.4f, path, "ArefactSound");
    path = StraightPath(FPoint(0, 0), FPoint(0, 0));  // the text keeps its own copy
    // Letters are counted by character, not by byte: the name has 3 characters but takes 1 + 2 + 3
    // = 6 bytes in UTF-8.
    ASSERT_EQ(text->GetLetters().size(), 3u);
    EXPECT_EQ(text->GetLetters()[1].character, "ñ");
    EXPECT_EQ(text->GetLetters()[2].character, "€");
    EXPECT_LT(text->GetLetters()[0].home.x, text->GetLetters()[1].home.x);
    EXPECT_FLOAT_EQ(text->GetLetters()[0].home.y, -40.0f);
    EXPECT_FLOAT_EQ(text->GetLetters()[0].path.getGlobalFrame(1.0f).x, 200.0f);
    EXPECT_NEAR(text->GetClock(), -1.35f, 1e-6f);
    Match3EffectLayers layers;
    layers.Add(5, text);
    // The clock climbs from -1.35 and the sound is due at 0. After 134 steps it stands near -0.01,
    // still silent; the next 0.02 takes it to about 0.01.
    for (int i = 0; i < 134; ++i)
        layers.Update(0.01f);
    EXPECT_TRUE(text->played.empty());
    layers.Update(0.02f);
    ASSERT_EQ(text->played.size(), 1u);
    float time = 0.0f;
    // The count is tested before the text is touched, because the layers delete the text when it
    // ends.
    while (layers.Count(5) > 0 && time < 10.0f) {
        EXPECT_EQ(text->played.size(), 1u);
        layers.DrawLayer(5);
        layers.Update(0.05f);
        time += 0.05f;
    }
    // pop 1/1.3 s, hover at most 1/0.7 s, drift 1/0.3 s
    EXPECT_LT(time, 1 / 1.3f + 1 / 0.7f + 1 / 0.3f + 0.2f);
    EXPECT_EQ(layers.Count(5), 0u);
}

TEST_F(MoneyFlight, AnArtefactPaysItsPriceAndSpellsItsNameAfterThePieceIsGone)
{
    XmlDocument document(R"(<ArtefactFlight glowMaxAlpha="1">
      <motionBlur posSplineDt="0.01"><key x="1" time="0"/><key x="1" time="1"/></motionBlur></ArtefactFlight>)");
    Match3EffectLayers layers;
    const Match3FlightArtefact ring{"FlightFxName", "FlightFxPiece", 200};
    // The piece's picture and the sum to pay come from the artefact, so the XML needs no particle
    // elements and the element name is empty.
    auto* flight = new NuggetsFlight(panel, FPoint(100, 100), FPoint(400, 600), ring, document.Root(), "",
                                     layers, "ArefactSound");
    layers.Add(6, flight);
    EXPECT_EQ(layers.Count(4), 1u);  // the badge
    ASSERT_EQ(layers.Count(5), 1u);  // the name
    ASSERT_EQ(flight->GetPieces().size(), 1u);
    EXPECT_NEAR(flight->GetPieces()[0]->GetPhase1Duration(), (600 - 130 + 400) / 300.0f, 1e-4f);
    // Copied now because the flight may already be deleted when the run below returns. Here it is
    // 870 / 300 = 2.9 s.
    const float landing = flight->GetPieces()[0]->GetPhase1Duration();
    const float paidAt = RunUntilPaid(layers, 10.0f);
    EXPECT_EQ(panel->GetMoney(), 200);
    EXPECT_NEAR(paidAt, landing, 0.025f);
    float time = paidAt;
    // Counts all layers together, so the badge and the name must end by themselves as well as the
    // flight.
    while (layers.Count() > 0 && time < 20.0f) {
        layers.Update(0.05f);
        for (int layer = 0; layer < Match3EffectLayers::kLayerCount; ++layer)
            layers.DrawLayer(layer);
        time += 0.05f;
    }
    EXPECT_EQ(layers.Count(), 0u);
}

TEST(ShowPlashka, WaitsForItsPauseThenRunsOneSecondSwellingAndPeakingHalfway)
{
    ShowPlashka badge(FPoint(0, 0), 25, 0.3f);
    badge.Update(0.2f);
    EXPECT_LT(badge.GetT(), 0.0f);
    // The pause ends 0.1 s into this step, yet the time starts at exactly 0: the excess is
    // dropped. Were it carried over, the next 0.99 s would already finish the badge.
    badge.Update(0.2f);
    EXPECT_FLOAT_EQ(badge.GetT(), 0.0f);
    badge.Update(0.99f);
    EXPECT_FALSE(badge.IsFinished());
    badge.Update(0.02f);
    EXPECT_TRUE(badge.IsFinished());
    EXPECT_FLOAT_EQ(ShowPlashka::ScaleAt(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(ShowPlashka::ScaleAt(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(ShowPlashka::AlphaAt(0.5f), 1.0f);
    EXPECT_LT(ShowPlashka::AlphaAt(0.3f), 1.0f);
}

}  // namespace
