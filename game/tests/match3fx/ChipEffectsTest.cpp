/*
 * Checks the effects that play on a single chip: hiding, clearing, replacing, trembling and the
 * creation of a bomb, along with the drawing routine for one piece. Time is advanced by hand, and
 * the recorded matrix, blend and quad calls are compared with values worked out for that moment.
 * The call list grows until it is cleared, so tests clear it before a draw they want to judge
 * alone.
 */
#include "match3fx/ChipEffects.h"

#include "Match3FxTestSupport.h"

#include "core/math/Random.h"
#include "match3fx/DrawPiece.h"
#include "match3fx/Match3EffectLayers.h"
#include "render/Texture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Match3FxTest::AlphaOfFirstColour;
using Match3FxTest::RecordingDeviceScope;
using Lines = std::vector<std::string>;

class ChipEffectsTest : public ::testing::Test {
protected:
    // The source must stay declared before the chip, because members are initialised in this order
    // and the chip is made from it.
    Match3FxTest::SheetSource source;
    std::shared_ptr<Render::Animation> chip = Match3FxTest::MakeChip(source);
    RecordingDeviceScope scope;
};

TEST_F(ChipEffectsTest, DrawPieceTransformsOnlyWhenScaledOrTurnedAndFlashesAdditively)
{
    // With a scale of 1 and no turn the quad is placed directly, without touching the matrix.
    DrawPiece(chip.get(), 1.0f, IPoint(60, 120), FPoint(2, 3), 1.0f, false, 0.0f, 0.0f);
    EXPECT_EQ(scope.Calls({"PushMatrix", "Translate", "Scale"}), Lines{});
    ASSERT_EQ(scope.Calls({"DrawQuad"}).size(), 1u);

    scope.device.ClearCalls();
    // The two scales multiply: 0.5 x 3 = 1.5. The origin moves to the middle of the 60 px cell
    // plus the offset, so 60 + 30 + 2 = 92 and 120 + 30 + 3 = 153. The flash is a second quad in
    // blend mode 2, and the mode must be put back to 0 before the matrix is popped.
    DrawPiece(chip.get(), 0.5f, IPoint(60, 120), FPoint(2, 3), 3.0f, true, 2.0f, 90.0f);
    EXPECT_EQ(scope.Calls({"PushMatrix", "Translate", "ScaleUniform", "Rotate", "PopMatrix", "SetBlendMode"}),
              (Lines{"PushMatrix()", "Translate([92 153 0])", "ScaleUniform(1.5)", "Rotate([0 0 1], 90)",
                     "SetBlendMode(2)", "SetBlendMode(0)", "PopMatrix()"}));
    const Lines quads = scope.Calls({"DrawQuad"});
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(AlphaOfFirstColour(quads[0]), 255);
    EXPECT_EQ(AlphaOfFirstColour(quads[1]), 255);  // the flash clamped to 1

    scope.device.ClearCalls();
    // A negative flash darkens the one quad instead of adding another: half of 255 is cut down to
    // 127, which is 0x7F.
    DrawPiece(chip.get(), 1.0f, IPoint(0, 0), FPoint(0, 0), 1.0f, true, -0.5f, 0.0f);
    const Lines dark = scope.Calls({"DrawQuad"});
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_NE(dark[0].find("0xFF7F7F7F"), std::string::npos) << dark[0];
    // Darker than black is black, not a wrapped-round bright grey.
    scope.device.ClearCalls();
    DrawPiece(chip.get(), 1.0f, IPoint(0, 0), FPoint(0, 0), 1.0f, true, -3.0f, 0.0f);
    EXPECT_NE(scope.Calls({"DrawQuad"})[0].find("0xFF000000"), std::string::npos);

    scope.device.ClearCalls();
    DrawPiece(nullptr, 1.0f, IPoint(0, 0), FPoint(0, 0), 1.0f, true, 1.0f, 0.0f);
    EXPECT_TRUE(scope.device.calls.empty());
}

TEST_F(ChipEffectsTest, HidePieceSwellsAndFlashesAtHalfLife)
{
    // At 0.25 of 0.5 s the piece is at half-life. One ScaleUniform for two quads shows that the
    // chip and its flash share the same transform.
    HidePieceEffect effect(IPoint(120, 60), chip, 0.5f);
    effect.Update(0.25f);
    effect.Draw();
    const Lines scales = scope.Calls({"ScaleUniform"});
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0], "ScaleUniform(1.1)");
    const Lines quads = scope.Calls({"DrawQuad"});
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(AlphaOfFirstColour(quads[0]), 255);           // still opaque at half-life
    EXPECT_NEAR(AlphaOfFirstColour(quads[1]), 128, 1);      // the additive copy at 0.5
    EXPECT_EQ(scope.Calls({"SetBlendMode"}), (Lines{"SetBlendMode(2)", "SetBlendMode(0)"}));

    // Near its end it has shrunk and faded.
    scope.device.ClearCalls();
    // This brings the time to 0.45 of 0.5 s; the 0.05 s added afterwards reaches the end exactly,
    // which must already count as finished.
    effect.Update(0.2f);
    effect.Draw();
    EXPECT_LT(AlphaOfFirstColour(scope.Calls({"DrawQuad"})[0]), 255);
    effect.Update(0.05f);
    EXPECT_TRUE(effect.IsFinished());
    scope.device.ClearCalls();
    effect.Draw();
    EXPECT_TRUE(scope.Calls({"DrawQuad"}).empty());
}

TEST_F(ChipEffectsTest, DurationZeroFinishesFromTheStart)
{
    Render::Texture glow(60, 60, 255);
    HidePieceEffect hide(IPoint(0, 0), chip, 0.0f);
    ClearPieceEffect clear(30, 30, nullptr, &glow, 0.0f);
    SplashRemoverEffect splash(IPoint(0, 0), chip, 0.0f, 0.0f);
    // No Update runs here: a zero duration must count as finished at once, and Draw must then make
    // no device call, not even for the matrix or blend mode.
    for (EffectBase* effect : std::vector<EffectBase*>{&hide, &clear, &splash}) {
        EXPECT_TRUE(effect->IsFinished());
        effect->Draw();
    }
    EXPECT_TRUE(scope.device.calls.empty());
}

TEST_F(ChipEffectsTest, ClearPieceFadesThePaintUnderAGlow)
{
    Render::Texture paint(60, 60, 255), glow(60, 60, 255);
    ClearPieceEffect effect(90, 150, &paint, &glow, 1.0f);
    effect.Update(0.5f);
    effect.Draw();
    // The position is the centre of the effect, so the 60 px paint starts at -30 on both axes
    // after the translation. Only the glow, drawn second, lies between the blend mode changes.
    EXPECT_EQ(scope.Calls({"Translate", "ScaleUniform", "SetBlendMode"}),
              (Lines{"Translate([90 150 0])", "ScaleUniform(1.25)", "SetBlendMode(2)", "SetBlendMode(0)"}));
    const Lines quads = scope.Calls({"DrawQuad"});
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(AlphaOfFirstColour(quads[0]), 64, 1);   // paint p^2 = 0.25
    EXPECT_NEAR(AlphaOfFirstColour(quads[1]), 179, 1);  // glow sin(pi/2) x 0.7
    EXPECT_NE(quads[0].find("[-30 -30 0]"), std::string::npos) << quads[0];
}

TEST_F(ChipEffectsTest, ReplacePieceWaitsHopsAndLands)
{
    Core::SeedRand(3);
    Match3FxTest::SheetSource other;
    auto newChip = Match3FxTest::MakeChip(other);
    ReplacePieceEffect effect(IPoint(0, 0), IPoint(60, 60), chip, newChip, 1.1f, 0.0f);
    std::vector<int> states;  // 0 waiting, 1 hopping, 2 landed
    int rotations = 0;
    while (!effect.IsFinished()) {
        scope.device.ClearCalls();
        effect.Draw();
        // The state is read from the calls alone: a matrix push means the hop, a quad at the
        // target (60, 60) means landed, and anything else counts as waiting.
        const bool hopping = !scope.Calls({"PushMatrix"}).empty();
        rotations += hopping && scope.Calls({"Rotate([0 0 1], 0)"}).empty();
        const Lines quads = scope.Calls({"DrawQuad"});
        int state = hopping ? 1 : 0;
        if (!hopping && !quads.empty() && quads[0].find("([60 60 0]") != std::string::npos)
            state = 2;
        // Repeated states are folded into one entry, so {0, 1, 2} also proves that no earlier
        // state came back. A landed frame that drew nothing would read as 0 and break the
        // sequence.
        if (states.empty() || states.back() != state)
            states.push_back(state);
        effect.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2}));
    EXPECT_GT(rotations, 0);  // a diagonal hop turns

    // Without chips nothing is drawn before or after the hop.
    ReplacePieceEffect empty(IPoint(0, 0), IPoint(60, 0), nullptr, nullptr, 1.1f, 0.25f);
    scope.device.ClearCalls();
    empty.Draw();
    EXPECT_TRUE(scope.Calls({"DrawQuad"}).empty());
}

TEST_F(ChipEffectsTest, ReplacePieceKeepsDrawingChipsWhosePiecesWereReplaced)
{
    Core::SeedRand(3);
    Match3FxTest::SheetSource other;
    auto newChip = Match3FxTest::MakeChip(other);
    // Weak pointers watch the chips without keeping them alive, so once the test drops its own
    // references, only shared ownership inside the effect can stop them from expiring.
    const std::weak_ptr<Render::Animation> oldWatch = chip, newWatch = newChip;
    ReplacePieceEffect effect(IPoint(0, 0), IPoint(60, 0), chip, newChip, 1.1f, 0.0f);
    // The board replaces both pieces: only the effect holds their chips now.
    chip.reset();
    newChip.reset();
    EXPECT_FALSE(oldWatch.expired());
    EXPECT_FALSE(newWatch.expired());
    std::size_t quads = 0;
    while (!effect.IsFinished()) {
        scope.device.ClearCalls();
        effect.Draw();
        quads += scope.Calls({"DrawQuad"}).size();
        effect.Update(1.0f / 60.0f);
    }
    EXPECT_GT(quads, 0u);
}

TEST_F(ChipEffectsTest, SplashRemoverStandsStillWhileCalmThenTrembles)
{
    SplashRemoverEffect calm(IPoint(60, 60), chip, 1.0f, 2.0f);
    SplashRemoverEffect nervous(IPoint(60, 60), chip, 2.0f, 0.5f);
    // 59 steps stop just short of one second, so the calm effect is still alive and its lack of
    // movement is not merely the result of having ended. Only the calm one is drawn in the loop,
    // which keeps the recorded calls its own.
    for (int i = 0; i < 59; ++i) {
        calm.Update(1.0f / 60.0f);
        nervous.Update(1.0f / 60.0f);
        calm.Draw();
    }
    EXPECT_TRUE(scope.Calls({"Translate"}).empty());  // calm time above the life: never trembles
    scope.device.ClearCalls();
    // The nervous effect is about 0.98 s into a life of 2 s and past its calm time of 0.5 s, so
    // its trembling shows as a translation.
    nervous.Draw();
    ASSERT_EQ(scope.Calls({"Translate"}).size(), 1u);
}

TEST_F(ChipEffectsTest, CreateBombWithoutItsParticleEffectIsFinishedAndLogged)
{
    // The capture starts before the effect is built, so that messages from the constructor are
    // caught too.
    LogCapture log;
    CreateBombEffect effect(30, 30);
    EXPECT_TRUE(effect.IsFinished());
    effect.Draw();
    EXPECT_NE(log.Text().find("CreateBonusEffect"), std::string::npos);
}

}  // namespace
