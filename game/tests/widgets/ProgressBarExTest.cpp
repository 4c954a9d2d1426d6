/*
 * Drives the progress bar, and the draggable slider that wraps one, through XML snippets,
 * simulated pointer input and rendered frames. The fixture declares plain-coloured pictures first
 * and then builds widgets from markup naming them, so a pixel's colour tells which slice of the
 * bar covers it. Tests advance time by explicit Update steps and read back progress, sound state,
 * knob position or pixels. The pointer and left button live in the process-wide input system, so
 * slider tests set them there as well as calling the widget's mouse methods.
 */
#include "widgets/ProgressBarEx.h"
#include "widgets/HandSlider.h"

#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "MM/Manager.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Alpha is the top byte; the pixel checks mask it off with 0xFFFFFF and compare red, green and
// blue.
const std::uint32_t kRed = 0xFFD02020, kGreen = 0xFF20D020, kBlue = 0xFF2020D0, kGrey = 0xFF505050;

// The repository's sample click, looped by the bars that name it.
std::string LoopSoundFile()
{
    // Without the variable the path is relative to the working directory, so the loop test must
    // then be started from the source root.
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    return std::string(source ? source : ".") + "/data/sounds/click.ogg";
}

// A bar at (200, 300): a 120 x 30 grey background and, 10 to the right and
// 5 up, a 100 x 20 fill of a red left cap (10), a green middle (80) and a
// blue right cap (10).
class BarTest : public WidgetTest::PointerTest {
protected:
    void SetUp() override
    {
        WidgetTest::PointerTest::SetUp();
        bottom = WidgetTest::FreshId("BarBottom");
        fill = WidgetTest::FreshId("BarFill");
        knob = WidgetTest::FreshId("BarKnob");
        WidgetTest::DeclareTexture(bottom, WidgetTest::Plain(120, 30, kGrey));
        // Columns 0 to 9 are red, 10 to 89 green and 90 to 99 blue. These limits match w1, w2 and
        // w3 in BarXml, so change them together.
        WidgetTest::DeclareTexture(fill, WidgetTest::Picture(100, 20, [](int x, int) -> std::uint32_t {
                                       return x < 10 ? kRed : (x < 90 ? kGreen : kBlue);
                                   }));
        WidgetTest::DeclareButtonPictures(knob, 10, 10);
    }

    std::string BarXml(const std::string& tag = "progressBar", const std::string& extra = "", float w2 = 80) const
    {
        return "<" + tag + " x=\"200\" y=\"300\" " + extra + "><bottom textureId=\"" + bottom +
               "\" x=\"0\" y=\"0\"/><progress textureId=\"" + fill + "\" x=\"10\" y=\"5\" w1=\"10\" w2=\"" +
               std::to_string(w2) + "\" w3=\"10\"/></" + tag + ">";
    }

    std::unique_ptr<ProgressBarEx> Make(float progress, bool smooth, float duration, const std::string& extra = "")
    {
        // The document is gone when this returns, so the bar has to take what it needs from the
        // markup while it is constructed.
        WidgetTest::XmlDocument document(BarXml("progressBar", extra));
        return std::make_unique<ProgressBarEx>(document.Root(), progress, smooth, 0.5f, 0.5f, duration);
    }

    std::unique_ptr<HandSlider> MakeSlider(float progress, float w2 = 80)
    {
        WidgetTest::XmlDocument document("<soundSlider>" + BarXml("progressBar", "", w2) + "<slider textureBase=\"" +
                                         knob + "\" x=\"0\" y=\"10\"/></soundSlider>");
        auto slider = std::make_unique<HandSlider>(document.Root(), progress);
        slider->SetPosition(200, 300);
        return slider;
    }

    std::uint32_t DrawnAt(ProgressBarEx& bar, int x)
    {
        // The pixel is read after the frame has ended, and later Pixel calls in a test read this
        // same frame. Row 315 crosses both the background (300 to 330) and the fill (305 to 325).
        BeginFrame();
        bar.Draw(FPoint(), Color(), 0.0f);
        EndFrame();
        return Pixel(x, 315);
    }

    std::string bottom, fill, knob;
};

TEST_F(BarTest, SmallChangesAreIgnoredAndTargetsClamped)
{
    auto bar = Make(0.5f, false, 0.3f);
    // A step of 0.0004 is too small to count, so the target stays at exactly 0.5.
    bar->SetProgress(0.5004f, false);
    EXPECT_EQ(bar->GetTargetProgress(), 0.5f);
    bar->SetProgress(1.7f, false);
    EXPECT_EQ(bar->GetTargetProgress(), 1.0f);
    EXPECT_EQ(bar->GetProgress(), 1.0f);  // no smoothing: a jump
    bar->SetProgress(-3.0f, false);
    EXPECT_EQ(bar->GetProgress(), 0.0f);
    // A bar without smoothing always counts as changing.
    for (int i = 0; i < 10; ++i)
        bar->Update(0.1f, false);
    EXPECT_TRUE(bar->IsChanging());
}

TEST_F(BarTest, ASmoothChangeRunsItsDurationWithTheLoopUnderTwiceTheTimeLeft)
{
    const std::string loop = WidgetTest::FreshId("BarLoop");
    ASSERT_TRUE(MM::manager.AddSampleDescription(loop, LoopSoundFile(), 0, 2, 1.0f, "", 1, 0.0f, true));
    auto bar = Make(0.2f, true, 2.0f, "soundName=\"" + loop + "\"");
    // Construction itself starts a run of 2 s, which must be used up before the bar can rest. The
    // update that completes it still returns true; the next one returns false.
    EXPECT_TRUE(bar->Update(2.0f, false));  // a new bar runs its first duration
    EXPECT_FALSE(bar->Update(0.1f, false));
    EXPECT_FALSE(bar->IsChanging());

    bar->SetProgress(0.8f, false);
    EXPECT_TRUE(bar->IsIncreasing());
    float elapsed = 0.0f, volume = 0.0f;
    int steps = 0;
    while (bar->IsChanging() && steps < 100) {
        ASSERT_TRUE(bar->Update(0.1f, true)) << steps;
        elapsed += 0.1f;
        ++steps;
        EXPECT_GE(bar->GetSoundHandle(), 0) << steps;
        EXPECT_TRUE(MM::manager.IsSamplePlaying(bar->GetSoundHandle())) << steps;
        // Two limits shape the volume. After 0.5 s the time left allows 3.0, so the rise of 0.2 a
        // step is the tighter one; after 1.9 s the time left allows 0.2 and forces the fade.
        EXPECT_LE(bar->GetSoundVolume(), 2.0f * std::max(0.0f, 2.0f - elapsed) + 1e-4f) << steps;
        EXPECT_LE(bar->GetSoundVolume(), volume + 0.2f + 1e-4f) << steps;  // rises at 2 a second
        volume = bar->GetSoundVolume();
        // The last steps are left out because summing 0.1 in floats may reach 2.0 a step early.
        if (steps < 19) {
            EXPECT_LT(bar->GetProgress(), 0.8f) << steps;
        }
    }
    EXPECT_NEAR(steps, 20, 1);
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.8f);
    // Kept here because the next update resets the bar's own handle to -1.
    const int handle = bar->GetSoundHandle();
    EXPECT_FALSE(bar->Update(0.1f, true));  // at rest: the loop stops at once
    EXPECT_EQ(bar->GetSoundHandle(), -1);
    EXPECT_EQ(bar->GetSoundVolume(), 0.0f);
    EXPECT_FALSE(MM::manager.IsSamplePlaying(handle));

    // A bar that goes while its loop plays takes the loop with it.
    bar->SetProgress(0.3f, false);
    bar->Update(0.1f, true);
    const int playing = bar->GetSoundHandle();
    ASSERT_TRUE(MM::manager.IsSamplePlaying(playing));
    bar.reset();
    EXPECT_FALSE(MM::manager.IsSamplePlaying(playing));
}

TEST_F(BarTest, AChangeWithoutDurationEndsAtOnce)
{
    auto bar = Make(0.2f, true, 0.0f);
    // Smoothing is on, but with a duration of 0 SetProgress itself arrives at 0.7, so even an
    // update of zero seconds finds nothing to run.
    bar->SetProgress(0.7f, false);
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.7f);
    EXPECT_FALSE(bar->Update(0.0f, true));
    EXPECT_FALSE(bar->Update(0.1f, true));
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.7f);
}

TEST_F(BarTest, TheMiddleSliceStretchesToTheProgressBetweenTheCaps)
{
    struct Case {
        float progress;
        int middleEnd;  // the blue cap follows for 10 pixels
    } cases[] = {{0.0f, 220}, {0.5f, 260}, {1.0f, 300}};
    // The middle slice starts at 200 + 10 + 10 = 220 and is drawn 80 * progress wide. At 0.5 that
    // is 40 pixels: green ends at 260, blue at 270, and grey follows.
    for (const Case& c : cases) {
        auto bar = Make(c.progress, false, 0.3f);
        EXPECT_TRUE(RenderTest::ColourNear(DrawnAt(*bar, 215), kRed & 0xFFFFFF, 6)) << c.progress;
        // At progress 0 there is no green to find; x 217 would still be in the red cap.
        if (c.middleEnd > 222) {
            EXPECT_TRUE(RenderTest::ColourNear(Pixel(c.middleEnd - 3, 315), kGreen & 0xFFFFFF, 6)) << c.progress;
        }
        EXPECT_TRUE(RenderTest::ColourNear(Pixel(c.middleEnd + 5, 315), kBlue & 0xFFFFFF, 6)) << c.progress;
        EXPECT_TRUE(RenderTest::ColourNear(Pixel(c.middleEnd + 13, 315), kGrey & 0xFFFFFF, 3)) << c.progress;
        EXPECT_TRUE(RenderTest::ColourNear(Pixel(205, 302), kGrey & 0xFFFFFF, 3)) << c.progress;
    }
}

TEST_F(BarTest, HitTestsAndValuesFollowTheBackground)
{
    auto bar = Make(0.0f, false, 0.3f);
    EXPECT_TRUE(bar->HitTest(IPoint(250, 310), FPoint()));
    EXPECT_FALSE(bar->HitTest(IPoint(350, 310), FPoint()));
    // The offset moves the background from 200..320 to 300..420, which takes x 350 in.
    EXPECT_TRUE(bar->HitTest(IPoint(350, 310), FPoint(100, 0)));
    EXPECT_FLOAT_EQ(bar->ValueAtPoint(IPoint(260, 310), FPoint()), 0.5f);
    // The value is measured across the background: (230 - 200) / 120 = 0.25. Across the middle
    // slice it would be 10 / 80 = 0.125, a difference that x 260 cannot show because both give 0.5
    // there.
    EXPECT_FLOAT_EQ(bar->ValueAtPoint(IPoint(230, 310), FPoint()), 0.25f);
    // Outside the background the answer is -1, which no position on the bar can give.
    EXPECT_EQ(bar->ValueAtPoint(IPoint(400, 310), FPoint()), -1.0f);
    EXPECT_EQ(bar->ValueAtPoint(IPoint(260, 340), FPoint()), -1.0f);
    EXPECT_TRUE(WidgetTest::SamePoint(bar->GetFillStart().ToIPoint(), IPoint(220, 5)));
}

TEST_F(BarTest, HandSliderTakesItsNameFromItsTagAndAClickOnTheBarSetsTheValue)
{
    auto slider = MakeSlider(0.0f);
    EXPECT_EQ(slider->GetName(), "soundSlider");
    EXPECT_EQ(slider->GetKnob().GetName(), "soundSliderButton");
    ButtonDown();
    EXPECT_TRUE(slider->MouseDown(IPoint(260, 310)));  // the middle of the background
    EXPECT_FLOAT_EQ(slider->GetProgress(), 0.5f);
    slider->Update(0.01f);
    // The knob travels along the middle slice, not the background: 220 + 0.5 * 80 = 260.
    EXPECT_FLOAT_EQ(slider->GetKnobPosition().x, 260.0f);
    ButtonUp();
    slider->MouseUp(IPoint(260, 310));

    EXPECT_FALSE(slider->MouseDown(IPoint(600, 600)));  // off the knob and the bar
    EXPECT_FLOAT_EQ(slider->GetProgress(), 0.5f);
    slider->SetProgress(0.25f);
    slider->Update(0.01f);
    EXPECT_FLOAT_EQ(slider->GetKnobPosition().x, 240.0f);
}

TEST_F(BarTest, DraggingTheKnobPastTheFillStopsItAtTheEnds)
{
    auto slider = MakeSlider(0.5f);
    slider->Update(0.01f);
    BeginFrame();
    slider->Draw(FPoint());  // places the knob: (260, 300 + 10)
    EndFrame();
    // This is the colour of the "Up" picture, so the knob really is where the press below lands.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(260, 310), 0xC03030, 3));
    ButtonDown();
    Pointer(IPoint(260, 310));
    slider->MouseMove(IPoint(260, 310));
    slider->Update(0.01f);  // a button takes one change a frame
    ASSERT_TRUE(slider->MouseDown(IPoint(260, 310)));
    struct Case {
        int x;
        float value, knobX;
    } cases[] = {{100, 0.0f, 220.0f}, {280, 0.75f, 280.0f}, {700, 1.0f, 300.0f}};
    // A drag is measured along the middle slice: (280 - 220) / 80 = 0.75. The points at 100 and
    // 700 lie beyond it and are held to 0 and 1.
    for (const Case& c : cases) {
        Pointer(IPoint(c.x, 310));
        slider->MouseMove(IPoint(c.x, 310));
        slider->Update(0.01f);
        EXPECT_FLOAT_EQ(slider->GetProgress(), c.value) << c.x;
        EXPECT_FLOAT_EQ(slider->GetKnobPosition().x, c.knobX) << c.x;
    }
    ButtonUp();
    slider->MouseUp(IPoint(700, 310));
}

TEST_F(BarTest, AFillWithoutWidthGivesZero)
{
    // With w2 at 0 the travel has no length, so dividing a pointer distance by it would give
    // infinity or not-a-number.
    auto slider = MakeSlider(0.5f, 0.0f);
    slider->Update(0.01f);
    BeginFrame();
    slider->Draw(FPoint());
    EndFrame();
    ButtonDown();
    const IPoint knobAt = slider->GetKnob().GetPosition().ToIPoint();
    Pointer(knobAt);
    slider->MouseMove(knobAt);
    slider->Update(0.01f);
    ASSERT_TRUE(slider->MouseDown(knobAt));
    Pointer(IPoint(400, 310));
    slider->Update(0.01f);
    EXPECT_EQ(slider->GetProgress(), 0.0f);
    EXPECT_FALSE(std::isnan(slider->GetKnobPosition().x));
    ButtonUp();
}

}  // namespace
