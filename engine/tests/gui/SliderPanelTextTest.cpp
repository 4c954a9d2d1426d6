/*
 * Checks the slider, the panel and the static text by building them from XML, sending mouse points
 * and messages, and reading their fields, the sent messages and the log. The slider tests share a
 * fixture that writes small pictures first, because the widget takes sizes from them. The sounds
 * named in the XML do not exist, so the "Sample not found" lines in the log serve as proof that
 * the slider asked for them. The panel and text tests need no scripts and make their own recording
 * device.
 */
#include "GuiTestSupport.h"
#include "WidgetKitSupport.h"

#include "gui/ButtonFace.h"
#include "gui/Panel.h"
#include "gui/Slider.h"
#include "gui/StaticText.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A slider at (100, 100) whose track runs 200 pixels from there and whose
// thumb is 20 x 20.
class SliderTest : public GuiLuaTest {
protected:
    void SetUp() override
    {
        GuiLuaTest::SetUp();
        WritePicture("thumb.png", 20, 20);
        WritePicture("thumbHover.png", 20, 20);
        WritePicture("thumbHeld.png", 20, 20);
        WritePicture("track.png", 240, 20);
    }
    // The limits come after the state element, so they replace the length of 240 that the track
    // picture would give. An empty argument leaves the picture's length in force.
    std::unique_ptr<GUI::Slider> MakeSlider(const std::string& limits = "<limitOffsets min='0' max='200'/>")
    {
        return MakeWidget<GUI::Slider>(
            "<Slider name='volume'><position x='100' y='100'/>"
            "<state inactive='track.png' manipulator='thumb.png' manipulator_active='thumbHover.png' "
            "manipulator_pressed='thumbHeld.png'/>" + limits +
            "<samples mouseDown='SliderDown' mouseUp='SliderUp'/></Slider>");
    }
};

TEST_F(SliderTest, ADragPastEitherEndStopsAtTheEndsAndTheReleaseSendsUp)
{
    auto slider = MakeSlider();
    EXPECT_EQ(slider->length, 200);
    LogCapture log;
    // The press is 10 pixels into the thumb and that distance is kept during the drag: x = 160
    // gives 160 - 10 - 100 = 50, and x = 360 would give 250 but stops at 200. The y of the mouse
    // plays no part.
    EXPECT_TRUE(slider->MouseDown(IPoint(110, 110)));  // on the thumb at pos 0
    slider->MouseMove(IPoint(360, 110));
    EXPECT_EQ(slider->pos, 200);
    slider->MouseMove(IPoint(160, 300));
    EXPECT_EQ(slider->pos, 50);
    slider->MouseMove(IPoint(-500, 110));
    EXPECT_EQ(slider->pos, 0);
    slider->MouseMove(IPoint(500, 110));
    slider->MouseUp(IPoint(500, 110));
    // The number is a percentage of the length, so position 50 of 200 is sent as #25. At position
    // 0 the message carries no number at all.
    EXPECT_THAT(TakeMessages(), ElementsAre("volume  #100", "volume  #25", "volume ", "volume  #100", "volume up #100"));
    EXPECT_NE(log.Text().find("Sample not found: SliderDown"), std::string::npos);
    EXPECT_NE(log.Text().find("Sample not found: SliderUp"), std::string::npos);
    EXPECT_EQ(slider->QueryState(Message("GetPos")).getData(), "100");
}

TEST_F(SliderTest, APressOnTheTrackMovesTheThumbThereWithoutADrag)
{
    auto slider = MakeSlider();
    LogCapture log;
    // The thumb covers x from 100 to 120, so this hits the bare track. Its position becomes 150 -
    // 100 = 50, with no shift for the thumb's own width.
    EXPECT_TRUE(slider->MouseDown(IPoint(150, 105)));
    EXPECT_EQ(slider->pos, 50);
    EXPECT_TRUE(slider->trackPressed);
    EXPECT_FALSE(slider->pressed);
    slider->MouseMove(IPoint(250, 105));
    EXPECT_EQ(slider->pos, 50) << "no drag";
    slider->MouseUp(IPoint(250, 105));
    // There is one message for the jump and no "up" at the release, although the release sound is
    // still asked for.
    EXPECT_THAT(TakeMessages(), ElementsAre("volume  #25"));
    EXPECT_NE(log.Text().find("Sample not found: SliderUp"), std::string::npos);
    EXPECT_FALSE(slider->MouseDown(IPoint(150, 130))) << "above the track";
}

TEST_F(SliderTest, SetPosIsNotClampedAndAZeroLengthReportsZero)
{
    // An odd length brings out the rounding. 50 percent of 201 is 100.5, stored as 100; that is
    // 49.75 percent, reported as 50. In the same way 150 percent gives 301 and is reported as 150.
    auto slider = MakeSlider("<limitOffsets min='0' max='201'/>");
    struct Case {
        const char* percent;
        int pos;
        const char* answer;
    } cases[] = {{"50", 100, "50"}, {"150", 301, "150"}, {"0", 0, "0"}, {"x", 0, "0"}};
    for (const Case& c : cases) {
        slider->AcceptMessage(Message("SetPos", c.percent));
        EXPECT_EQ(slider->pos, c.pos) << c.percent;
        EXPECT_EQ(slider->QueryState(Message("GetPos")).getData(), c.answer) << c.percent;
    }
    // A position set by message is not announced, so a script that sets it gets no echo.
    EXPECT_THAT(TakeMessages(), IsEmpty());

    auto empty = MakeWidget<GUI::Slider>("<Slider name='s'><position x='0' y='0'/></Slider>");
    EXPECT_EQ(empty->length, 0);
    // With neither a picture nor limits the length is 0, and the percentage must come out as 0
    // without a division by it.
    EXPECT_EQ(empty->QueryState(Message("GetPos")).getData(), "0");
    EXPECT_EQ(empty->Percentage(), 0);
}

TEST_F(SliderTest, TheTrackPictureGivesTheLengthUnlessLimitsCameFirstAndTheThumbFollowsTheMouse)
{
    auto fromPicture = MakeSlider("");
    EXPECT_EQ(fromPicture->length, 240);
    EXPECT_EQ(fromPicture->fillLength, 240);
    // The order of the XML elements matters: limits that are read first fix both lengths at 110 -
    // 10 = 100, and the picture read later does not change them.
    auto limitsFirst = MakeWidget<GUI::Slider>(
        "<Slider name='s'><limitOffsets min='10' max='110'/><state inactive='track.png'/></Slider>");
    EXPECT_EQ(limitsFirst->length, 100);
    EXPECT_EQ(limitsFirst->fillLength, 100);
    auto limitsAfter = MakeWidget<GUI::Slider>(
        "<Slider name='s'><state inactive='track.png'/><limitOffsets min='10' max='110'/></Slider>");
    EXPECT_EQ(limitsAfter->length, 100);
    EXPECT_EQ(limitsAfter->fillLength, 240) << "the fill is measured against the track picture";

    auto slider = MakeSlider();
    slider->MouseMove(IPoint(105, 105));
    ASSERT_NE(slider->GetFace(), nullptr);
    EXPECT_EQ(slider->GetFace()->GetPending().back().texture, slider->manipulatorActiveTexture);
    slider->MouseDown(IPoint(105, 105));
    EXPECT_EQ(slider->GetFace()->GetPending().back().texture, slider->manipulatorPressedTexture);
}

TEST(Panel, IsHitOnlyOnItsOpaquePixelsAndDragged)
{
    ScreenDevice device;
    // The left half is transparent and the right half opaque. Declared before the panel, which
    // gets a pointer to it, so the picture outlives the panel.
    FakePicture picture(100, 50, [](int x, int) { return x >= 50; });
    auto panel = MakeWidget<GUI::Panel>("<Panel name='p'><position x='10' y='10'/></Panel>");
    EXPECT_FALSE(panel->MouseDown(IPoint(70, 20))) << "no picture";
    panel->SetTexture(&picture);
    EXPECT_EQ(panel->clientRect, IRect(10, 10, 100, 50));
    EXPECT_FALSE(panel->mouseActive);
    EXPECT_FALSE(panel->freeze);
    // The panel starts at x = 10, so this is column 10 of the picture, in its transparent half.
    // The next press, at x = 70, is column 60 and hits.
    EXPECT_FALSE(panel->MouseDown(IPoint(20, 20))) << "a transparent pixel lets the press through";
    EXPECT_TRUE(panel->MouseDown(IPoint(70, 20)));
    // The mouse moves by (10, 10) from the press, and so does the panel, from (10, 10) to (20,
    // 20).
    panel->MouseMove(IPoint(80, 30));
    EXPECT_EQ(panel->position, IPoint(20, 20));
    panel->MouseUp(IPoint(80, 30));

    device.ClearCalls();
    panel->flippedHor = true;
    panel->mirror = true;
    picture.drawnAt.clear();
    panel->Draw();
    // With both flags set the mirror is ignored: there is no Scale, and the picture's own record
    // of draws stays empty too.
    EXPECT_EQ(device.Count("Scale"), 0) << "flippedHor decides";
    EXPECT_TRUE(picture.drawnAt.empty());
    panel->flippedHor = false;
    panel->Draw();
    EXPECT_THAT(device.CallsOf({"Scale"}), ElementsAre("Scale(-1, 1, 1)"));
    ASSERT_EQ(picture.drawnAt.size(), 1u);
    // The scale negates x, so the panel's x of 20 is passed as -20; y is untouched.
    EXPECT_EQ(picture.drawnAt[0], IPoint(-20, 20));

    panel->AcceptMessage(Message("SetTextureFlippedHor", 1));
    EXPECT_TRUE(panel->flippedHor);
}

TEST(StaticText, ShowsALocalisedOrACreatedTextAndNeverTakesAPress)
{
    ScreenDevice device;
    auto text = MakeWidget<GUI::StaticText>(
        "<Text name='t' visible='0'><position x='1' y='2'/><text font='default'>Hello</text></Text>");
    EXPECT_FALSE(text->visible);
    ASSERT_NE(text->GetShownText(), nullptr);
    EXPECT_EQ(text->GetShownText()->GetSource(), "Hello");
    EXPECT_FALSE(text->MouseDown(IPoint(1, 2)));
    text->AcceptMessage(Message("CreateText", "first"));
    EXPECT_EQ(text->GetShownText()->GetSource(), "first");
    text->AcceptMessage(Message("CreateText", "second"));
    EXPECT_EQ(text->GetShownText()->GetSource(), "second");
    LogCapture log;
    // The leading # marks a key to look up. A missing key is logged without the #, and the widget
    // then shows no lines; it does not keep "second".
    text->AcceptMessage(Message("SetText", "#NoSuchText"));
    EXPECT_TRUE(text->GetShownText()->GetLines().empty());
    EXPECT_NE(log.Text().find("Not found text: NoSuchText"), std::string::npos);
    // Without a text element there is no text object, and Draw has to cope with that.
    auto none = MakeWidget<GUI::StaticText>("<Text name='n'/>");
    none->Draw();
    EXPECT_EQ(none->GetShownText(), nullptr);
}

}  // namespace
