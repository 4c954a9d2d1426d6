/*
 * Checks a slider made of a track picture and a button as its knob: clicks, drags, easing and
 * drawing. A press on an opaque part of the track sets the value from the pointer's x and starts a
 * drag, which goes on until the release. The value and the knob's place are tied by x = 110 + 200
 * x value with the default margins, and most expected numbers come from that. Where a press
 * depends on the knob, the tests move the pointer and run an Update first, since a button takes
 * limited changes in a frame.
 */
#include "widgets/UsualSlider.h"

#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// A 220 x 20 track at (100, 100) whose margins of 10 leave a travel of 200
// (from x 110 to 310); its three leftmost columns are transparent. The knob
// is a 20 x 20 picture centred on the track's line.
class UsualSliderTest : public WidgetTest::PointerTest {
protected:
    void SetUp() override
    {
        WidgetTest::PointerTest::SetUp();
        track = WidgetTest::FreshId("SliderTrack");
        knob = WidgetTest::FreshId("SliderKnob");
        // The last argument makes the three leftmost columns transparent, so columns 0 to 2 of the
        // track take no clicks.
        WidgetTest::DeclareTexture(track, WidgetTest::Plain(220, 20, 0xFF406080, 3));
        WidgetTest::DeclareButtonPictures(knob, 20, 20);
    }

    // Builds a slider from XML, with the margins, the easing time and the starting value open to
    // the caller. The XML document ends on return while the slider lives on.
    std::unique_ptr<UsualSlider> Make(float left = 10, float right = 10, float duration = 1, float value = 0)
    {
        const std::string xml = "<Slider name=\"Volume\" bottomTextureId=\"" + track + "\" x=\"100\" y=\"100\" leftShift=\"" +
                                std::to_string(left) + "\" rightShift=\"" + std::to_string(right) + "\" value=\"" +
                                std::to_string(value) + "\" easeA=\"0.5\" easeB=\"0.5\" easeDuration=\"" +
                                std::to_string(duration) + "\" buttonShiftY=\"0\" buttonTextureIdBase=\"" + knob +
                                "\"/>";
        WidgetTest::XmlDocument document(xml);
        return std::make_unique<UsualSlider>(document.Root());
    }

    // The knob's centre on the screen.
    static float KnobX(const UsualSlider& slider) { return slider.GetKnob().GetPosition().x; }

    std::string track, knob;
};

TEST_F(UsualSliderTest, AClickOnTheTrackSetsTheValueThereAndTheKnobFollowsTheMouse)
{
    struct Case {
        int x;
        float value;
    } cases[] = {{110, 0.0f}, {210, 0.5f}, {310, 1.0f}};
    for (const Case& c : cases) {
        auto slider = Make();
        // The knob's name is the slider's own name with "Button" added.
        EXPECT_EQ(slider->GetKnob().GetName(), "VolumeButton");
        ButtonDown();
        slider->MouseMove(IPoint(c.x, 110));
        slider->Update(0.01f);  // a button takes one change a frame
        EXPECT_TRUE(slider->MouseDown(IPoint(c.x, 110))) << c.x;
        // (x - 110) / 200: a click at 210 gives 0.5.
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value) << c.x;
        EXPECT_FLOAT_EQ(KnobX(*slider), 110.0f + 200.0f * c.value) << c.x;
        EXPECT_TRUE(slider->IsDragging()) << c.x;
        // The drag goes on without a second click.
        slider->MouseMove(IPoint(c.x - 20, 110));
        // 20 pixels to the left are 20 / 200 = 0.1 of the travel. The max covers the case at 110,
        // where the drag would go below 0.
        EXPECT_NEAR(slider->GetValue(), std::max(0.0f, c.value - 0.1f), 1e-5f) << c.x;
        slider->MouseUp(IPoint(c.x - 20, 110));
        ButtonUp();
        EXPECT_FALSE(slider->IsDragging());
    }
}

TEST_F(UsualSliderTest, ATransparentPixelOfTheTrackTakesNothing)
{
    auto slider = Make(10, 10, 1, 0.5f);
    // Sets the value at once, without easing, so the refused presses below have a settled value to
    // leave unchanged.
    slider->SetValueNow(0.5f);
    // A refused press reports false and leaves the value alone. ContainsPoint and the cursor state
    // below go by the same pixel rule.
    EXPECT_FALSE(slider->MouseDown(IPoint(101, 110)));  // column 1: transparent
    EXPECT_FALSE(slider->MouseDown(IPoint(330, 110)));  // beyond the picture
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    EXPECT_FALSE(slider->ContainsPoint(IPoint(101, 110)));
    EXPECT_TRUE(slider->ContainsPoint(IPoint(104, 110)));
    EXPECT_EQ(slider->GetCursorState(IPoint(101, 110)), 0);
    EXPECT_EQ(slider->GetCursorState(IPoint(104, 110)), 1);
}

TEST_F(UsualSliderTest, DraggingPastTheEndKeepsTheKnobThereAndTheReleaseStoresOne)
{
    auto slider = Make();
    ButtonDown();
    slider->MouseMove(IPoint(310, 110));
    ASSERT_TRUE(slider->MouseDown(IPoint(310, 110)));
    slider->MouseMove(IPoint(360, 110));
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(KnobX(*slider), 310.0f);
    slider->MouseMove(IPoint(330, 110));  // back 30: still 20 past the end
    // During a drag the overshoot is remembered, so the knob stays at the end until the pointer
    // has come back to it.
    EXPECT_FLOAT_EQ(KnobX(*slider), 310.0f);
    slider->MouseUp(IPoint(330, 110));
    ButtonUp();
    // Stored as 1: the first move back moves the knob at once.
    slider->Update(0.01f);
    slider->MouseMove(IPoint(310, 110));
    slider->Update(0.01f);
    ButtonDown();
    ASSERT_TRUE(slider->MouseDown(IPoint(310, 110)));
    // 10 pixels back from the end are 0.05 of the travel. Had the release kept the 20 pixels of
    // overshoot, the value would still read 1.
    slider->MouseMove(IPoint(300, 110));
    EXPECT_NEAR(slider->GetValue(), 0.95f, 1e-5f);
}

TEST_F(UsualSliderTest, WithoutTravelTheValueReadsZero)
{
    // The margins leave 220 - 10 - 210 = 0 and 220 - 10 - 300 = -90 pixels of travel, so there is
    // no length to divide by.
    for (float right : {210.0f, 300.0f}) {
        auto slider = Make(10, right, 1, 0.7f);
        EXPECT_EQ(slider->GetValue(), 0.0f) << right;
        slider->SetValueNow(0.6f);
        EXPECT_EQ(slider->GetValue(), 0.0f) << right;
        ButtonDown();
        slider->MouseMove(IPoint(150, 110));
        // The press is still taken, though the value cannot leave 0.
        EXPECT_TRUE(slider->MouseDown(IPoint(150, 110)));
        slider->MouseMove(IPoint(200, 110));
        EXPECT_EQ(slider->GetValue(), 0.0f) << right;
        // A division by the zero travel would show up here as NaN; the knob rests at the left end
        // instead.
        EXPECT_FALSE(std::isnan(KnobX(*slider))) << right;
        EXPECT_FLOAT_EQ(KnobX(*slider), 110.0f) << right;
        slider->MouseUp(IPoint(200, 110));
        ButtonUp();
    }
}

TEST_F(UsualSliderTest, SetValueEasesAndABlockingSliderIgnoresTheMouseMeanwhile)
{
    auto slider = Make(10, 10, 1);
    slider->SetValue(0.5f);
    for (int i = 0; i < 5; ++i)
        slider->Update(0.1f);
    // Half of the 1 s easing has run, so the value lies strictly between start and target.
    EXPECT_GT(slider->GetValue(), 0.0f);
    EXPECT_LT(slider->GetValue(), 0.5f);
    EXPECT_FALSE(slider->MouseDown(IPoint(300, 110)));
    // Six more steps make 1.1 s, a little past the duration, so rounding in the summed time cannot
    // leave the easing unfinished.
    for (int i = 0; i < 6; ++i)
        slider->Update(0.1f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    // One further Update runs before the knob is read, so that it stands where the final value
    // puts it: 110 + 200 x 0.5.
    slider->Update(0.01f);
    EXPECT_FLOAT_EQ(KnobX(*slider), 210.0f);

    // Not blocking: the press is taken while it eases.
    slider->SetValue(0.0f);
    slider->Update(0.1f);
    slider->SetBlockWhileChanging(false);
    EXPECT_TRUE(slider->MouseDown(IPoint(300, 110)));

    // Ends the drag begun by the press above before a new value is set.
    slider->MouseUp(IPoint(300, 110));
    // 2 is taken as 1: a drag 20 to the left from the end reads 0.9 at once.
    slider->SetValue(2.0f);
    for (int i = 0; i < 12; ++i)
        slider->Update(0.1f);
    ButtonDown();
    slider->MouseMove(IPoint(310, 110));
    slider->Update(0.01f);
    ASSERT_TRUE(slider->MouseDown(IPoint(310, 110)));
    slider->MouseMove(IPoint(290, 110));
    // If 2 had been stored as it was, 20 pixels to the left would still read as the end.
    EXPECT_NEAR(slider->GetValue(), 0.9f, 1e-5f);
    slider->MouseUp(IPoint(290, 110));
    ButtonUp();
    slider->SetValueNow(-1.0f);
    EXPECT_EQ(slider->GetValue(), 0.0f);
}

TEST_F(UsualSliderTest, TheTrackAndTheKnobAreDrawnWhereTheValueSays)
{
    auto slider = Make();
    slider->SetValueNow(0.5f);
    slider->SetOffset(FPoint(0, 200));
    BeginFrame();
    slider->Draw();
    EndFrame();
    // The offset lifts the track from y 100 to 119 up to y 300 to 319, and y 310 is its middle.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(120, 310), 0x406080, 3));  // the track, moved up 200
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(210, 310), 0xC03030, 3));  // the knob, half way
    // The old place must be empty: the offset moves the track and does not draw it twice.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(120, 110), 0x000000, 3));
}

}  // namespace
