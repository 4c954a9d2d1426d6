// The field's post-effect waves (their envelope, ageing and removal) and the
// order of the passes over the render targets, on the recording device.
#include "FieldFixture.h"

#include "fixtures/FakeShader.h"
#include "fixtures/RecordingDeviceScope.h"
#include "match3fx/EffectBase.h"
#include "render/DrawHelpers.h"
#include "render/ShaderProgram.h"
#include "render/Target.h"
#include "state/GameInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An effect of the distortion layer, so that the distortion pass runs.
class LayerEightEffect : public EffectBase {
public:
    void Draw() override {}
    void Update(float) override {}
    bool IsFinished() override { return false; }
};

// An effect of the board's layer 0 that counts the snapshots it is drawn in.
class SnapshotCounter : public EffectBase {
public:
    explicit SnapshotCounter(const RifGameFieldWidget& field) : field(field) {}
    // The flag adds 1 while the field draws into its snapshot and 0 when it draws straight to the
    // screen, so only snapshots are counted.
    void Draw() override { snapshots += field.drawingSnapshot; }
    void Update(float) override {}
    bool IsFinished() override { return false; }

    int snapshots = 0;

private:
    // The field holds this effect in its layers, so the reference stays valid as long as the
    // effect is drawn.
    const RifGameFieldWidget& field;
};

// An effect of the distortion layer that ends when told.
class EndingLayerEightEffect : public LayerEightEffect {
public:
    // Takes effect at the next update of the layers, not at the moment the flag is set.
    bool IsFinished() override { return ended; }
    bool ended = false;
};

// Nothing is rendered here: the device records its calls as text and the fake shaders record the
// parameters they are given, and the tests check those records.
class PostEffectWavesTest : public FieldTest {
protected:
    // A field with post effects on and the two fake shaders.
    std::unique_ptr<RifGameFieldWidget> Field()
    {
        // Must come before MakeField, since the field reads the option while it is constructed.
        gameInfo.setGlobalBool("ShowPostEffect", true);
        auto field = MakeField();
        // The field only borrows the shaders. Tests keep it in a local variable, so it is gone
        // before these members are.
        field->wavesShader = &waves;
        field->distortionShader = &distortion;
        return field;
    }

    // The bomb's wave of a firecracker.
    static void AddFirecrackerWave(RifGameFieldWidget& field, int x)
    {
        // In order after the position: amplitude 0.03, a value of 500 handed on to the shader,
        // speed 250, then the rise's end at 0, the hold's end at 0.1 and the wave's end at 0.3 s.
        // With no rise it starts at full strength.
        field.AddWave(IPoint(x, 300), 0.03f, 500.0f, 250.0f, 0.0f, 0.1f, 0.3f);
    }

    // Counts from the start of the recording or from the last ClearCalls, so a test with several
    // stages sees the sum of them.
    int Count(const char* call) const { return static_cast<int>(device.Calls({call}).size()); }

    RecordingDeviceScope device;
    FakeShader waves, distortion;
};

TEST_F(PostEffectWavesTest, AWaveRisesHoldsAndFadesWithItsRadiusGrowing)
{
    struct Case {
        const char* what;
        float amplitude, riseEnd, holdEnd, endTime, speed;
        std::vector<float> steps;
        float strength, radius;  // a radius below 0 is not checked
    };
    // The fall is quadratic: at 0.2 s, halfway from 0.1 to 0.3, half the time is left and the
    // strength is 0.03 * 0.5 * 0.5 = 0.0075. The rise is linear, 0.5 * 0.1 / 0.2 = 0.25. The last
    // case ends its hold and its life together, so the fall has no length to divide by and the
    // strength has to be 0.
    const Case cases[] = {
        {"held at its height", 0.03f, 0.0f, 0.1f, 0.3f, 250.0f, {0.1f}, 0.03f, 25.0f},
        {"halfway down its fall", 0.03f, 0.0f, 0.1f, 0.3f, 250.0f, {0.1f, 0.1f}, 0.0075f, 50.0f},
        {"rising: the ring spreads only once the rise is over", 0.5f, 0.2f, 0.4f, 1.0f, 100.0f, {0.1f}, 0.25f, 0.0f},
        {"without fall time", 0.03f, 0.0f, 0.2f, 0.2f, 0.0f, {0.2f}, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // The wave is filled in directly, so its envelope is tested without a field or AddWave.
        RifGameFieldWidget::Wave wave;
        wave.amplitude = c.amplitude;
        wave.riseEnd = c.riseEnd;
        wave.holdEnd = c.holdEnd;
        wave.endTime = c.endTime;
        wave.speed = c.speed;
        for (float step : c.steps)
            wave.UpdateWave(step);
        EXPECT_NEAR(wave.strength, c.strength, 1e-6f) << c.what;
        if (c.radius >= 0.0f) {
            EXPECT_NEAR(wave.radius, c.radius, 1e-4f) << c.what;
        }
    }
}

TEST_F(PostEffectWavesTest, AWaveIsRemovedInTheFirstUpdatePastItsEndWithoutSkippingTheNext)
{
    auto field = Field();
    AddFirecrackerWave(*field, 100);
    field->AddWave(IPoint(200, 300), 0.03f, 1000.0f, 300.0f, 0.0f, 0.2f, 0.5f);
    ASSERT_EQ(field->waves.size(), 2u);
    EXPECT_FLOAT_EQ(field->waves[0].x, 100.0f);
    // 768 - 300 = 468.
    EXPECT_FLOAT_EQ(field->waves[0].y, 468.0f) << "target coordinates count y from the top";
    // Two steps of 0.15 bring the age exactly to the end time of 0.3, as doubling a float loses
    // nothing. Only an age beyond the end removes a wave.
    field->UpdateWaves(0.15f);
    field->UpdateWaves(0.15f);
    ASSERT_EQ(field->waves.size(), 2u) << "at its end time the wave is still there";
    field->UpdateWaves(0.01f);
    ASSERT_EQ(field->waves.size(), 1u);
    EXPECT_FLOAT_EQ(field->waves[0].x, 200.0f);
    // Erasing the first wave moves the second into its place. A loop that stepped on regardless
    // would pass over it and leave its age at 0.30.
    EXPECT_NEAR(field->waves[0].age, 0.31f, 1e-5f) << "the second wave aged in the same update";
}

TEST_F(PostEffectWavesTest, WithPostEffectsOffNoWaveIsKept)
{
    auto field = MakeField();
    ASSERT_FALSE(field->postEffectsEnabled);
    // The option is off here, so AddWave must drop each wave at once; the snapshot step below does
    // no work that could clear them later.
    for (int i = 0; i < 100; ++i)
        AddFirecrackerWave(*field, i);
    EXPECT_TRUE(field->waves.empty()) << "nothing would ever age them";
    field->RenderPostEffectSnapshot(0.1f);
    EXPECT_EQ(Count("CreateRenderTarget"), 0);
    EXPECT_EQ(Count("BeginRenderToTarget"), 0);
}

TEST_F(PostEffectWavesTest, TheOptionIsReadAtConstructionAndMissingShadersAreLeftNull)
{
    gameInfo.setGlobalBool("ShowPostEffect", true);
    auto field = MakeField();
    EXPECT_TRUE(field->postEffectsEnabled);
    EXPECT_EQ(field->wavesShader, nullptr);
    EXPECT_EQ(field->distortionShader, nullptr);
    // With a live wave but no shader, the wave's pass has to be skipped rather than run with a
    // null program.
    AddFirecrackerWave(*field, 100);
    field->RenderPostEffectSnapshot(0.1f);
    EXPECT_EQ(Count("BeginRenderToTarget"), 1) << "only the field's own picture is drawn";
}

TEST_F(PostEffectWavesTest, TheTargetsAreMadeOnceAtTheirSizeAndRemadeAtAnother)
{
    auto field = Field();
    // False makes whatever is missing or of the wrong size, so a second call with everything in
    // place creates nothing; true, used at the end, leaves all three slots null.
    field->EnsureRenderTargets(false);
    EXPECT_EQ(device.Calls({"CreateRenderTarget"}),
              (std::vector<std::string>{"CreateRenderTarget(1024, 768, false, true, true)",
                                        "CreateRenderTarget(1024, 768, false, true, false)",
                                        "CreateRenderTarget(1024, 768, false, true, false)"}));
    field->EnsureRenderTargets(false);
    EXPECT_EQ(Count("CreateRenderTarget"), 3);
    // A reference into the field's own array, so the deletion and the replacement below happen in
    // the slot the field will inspect. The 800 x 600 target stands for one left from another size.
    Render::Target*& second = field->renderTargets[1];
    Render::device->DeleteRenderTarget(second);
    second = Render::device->CreateRenderTarget(800, 600, false, true, false);
    field->RenderPostEffectSnapshot(0.0f);
    EXPECT_EQ(field->renderTargets[1]->width, 1024);
    EXPECT_EQ(field->renderTargets[1]->height, 768);
    field->EnsureRenderTargets(true);
    EXPECT_EQ(field->renderTargets, (std::array<Render::Target*, 3>{}));
}

TEST_F(PostEffectWavesTest, EachWaveIsAPassAndThreeLeaveTheNewestPictureInTheOldSecondTarget)
{
    auto field = Field();
    field->EnsureRenderTargets(false);
    // A copy of the pointers, to follow which target ends up in which slot after the swaps.
    const std::array<Render::Target*, 3> before = field->renderTargets;
    field->ApplyWaves();
    EXPECT_EQ(field->renderTargets, before) << "no waves, no pass";
    EXPECT_EQ(Count("BeginRenderToTarget"), 0);
    EXPECT_TRUE(waves.pixel.empty());

    // Every pass draws from one of the first two targets into the other and swaps them. After one
    // pass they are exchanged, after two they are back, after three exchanged again, so an odd
    // number shows the swap.
    for (int x : {100, 200, 300})
        AddFirecrackerWave(*field, x);
    // Ages the waves to the end of their hold, which gives the strength 0.03 and radius 250 * 0.1
    // = 25 expected in the parameters.
    field->UpdateWaves(0.1f);
    field->ApplyWaves();
    EXPECT_EQ(Count("BeginRenderToTarget"), 3);
    EXPECT_EQ(field->renderTargets[0], before[1]);
    EXPECT_EQ(field->renderTargets[1], before[0]);
    EXPECT_EQ(field->renderTargets[2], before[2]);
    ASSERT_EQ(waves.pixel.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(waves.pixel[i].name, "wave");
        EXPECT_EQ(waves.pixel[i].values,
                  (std::vector<float>{100.0f * (i + 1), 468.0f, 0.03f, 500.0f, 25.0f, 0.0f, 0.0f, 0.0f}));
    }
    EXPECT_EQ(waves.vertex[1].name, "globalTransform");
    EXPECT_EQ(waves.vertex[1].values, (std::vector<float>{1024.0f, 768.0f, 0.0f, 0.0f}));
}

TEST_F(PostEffectWavesTest, TheDistortionPassPaintsTheMapAndSwapsTheFirstTwoTargets)
{
    auto field = Field();
    // Without an effect in layer 8 the distortion pass would not run.
    field->effectLayers.Add(8, new LayerEightEffect);
    field->EnsureRenderTargets(false);
    const std::array<Render::Target*, 3> before = field->renderTargets;
    field->ApplyDistortion();
    // One for painting the map and one for drawing the bent picture.
    EXPECT_EQ(Count("BeginRenderToTarget"), 2);
    EXPECT_EQ(field->renderTargets[0], before[1]);
    EXPECT_EQ(field->renderTargets[1], before[0]);
    ASSERT_EQ(distortion.pixel.size(), 1u);
    EXPECT_EQ(distortion.pixel[0].name, "offset");
    // One texel of the target in each direction, as a fraction of its size.
    EXPECT_EQ(distortion.pixel[0].values, (std::vector<float>{1.0f / 1024.0f, 1.0f / 768.0f, 0.0f, 0.0f}));

    field->distortionShader = nullptr;
    field->ApplyDistortion();
    // The count stays at 2, so the map is not painted either when there is no shader to read it.
    EXPECT_EQ(Count("BeginRenderToTarget"), 2) << "a missing shader skips its pass";
}

TEST_F(PostEffectWavesTest, ARestingBoardDrawsItsSnapshotOnceAndEveryFrameWhileAPassChangesThePicture)
{
    auto field = Field();
    auto* counter = new SnapshotCounter(*field);
    field->effectLayers.Add(0, counter);
    auto* painter = new EndingLayerEightEffect;
    // The wave ends at 0.3 s: after seven frames it is 0.28 s old, and the eighth takes it to 0.32
    // and removes it. That frame draws the snapshot for the rest, hence 8 snapshots in 10 frames.
    constexpr float kFrame = 0.04f;
    float layerAlpha = 1.0f;
    struct Phase {
        const char* what;
        std::function<void()> before;
        int frames, snapshots;
    };
    // The phases run in this order on one field, each starting from the state the last one left,
    // so moving one changes the counts expected of its neighbours.
    const Phase phases[] = {
        {"at rest: once, after the first frame has shown the field's colour", [] {}, 10, 2},
        {"a firecracker's wave (0.3 s): every frame it lives, then once as the rest begins",
         [&] { AddFirecrackerWave(*field, 100); }, 10, 8},
        {"a painter of the distortion map: every frame", [&] { field->effectLayers.Add(8, painter); }, 4, 4},
        {"the painter gone: once more", [&] {
             painter->ended = true;
             field->effectLayers.Update(0.0f);
         }, 4, 1},
        {"under a fading layer: every frame, from the frame after it began", [&] { layerAlpha = 0.5f; }, 4, 3},
        {"the fade over: once more", [&] { layerAlpha = 1.0f; }, 4, 2},
    };
    for (const Phase& phase : phases) {
        phase.before();
        // Reset after the phase's change and before its frames, so each count belongs to one
        // phase.
        counter->snapshots = 0;
        for (int frame = 0; frame < phase.frames; ++frame) {
            field->RenderPostEffectSnapshot(kFrame);
            // The fade is pushed only after the snapshot step, so a new alpha shows its effect
            // there one frame late. That gives 3 snapshots in 4 frames when the fade begins, and 2
            // when it ends: one still under the old alpha and one as the rest begins.
            Render::PushAlpha(layerAlpha);
            field->Draw();
            Render::PopAlpha();
        }
        EXPECT_EQ(counter->snapshots, phase.snapshots) << phase.what;
    }
    EXPECT_TRUE(field->postEffectsResting);
}

TEST_F(PostEffectWavesTest, TheLayersInitMakesTheTargetsAndItsDeinitFreesThem)
{
    auto field = Field();
    field->AcceptMessage(Message("Layer", "Init"));
    EXPECT_EQ(Count("CreateRenderTarget"), 3);
    field->AcceptMessage(Message("Layer", "Deinit"));
    EXPECT_EQ(Count("DeleteRenderTarget"), 3);
    EXPECT_EQ(field->renderTargets, (std::array<Render::Target*, 3>{}));

    // Without post effects the field has no use for them.
    gameInfo.setGlobalBool("ShowPostEffect", false);
    // A new field is needed, because the first one keeps the option it read when it was
    // constructed.
    auto plain = MakeField();
    // Drops the three creations recorded above, which would otherwise be counted against this
    // field.
    device.device.ClearCalls();
    plain->AcceptMessage(Message("Layer", "Init"));
    EXPECT_EQ(Count("CreateRenderTarget"), 0);
}

}  // namespace
