/*
 * Drives the tank with mouse presses, moves and releases and checks who answers them: an item, the
 * script's glass knock, the background or the water ripples. Press tests use probe items whose hit
 * result can be switched, and a script function that notes each point it is asked about. Ripple
 * tests add the water effects and follow a drag from the AddRipple message to the release. The
 * last two replace the render device with a recording one that claims shader support, so that the
 * captures and quads of an update and a draw can be counted.
 */
#include "TankDropFixture.h"

#include "fixtures/PressProbe.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/WidgetPictures.h"
#include "resources/ResourceManager.h"
#include "gui/InputSystemImpl.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "state/GameInfo.h"
#include "tank/TankCoin.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class TankMouse : public TankDropTest {
protected:
    // The script's LeftMouseClick appends each point to asked and answers with knock, so a test
    // can see whether the script was consulted and choose its reply. The left button is reported
    // as down for the whole test, as it would be during a real press or drag.
    void SetUp() override
    {
        TankDropTest::SetUp();
        Run("asked = ''\nfunction LeftMouseClick(p) asked = asked .. p.x .. ',' .. p.y .. ';' return knock end\n"
            "knock = true");
        Core::inputSystem.OnLeftButtonDown();
    }
    // The button and the cursor mode live outside the fixture object, so they are put back before
    // the base class tears down; otherwise the next test would start with them set.
    void TearDown() override
    {
        Core::inputSystem.OnLeftButtonUp();
        gameInfo.setGlobalString("CursorMode", "");
        TankDropTest::TearDown();
    }
    // Items added later lie in front of earlier ones, so the order of the calls decides which
    // probe is asked first. The returned pointer lets the test change hit afterwards.
    std::shared_ptr<PressProbe> Add(const std::string& type, bool hit)
    {
        auto probe = std::make_shared<PressProbe>(type, hit);
        tank->AddItem(probe);
        return probe;
    }
};

TEST_F(TankMouse, APressGoesToTheTopmostHitAndOnlyAFishOrNothingLetsTheGlassBeKnocked)
{
    auto fish = Add("fish", true);
    auto cover = Add("beauty", true);
    EXPECT_TRUE(tank->MouseDown(IPoint(100, 200)));
    EXPECT_EQ(cover->presses, 1) << "the covering item takes the press";
    EXPECT_EQ(String("asked"), "") << "an item other than a fish blocks the knock";

    // With the cover no longer hit, the press falls through to the fish behind it.
    cover->hit = false;
    EXPECT_TRUE(tank->MouseDown(IPoint(100, 200)));
    EXPECT_EQ(fish->presses, 0) << "a fish is not pressed, only hit";
    EXPECT_EQ(String("asked"), "100,200;") << "a fish hit does not block the knock";
    // The items are told to remove the decoration panel only when nothing at all is hit, so a
    // press on a fish leaves this list empty.
    EXPECT_TRUE(cover->received.empty());

    fish->hit = false;
    // The script is asked and answers true, yet the call returns false: in empty water the result
    // is not taken from the script.
    EXPECT_FALSE(tank->MouseDown(IPoint(5, 6))) << "empty water: the background's answer";
    EXPECT_EQ(String("asked"), "100,200;5,6;");
    EXPECT_EQ(fish->received, (std::vector<std::string>{"RemoveDecorationPanel"}));
    EXPECT_EQ(cover->received, (std::vector<std::string>{"RemoveDecorationPanel"}));

    // In this mode the press is taken before the script is asked, so asked keeps its old text.
    gameInfo.setGlobalString("CursorMode", "LandingNetPanel");
    EXPECT_TRUE(tank->MouseDown(IPoint(7, 8))) << "the landing net takes every press";
    EXPECT_EQ(String("asked"), "100,200;5,6;");
}

TEST_F(TankMouse, APressNoItemTookGoesToTheBackgroundsSprites)
{
    // A background whose one sprite, a 100 x 100 opaque square, stands at (200, 100).
    const std::string square = WidgetTest::Picture(100, 100, [](int, int) { return 0xFF808080u; });
    Core::resourceManager.AddTexture(square, "TankMouseSquare", "TankMouseTests", false, true);
    TestSupport::WriteWholeFile(dir.File("PressBackgrounds.xml"),
                                "<Backgrounds><Presets/><Pressable><DefaultBackground>"
                                "<Sprite name=\"Rock\" texture=\"TankMouseSquare\" x=\"200\" y=\"100\"/>"
                                "</DefaultBackground></Pressable></Backgrounds>");
    gameInfo.setGlobalString("TankBackgrounds", dir.File("PressBackgrounds.xml"));
    tank->SetBackground("Pressable");
    // The script now refuses the knock, so the true and false below come from the background's
    // sprites alone.
    Run("knock = false");
    // The sprite covers 200 to 300 across and 100 to 200 up, so (250, 150) is inside it, while
    // (50, 150) is at the same height but 150 pixels to its left.
    EXPECT_TRUE(tank->MouseDown(IPoint(250, 150))) << "on the sprite";
    EXPECT_FALSE(tank->MouseDown(IPoint(50, 150))) << "beside it";
    auto cover = Add("beauty", true);
    EXPECT_TRUE(tank->MouseDown(IPoint(250, 150)));
    EXPECT_EQ(cover->presses, 1) << "an item in front takes it first";
}

TEST_F(TankMouse, APressOnACoinCollectsItWithoutAKnock)
{
    auto coin = std::make_shared<TankCoin>(*tank, 512.0f, 384.0f, 5, "tankCoin", "");
    tank->AddItem(coin);
    // The coin is found by its pick id and not by the point: it stands at (512, 384) and the press
    // at (300, 300) still collects it. The id is static and shared by all tank items, so it is
    // reset straight after the press.
    BaseTankItem::SetPickedId(coin->GetPickId());
    EXPECT_TRUE(tank->MouseDown(IPoint(300, 300)));
    BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
    EXPECT_EQ(coin->GetState(), TankCoin::kFlying);
    EXPECT_EQ(String("asked"), "");
}

TEST_F(TankMouse, TheKnockIsLoudAndLeftAtTheBottomLeftAndSoftAndRightAtTheTopRight)
{
    struct Case {
        IPoint point;
        float volume, pan;
    };
    // Volume falls with height from 1 to 0.3 and pan runs from -1 to 1 across 1024 pixels. At
    // (512, 384) that is 1 - 0.7 * 0.5 = 0.65 and 512 / 512 - 1 = 0. The last point lies off the
    // screen and is held to the limits of both ranges.
    for (const Case& c : {Case{IPoint(0, 0), 1.0f, -1.0f}, Case{IPoint(1024, 768), 0.3f, 1.0f},
                          Case{IPoint(512, 384), 0.65f, 0.0f}, Case{IPoint(-50, 2000), 0.3f, -1.0f}}) {
        const FPoint sound = Tank::GlassKnockVolumeAndPan(c.point);
        EXPECT_NEAR(sound.x, c.volume, 1e-5f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(sound.y, c.pan, 1e-5f) << c.point.x << "," << c.point.y;
    }
}

TEST_F(TankMouse, AMoveOfNoPixelsKeepsTheHoveredDecoration)
{
    auto plant = Add("plant", true);
    tank->MouseMove(IPoint(40, 40));
    EXPECT_EQ(tank->GetHoveredDecoration(), plant);
    // The plant stops being hit, but a move to the same point does not search again, so it stays
    // hovered until the cursor moves by a pixel.
    plant->hit = false;
    tank->MouseMove(IPoint(40, 40));
    EXPECT_EQ(tank->GetHoveredDecoration(), plant);
    tank->MouseMove(IPoint(41, 40));
    EXPECT_EQ(tank->GetHoveredDecoration(), nullptr);
}

// Adds the water effects that the ripples are made from. Without them the assertion in SetUp fails
// and the test body is not run.
class TankRipples : public TankMouse {
protected:
    void SetUp() override
    {
        TankMouse::SetUp();
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        ASSERT_TRUE(Core::EffectLibrary::LoadEffects(std::string(source ? source : ".") + "/data/effects/Water.xml",
                                                     "Common"));
        Run("knock = false");
    }
};

TEST_F(TankRipples, ADragRingsTheWaterEveryTwentyPixelsOfTravelAndAReleaseEndsIt)
{
    // Places the cursor before the drag begins, so that the travel is measured from x = 100.
    tank->MouseMove(IPoint(100, 100));
    tank->AcceptMessage(Message("AddRipple"));
    EXPECT_TRUE(tank->IsRippling());
    EXPECT_EQ(tank->GetRippleEffects().Count(), 1u) << "without the shader the plain ripple is drawn";
    ASSERT_NE(tank->GetRippleEffects().FindLatest("Ripple"), nullptr);

    tank->MouseMove(IPoint(125, 100));
    EXPECT_EQ(tank->GetRippleNormalEffects().Count(), 1u) << "25 px at once: one ripple";
    EXPECT_FLOAT_EQ(tank->GetRippleTravel(), 0.0f) << "the extra pixels are dropped";
    // The point comes from the ring at 125; starting the ripple at 100 did not ask the script.
    EXPECT_EQ(String("asked"), "125,100;") << "the fish hear the drag as a click";

    // Six moves of 4 pixels go from 125 to 149, 24 pixels in all: enough for one more ring but not
    // for two.
    for (int x = 129; x <= 149; x += 4)
        tank->MouseMove(IPoint(x, 100));
    EXPECT_EQ(tank->GetRippleNormalEffects().Count(), 2u) << "slow moves: one ripple after 20 px in all";
    // The plain ripple is made only at the start of the drag; the rings along the way go to the
    // other effect list.
    EXPECT_EQ(tank->GetRippleEffects().Count(), 1u);

    tank->MouseUp(IPoint(149, 100));
    EXPECT_FALSE(tank->IsRippling());
    // A jump of 51 pixels would be more than enough for a ring if the drag were still going on.
    tank->MouseMove(IPoint(200, 100));
    EXPECT_EQ(tank->GetRippleNormalEffects().Count(), 2u);
    EXPECT_EQ(tank->GetRippleSound(), -1) << "the sound fades out on the first move after the release";
}

TEST_F(TankRipples, TheSoundPansWithTheCursorAndTheTargetsFitTheScreensHeight)
{
    struct Case {
        float x, pan;
    };
    // The pan is x / 512 - 1, held between -1 and 1. For x = 1500 the sum gives about 1.93, which
    // becomes 1.
    for (const Case& c : {Case{0.0f, -1.0f}, Case{512.0f, 0.0f}, Case{1024.0f, 1.0f}, Case{1500.0f, 1.0f},
                          Case{-3.0f, -1.0f}})
        EXPECT_FLOAT_EQ(Tank::RipplePan(c.x), c.pan) << c.x;

    RecordingDeviceScope scope;
    // The targets keep the 1024 by 768 shape at the device's height: 600 * 1024 / 768 gives a
    // width of 800.
    scope.device.height = 600;
    tank->PrepareRippleTargets(false);
    EXPECT_EQ(CellText(tank->GetRippleTargetSize()), "800,600");
    const std::size_t made = scope.Calls({"CreateRenderTarget"}).size();
    tank->PrepareRippleTargets(false);
    EXPECT_EQ(scope.Calls({"CreateRenderTarget"}).size(), made) << "targets of the right size stay";
    scope.device.height = 768;
    tank->PrepareRippleTargets(false);
    EXPECT_EQ(CellText(tank->GetRippleTargetSize()), "1024,768");
    // Passing true lets the targets go, and the size then reads as 0 by 0.
    tank->PrepareRippleTargets(true);
    EXPECT_EQ(CellText(tank->GetRippleTargetSize()), "0,0");
}

// Declares the sample ripple shader, as the tank's resources do.
void DeclareRippleShader()
{
    // Call this only after Render::device has been replaced by a device that supports shaders,
    // since the declaration depends on that answer.
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    const std::string shaders = std::string(source ? source : ".") + "/data/shaders/";
    TestSupport::WriteWholeFile("RippleShader.xml", "<Resources><Shaders group=\"TankRipples\"><shader id=\"Ripple\" vs=\"" +
                                                        shaders + "PostEffectDistortion.vs\" ps=\"" + shaders +
                                                        "Ripple.ps\"/></Shaders></Resources>");
    Core::resourceManager.LoadResourceFile("RippleShader.xml");
}

// The recording device, answering that it runs shaders, so that a shader can
// be declared.
class ShaderRecordingDevice : public Render::RecordingRenderDevice {
public:
    bool SupportsVertexShader(int, int) override { return true; }
    bool SupportsPixelShader(int, int) override { return true; }
    // Reports success without touching the constants or the error text, so no real shader is
    // needed behind the declaration.
    bool CompileShader(bool, const std::string&, const std::string&, std::map<std::string, int>&,
                       std::string&) override
    {
        return true;
    }
};

// The number of recorded calls whose text starts with the prefix.
int RecordedCalls(const Render::RecordingRenderDevice& recorder, const std::string& prefix)
{
    int count = 0;
    for (const std::string& call : recorder.calls)
        count += call.rfind(prefix, 0) == 0;
    return count;
}

// A tank item that counts the times it is drawn.
class DrawCounter : public PressProbe {
public:
    // It is never hit, so it takes no presses and serves only to be drawn.
    DrawCounter() : PressProbe("fish", false) {}
    void Draw() override { ++draws; }
    int draws = 0;
};

TEST_F(TankRipples, WithPostEffectsAndTheShaderTheSceneIsCapturedEachUpdateAndTheScreenShowsOnlyTheComposition)
{
    ShaderRecordingDevice recorder;
    // The recorder is a local object, so the former device is kept here and must be back in place
    // before the test returns.
    Render::RenderDeviceInterface* const recordingDevice = Render::device;
    Render::device = &recorder;
    DeclareRippleShader();
    ASSERT_TRUE(Core::resourceManager.HasShader("Ripple"));

    Run("function InitializeTank() end");
    gameInfo.setGlobalBool("ShowPostEffect", false);
    tank->LoadTank(true);
    tank->AcceptMessage(Message("AddRipple"));
    EXPECT_EQ(tank->GetRippleEffects().Count(), 1u) << "post effects off: the plain ripple";
    EXPECT_EQ(tank->GetRippleNormalEffects().Count(), 0u);

    gameInfo.setGlobalBool("ShowPostEffect", true);
    tank->LoadTank(true);
    auto counter = std::make_shared<DrawCounter>();
    tank->AddItem(counter);
    // The count is remembered and not assumed to be zero, because the plain ripple from the first
    // half may still be in the list after the reload.
    const std::size_t plain = tank->GetRippleEffects().Count();
    tank->AcceptMessage(Message("AddRipple"));
    EXPECT_EQ(tank->GetRippleEffects().Count(), plain);
    EXPECT_EQ(tank->GetRippleNormalEffects().Count(), 1u) << "with the shader the ring goes to the ripple picture";

    // Cleared so that the counts below cover this one update and not the loading before it.
    recorder.calls.clear();
    tank->Update(1.0f / 30.0f);
    EXPECT_EQ(counter->draws, 1) << "the update draws the scene into its target";
    EXPECT_EQ(RecordedCalls(recorder, "BeginRenderToTarget"), 2) << "the scene and the ripple picture";
    EXPECT_EQ(CellText(tank->GetRippleTargetSize()), "1024,768");

    // Cleared again, so that the update's two render targets are not counted for the draw.
    recorder.calls.clear();
    tank->Draw();
    EXPECT_EQ(counter->draws, 1) << "the screen shows the captured picture; the scene is not drawn again";
    EXPECT_EQ(RecordedCalls(recorder, "BeginRenderToTarget"), 0);
    EXPECT_EQ(RecordedCalls(recorder, "DrawQuad"), 1) << "one picture over the screen (any quad call)";
    // The tank must go while the recorder is still the current device; only then is the old device
    // restored.
    tank.reset();  // hands its targets back to this device
    Render::device = recordingDevice;
    gameInfo.setGlobalBool("ShowPostEffect", false);
}

// Without a ring on the water the composition would show the captured scene
// unchanged: the update captures nothing and the screen shows the scene
// drawn directly, until a drag rings the water again.
TEST_F(TankRipples, WithoutARingTheSceneIsNotCapturedAndIsDrawnDirectly)
{
    ShaderRecordingDevice recorder;
    Render::RenderDeviceInterface* const recordingDevice = Render::device;
    Render::device = &recorder;
    DeclareRippleShader();
    Run("function InitializeTank() end");
    gameInfo.setGlobalBool("ShowPostEffect", true);
    tank->LoadTank(true);
    auto counter = std::make_shared<DrawCounter>();
    tank->AddItem(counter);

    // Loading with post effects on may itself have been recorded, so the list is emptied before
    // the quiet update is measured.
    recorder.calls.clear();
    tank->Update(1.0f / 30.0f);
    EXPECT_EQ(counter->draws, 0) << "no ring: nothing is captured";
    EXPECT_EQ(RecordedCalls(recorder, "BeginRenderToTarget"), 0);
    tank->Draw();
    EXPECT_EQ(counter->draws, 1) << "the scene is drawn onto the screen itself";

    tank->AcceptMessage(Message("AddRipple"));
    recorder.calls.clear();
    tank->Update(1.0f / 30.0f);
    EXPECT_EQ(RecordedCalls(recorder, "BeginRenderToTarget"), 2) << "a ring: the scene and the ripple picture";
    // The counter keeps running over the whole test: 0 after the quiet update, 1 after the direct
    // draw, 2 after the captured update, and still 2 after the composed draw.
    EXPECT_EQ(counter->draws, 2);
    tank->Draw();
    EXPECT_EQ(counter->draws, 2) << "the screen shows the composition";
    tank.reset();
    Render::device = recordingDevice;
    gameInfo.setGlobalBool("ShowPostEffect", false);
}

}  // namespace
