/*
 * Drives a panel through its states of appearing, shown, going back and disappearing, and checks
 * what it draws and which sounds it asks for. Panels are loaded from XML whose optional curves
 * move, turn, scale or fade them; messages switch the state and Update advances the time. Most
 * tests need no graphics or only a device that records calls, while the last one reads real
 * pixels. A probe subclass stands in for real content by counting the draws and keeping the sound
 * names.
 */
#include "widgets/Panel.h"

#include "WidgetTestSupport.h"

#include "core/messages/Message.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/RenderTestSupport.h"
#include "render/DrawHelpers.h"
#include "render/RecordingRenderDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using WidgetTest::XmlDocument;

// A panel that counts what its base asks of it.
class ProbePanel : public Panel {
public:
    ProbePanel() : Panel(7) { name = "Probe"; }
    // The base calls this only when the content is to be seen, so the counter tells whether a Draw
    // reached it. The hook is optional and lets one test draw real shapes.
    void DrawContent(const IPoint&, float) override
    {
        ++contentDraws;
        if (drawContent)
            drawContent();
    }
    void PlaySound(const std::string& id) override { sounds.push_back(id); }

    int contentDraws = 0;
    std::vector<std::string> sounds;
    std::function<void()> drawContent;
};


// The document is gone when this returns, so the panel has to take over every value while it
// loads.
void Load(ProbePanel& panel, const std::string& text)
{
    XmlDocument document(text);
    panel.Load(document.Root());
}

TEST(Panel, ReadsItsPositionAndItsRectangleAroundTheCentre)
{
    ProbePanel panel;
    EXPECT_EQ(panel.GetRect().x, -100);
    // A position counts only when both coordinates are given, so the lone "x" is ignored. The
    // rectangle is given by its centre, and half of each size is taken off with integer division.
    Load(panel, "<panel x='30'><rect x='100' y='50' width='41' height='-7'/></panel>");
    EXPECT_TRUE(WidgetTest::SamePoint(panel.GetPosition(), IPoint(0, 0)));  // "x" without "y"
    EXPECT_EQ(panel.GetRect().x, 80);              // 41 / 2 = 20
    EXPECT_EQ(panel.GetRect().y, 53);              // -7 / 2 = -3, toward zero
    EXPECT_EQ(panel.GetRect().width, 41);
    Load(panel, "<panel x='30' y='-4'/>");
    EXPECT_TRUE(WidgetTest::SamePoint(panel.GetPosition(), IPoint(30, -4)));
    EXPECT_EQ(panel.GetRect().x, 80);  // no "rect": kept
    EXPECT_EQ(panel.GetId(), 7);
    EXPECT_EQ(panel.GetName(), "Probe");
}

TEST(Panel, ADelayedCurveIsShownOnlyOnceEveryDurationHasPassed)
{
    RecordingDeviceScope scope;
    ProbePanel panel;
    Load(panel, "<panel x='0' y='0'><appearancePosSpline duration='1' delay='0.5'>"
                "<point x='-100' y='0'/><point x='0' y='0'/></appearancePosSpline></panel>");
    // After four steps the time is 1.0, which equals the duration but is not past it, so the panel
    // still appears. Taking off the delay leaves 0.5 of progress, halfway from -100 to 0. The
    // fifth step reaches 1.25, beyond the duration, and the panel is shown at its resting place.
    for (int step = 1; step <= 4; ++step) {
        panel.Update(0.25f);
        EXPECT_EQ(panel.GetState(), Panel::kAppearing) << step;
    }
    EXPECT_FLOAT_EQ(panel.GetAppearance().positionDescription->GetProgress(), 0.5f);
    EXPECT_FLOAT_EQ(panel.GetCurrentPosition().x, -50.0f);
    panel.Update(0.25f);
    EXPECT_EQ(panel.GetState(), Panel::kShown);
    EXPECT_EQ(panel.GetCurrentPosition().x, 0.0f);
    // Calls made so far are dropped, so the count below covers this one Draw.
    scope.device.ClearCalls();
    panel.Draw(IPoint(0, 0), 1.0f);
    EXPECT_EQ(panel.contentDraws, 1);
    EXPECT_EQ(scope.device.Count("PushMatrix"), 0);  // drawn untransformed
}

TEST(Panel, HidingDuringTheAppearanceGoesBackSilently)
{
    ProbePanel panel;
    panel.appearSound = "In";
    panel.disappearSound = "Out";
    Load(panel, "<panel><appearanceAlphaSpline duration='1'><point alpha='0'/><point alpha='1'/>"
                "</appearanceAlphaSpline><disappearanceAlphaSpline duration='0.5'><point alpha='1'/>"
                "<point alpha='0'/></disappearanceAlphaSpline></panel>");
    // Half of the one-second appearance has run when the panel is told to hide, so it runs the
    // same way back and needs another 0.5 to be gone. Neither the start by loading nor the way
    // back plays a sound.
    panel.Update(0.25f);
    panel.Update(0.25f);
    panel.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    EXPECT_EQ(panel.GetState(), Panel::kGoingBack);
    panel.Update(0.25f);
    EXPECT_FALSE(panel.IsDisappeared());
    panel.Update(0.25f);
    EXPECT_TRUE(panel.IsDisappeared());
    EXPECT_TRUE(panel.sounds.empty());

    // From shown: the disappearance, with its sound; an appearance message
    // restarts the appearance with its own.
    panel.AcceptMessage(Message("Set_STATE_APPEARANCE"));
    EXPECT_EQ(panel.sounds, (std::vector<std::string>{"In"}));
    // Five steps make 1.25; four would stop at exactly 1.0, where the appearance is not yet over.
    for (int i = 0; i < 5; ++i)
        panel.Update(0.25f);
    EXPECT_EQ(panel.GetState(), Panel::kShown);
    panel.AcceptMessage(Message("Set_STATE_APPEARANCE"));  // shown already: nothing
    EXPECT_EQ(panel.sounds.size(), 1u);
    panel.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    EXPECT_EQ(panel.GetState(), Panel::kDisappearing);
    EXPECT_EQ(panel.sounds.back(), "Out");
    panel.Update(0.5f);
    EXPECT_FALSE(panel.IsDisappeared());  // duration < time, strictly
    panel.Update(0.01f);
    EXPECT_TRUE(panel.IsDisappeared());
    // The reset starts the appearance from any state and plays its sound again, which explains the
    // second "In" at the end. Set_DISAPPEARED then skips the curves and stays silent.
    panel.AcceptMessage(Message("Reset_STATE_APPEARANCE"));
    EXPECT_EQ(panel.GetState(), Panel::kAppearing);
    panel.AcceptMessage(Message("Set_DISAPPEARED"));
    EXPECT_TRUE(panel.IsDisappeared());
    EXPECT_EQ(panel.sounds, (std::vector<std::string>{"In", "Out", "In"}));
}

TEST(Panel, WithoutCurvesItIsShownAtOnceAndGoneAtOnce)
{
    ProbePanel panel;
    Load(panel, "<panel x='1' y='2'/>");
    // With no curve to wait for, even a step of zero ends the appearance. Hiding needs no step at
    // all: the state still reads disappearing, yet the panel already counts as gone.
    panel.Update(0.0f);
    EXPECT_EQ(panel.GetState(), Panel::kShown);
    panel.AcceptMessage(Message("Reset_STATE_APPEARANCE"));
    panel.Update(0.0f);
    panel.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    EXPECT_EQ(panel.GetState(), Panel::kDisappearing);
    EXPECT_TRUE(panel.IsDisappeared());
}

TEST(Panel, ADurationOfZeroIsDoneOnceItsDelayHasPassed)
{
    Panel::SplineDescription description;
    // A duration of zero must not be divided by. Progress is 0 before the delay is over and 1 from
    // the moment the time equals it.
    description.duration = 0.0f;
    description.delay = 0.5f;
    description.time = 0.25f;
    EXPECT_EQ(description.GetProgress(), 0.0f);
    description.time = 0.5f;
    EXPECT_EQ(description.GetProgress(), 1.0f);
    description.time = 2.0f;
    EXPECT_EQ(description.GetProgress(), 1.0f);
}

TEST(Panel, MissingRequiredAttributesAreLoggedAndReadZero)
{
    LogCapture log;
    ProbePanel panel;
    // Each gap sits in a different place: the first curve lacks its duration and an angle, the
    // second lacks "easeB" and one size axis. Each gap reads as 0 and leaves its own line in the
    // log, and loading goes on. An "easeA" of 2 is outside the range and is cut to 1.
    Load(panel, "<panel><appearanceAngleSpline><point/><point angle='90'/></appearanceAngleSpline>"
                "<appearanceSizeSpline duration='1' useEasing='true' easeA='2'><point sizeX='2'/>"
                "</appearanceSizeSpline></panel>");
    const Panel::SplineSet& set = panel.GetAppearance();
    EXPECT_EQ(set.angleDescription->duration, 0.0f);
    EXPECT_EQ(set.angle.getGlobalFrame(0.0f), 0.0f);
    EXPECT_EQ(set.sizeDescription->easeA, 1.0f);  // clamped
    EXPECT_EQ(set.sizeDescription->easeB, 0.0f);
    EXPECT_EQ(set.sizeX.getGlobalFrame(0.0f), 2.0f);
    EXPECT_EQ(set.sizeY.getGlobalFrame(0.0f), 0.0f);
    const std::string text = log.Text();
    for (const char* missing : {"\"appearanceAngleSpline\" has no attribute \"duration\"",
                                "\"point\" has no attribute \"angle\"", "has no attribute \"easeB\"",
                                "\"point\" has no attribute \"sizeY\""})
        EXPECT_NE(text.find(missing), std::string::npos) << missing << "\n" << text;
}

TEST(Panel, AZeroSizeHidesTheAppearingContentButNotTheDisappearingOne)
{
    RecordingDeviceScope scope;
    ProbePanel panel;
    Load(panel, "<panel><appearanceSizeSpline duration='1'><point size='0'/><point size='1'/>"
                "</appearanceSizeSpline><disappearanceSizeSpline duration='1'><point size='0'/>"
                "</disappearanceSizeSpline></panel>");
    // The appearance begins at size 0, so the content is skipped, but a matrix that was pushed
    // must still be popped or later drawing would be shifted. The disappearance also has size 0
    // and yet draws its content.
    panel.Draw(IPoint(0, 0), 1.0f);
    EXPECT_EQ(panel.contentDraws, 0);
    EXPECT_EQ(scope.device.Count("PushMatrix"), scope.device.Count("PopMatrix"));
    panel.Update(1.5f);
    panel.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    panel.Draw(IPoint(0, 0), 1.0f);
    EXPECT_EQ(panel.contentDraws, 1);
    EXPECT_EQ(scope.device.Count("PushMatrix"), scope.device.Count("PopMatrix"));
}

class PanelPicture : public RenderTest::DeviceTest {};

// The point TransformPoint gives for a corner of the content is where Draw
// puts that corner on the screen.
TEST_F(PanelPicture, TransformPointHitsTheDrawnCornerOfATurnedPanel)
{
    ProbePanel panel;
    // The shift by (-512, -384) makes (512, 384) the centre of the turn. Both curves have a single
    // point, so they hold their values from the start and no Update is needed.
    Load(panel, "<panel><appearanceAngleSpline duration='1' shiftX='-512' shiftY='-384'>"
                "<point angle='90'/></appearanceAngleSpline>"
                "<appearancePosSpline duration='1'><point x='20' y='-10'/></appearancePosSpline></panel>");
    panel.drawContent = [this] {
        UseColourOnly();
        device->SetCurrentColor(Color::FromRGB(255, 0, 0));
        FillRect(600.0f, 400.0f, 40.0f, 24.0f);
        device->SetCurrentColor(Color::FromRGB(0, 255, 0));
        FillRect(636.0f, 420.0f, 4.0f, 4.0f);  // the far corner
        device->SetCurrentColor(Color());
    };
    BeginFrame();
    panel.Draw(IPoint(0, 0), 1.0f);
    EndFrame();
    // The point is the middle of the green square. It lies (126, 38) from the centre, which a
    // quarter turn makes (-38, 126), so it lands at (494, 500) after the move.
    const FPoint corner = panel.TransformPoint(FPoint(638.0f, 422.0f));
    // Turned a quarter counter-clockwise about (512, 384), then moved by (20, -10).
    EXPECT_NEAR(corner.x, 512.0f - 38.0f + 20.0f, 0.01f);
    EXPECT_NEAR(corner.y, 384.0f + 126.0f - 10.0f, 0.01f);
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(int(corner.x), int(corner.y)), 0x00FF00, 8))
        << std::hex << Pixel(int(corner.x), int(corner.y));
    // A second point, inside the red area and clear of the green square, rules out a match by
    // chance: (98, 26) becomes (-26, 98) and ends at (506, 472).
    const FPoint body = panel.TransformPoint(FPoint(610.0f, 410.0f));
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(int(body.x), int(body.y)), 0xFF0000, 8));
}

}  // namespace
