/*
 * Tests a scroll position that glides between item indices, and the list that drives it by
 * buttons, wheel, slider and dragging. Positions are counted in items: with ten items and four
 * shown they run from 0 to 6, and the slider shows position / 6. The fixture builds lists from
 * XML, and its helpers play the pointer, the button and the frames in the order the widgets need.
 * Button presses reach the list as messages, so the helpers deliver the queue after a press and
 * after the frames they run.
 */
#include "widgets/SmoothScrollableList.h"

#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "widgets/UsualButton.h"
#include "widgets/UsualSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(SmoothScrollable, GlidesToItsTargetAndRefusesWhileHeld)
{
    SmoothScrollable scroll(2, 0.5f, 0.5f, 1.0f);
    EXPECT_TRUE(scroll.ScrollTo(6));
    scroll.Update(0.5f);
    // Equal easing shares put half the time at half the way: 2 + 4 * 0.5 = 4.
    EXPECT_NEAR(scroll.GetPosition(), 4.0f, 1e-4f);
    EXPECT_TRUE(scroll.IsScrolling());
    scroll.Hold();
    EXPECT_FALSE(scroll.ScrollTo(0));
    scroll.Update(0.5f);
    EXPECT_NEAR(scroll.GetPosition(), 4.0f, 1e-4f);  // no glide while held
    EXPECT_EQ(scroll.GetCurrentIndex(), 4);          // the nearest item while held
    // Release names the item to settle on, and the glide there takes a fresh full duration from
    // the held position.
    scroll.Release(1);
    scroll.Update(1.0f);
    EXPECT_FLOAT_EQ(scroll.GetPosition(), 1.0f);
    EXPECT_FALSE(scroll.IsScrolling());
}

TEST(SmoothScrollable, AZeroDurationEndsTheGlideInItsStep)
{
    // A step of 0 with a duration of 0 would divide zero by zero, so both it and an ordinary frame
    // are tried.
    for (float dt : {0.0f, 0.016f}) {
        SmoothScrollable scroll(0, 0.0f, 1.0f, 0.0f);
        scroll.ScrollTo(3);
        scroll.Update(dt);
        EXPECT_EQ(scroll.GetPosition(), 3.0f) << dt;
        EXPECT_FALSE(scroll.IsScrolling()) << dt;
    }
}

// A strip of 50 x 50 items 100 apart, four shown in the window (100, 100,
// 400, 100) with item 0 at (150, 150); scroll buttons of 40 x 40 at (60, 150)
// and (540, 150); a slider whose travel of 400 runs from x 110 to 510 at y 60.
class ListTest : public WidgetTest::PointerTest {
protected:
    void SetUp() override
    {
        WidgetTest::PointerTest::SetUp();
        buttons = WidgetTest::FreshId("ListButtons");
        WidgetTest::DeclareButtonPictures(buttons, 40, 40);
        track = WidgetTest::FreshId("ListTrack");
        WidgetTest::DeclareTexture(track, WidgetTest::Plain(420, 20, 0xFF406080));
        knob = WidgetTest::FreshId("ListKnob");
        WidgetTest::DeclareButtonPictures(knob, 16, 16);
    }

    std::unique_ptr<SmoothScrollableList> Make(int count, float shiftX = 100, bool withSlider = true)
    {
        std::string xml = "<List name=\"Tiles\" easeA=\"0.5\" easeB=\"0.5\" easeDuration=\"0.3\" activeStatesNumber=\"4\">"
                          "<firstScrollingObjectPos x=\"150\" y=\"150\"/><shift x=\"" +
                          std::to_string(shiftX) +
                          "\" y=\"0\"/><clippingRect x=\"100\" y=\"100\" width=\"400\" height=\"100\"/>"
                          "<scrollLeftButton x=\"60\" y=\"150\" textureIdBase=\"" +
                          buttons + "\"/><scrollRightButton x=\"540\" y=\"150\" textureIdBase=\"" + buttons + "\"/>";
        if (withSlider)
            xml += "<Slider name=\"TilesSlider\" bottomTextureId=\"" + track +
                   "\" x=\"100\" y=\"50\" leftShift=\"10\" rightShift=\"10\" value=\"0\" easeA=\"0\" easeB=\"0\" "
                   "easeDuration=\"0.2\" buttonShiftY=\"0\" buttonTextureIdBase=\"" + knob + "\"/>";
        xml += "</List>";
        WidgetTest::XmlDocument document(xml);
        auto list = std::make_unique<SmoothScrollableList>(count, 0, FPoint(), document.Root());
        // One update before the test starts brings the buttons' state into line with the position,
        // so the left one is inactive from the outset.
        list->Update(0.01f, FPoint());
        return list;
    }

    // The pointer moves there, for the input system and for the list.
    static void Move(SmoothScrollableList& list, const IPoint& p)
    {
        // The wheel and the buttons depend on the input system's pointer, while dragging gets its
        // moves through the list, so both are told.
        Pointer(p);
        list.MouseMove(p);
    }
    // The move and the press come a frame apart: a button takes one change a frame.
    static void Press(SmoothScrollableList& list, const IPoint& p)
    {
        Move(list, p);
        list.Update(0.01f, FPoint());
        ButtonDown();
        list.MouseDown(p);
        // The button's message is handed over at once, so the scroll target has already changed
        // when Press returns.
        Deliver(list);
    }
    // Frames of dt seconds, each delivering the messages posted.
    static void Run(SmoothScrollableList& list, float seconds, float dt = 0.01f)
    {
        // The slack keeps rounding of the summed dt from adding a frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            list.Update(dt, FPoint());
            Deliver(list);
        }
    }
    // A press at x 300, moves of `step` pixels each frame of dt seconds until
    // the pointer has gone `distance` to the left, a pause, and the release
    // (by the update that finds the button up, or by MouseUp).
    static void Drag(SmoothScrollableList& list, int distance, int step, float dt, float pause, bool byMouseUp)
    {
        IPoint p(300, 150);
        Press(list, p);
        for (int gone = 0; gone < distance;) {
            // The last move is shortened to land on the distance: 150 in steps of 45 goes 45, 90,
            // 135, 150.
            gone = std::min(distance, gone + step);
            Move(list, IPoint(300 - gone, 150));
            list.Update(dt, FPoint());
        }
        // The pause runs with the button still down and the pointer still, which lets the measured
        // speed fall before the release.
        Run(list, pause);
        const IPoint end(300 - distance, 150);
        ButtonUp();
        if (byMouseUp)
            list.MouseUp(end);
        else
            list.Update(0.01f, FPoint());
    }

    std::string buttons, track, knob;
};

TEST_F(ListTest, HoldingTheRightButtonStepsAtOnceAfterAThirdAndAfterEveryTenth)
{
    auto list = Make(10);
    // The first step comes with the press itself, so the repeats below are timed from here.
    Press(*list, IPoint(540, 150));
    ASSERT_EQ(list->GetTargetIndex(), 1);
    std::vector<float> steps;
    int last = 1;
    // The repeats are due at 0.35 s and 0.45 s; the next would be at 0.55 s, after the 50 frames
    // have ended.
    for (int frame = 1; frame <= 50; ++frame) {
        list->Update(0.01f, FPoint());
        Deliver(*list);
        if (list->GetTargetIndex() != last) {
            steps.push_back(frame * 0.01f);
            last = list->GetTargetIndex();
        }
    }
    // Frames of 0.01 s: a step may come a frame late by rounding.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0], 0.35f, 0.015f);
    EXPECT_NEAR(steps[1] - steps[0], 0.1f, 0.015f);
    ButtonUp();
    list->MouseUp(IPoint(540, 150));
    // Half a second is enough for several more repeats, so a target still at 3 shows that the
    // release stopped them.
    Run(*list, 0.5f);
    EXPECT_EQ(list->GetTargetIndex(), 3);
    EXPECT_FLOAT_EQ(list->GetSlider()->GetValue(), 3.0f / 6.0f);
}

TEST_F(ListTest, TheLeftButtonIsInactiveAtTheStartAndTheRightOneAtTheEnd)
{
    auto list = Make(10);
    EXPECT_TRUE(list->GetScrollLeftButton().IsInactive());
    EXPECT_FALSE(list->GetScrollRightButton().IsInactive());
    // Item 6 is the last possible start, because four of the ten items are shown.
    list->ScrollTo(6);
    list->Update(0.01f, FPoint());
    EXPECT_FALSE(list->GetScrollLeftButton().IsInactive());
    EXPECT_TRUE(list->GetScrollRightButton().IsInactive());
    list->SetHideControls(true);
    Run(*list, 0.3f);
    // This button was active a moment ago; hiding the controls makes it inactive as they fade out.
    EXPECT_TRUE(list->GetScrollLeftButton().IsInactive());
    EXPECT_EQ(list->GetControlsAlpha(), 0.0f);
}

TEST_F(ListTest, ATenPixelDragNeitherScrollsNorSnaps)
{
    auto list = Make(10);
    // The moves reach 10 pixels but do not exceed them, so no drag begins and the release has
    // nothing to settle.
    Drag(*list, 10, 2, 0.016f, 0.2f, true);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(list->GetDragState(), SmoothScrollableList::kIdle);
    EXPECT_EQ(list->GetPosition(), 0.0f);
    EXPECT_FALSE(list->IsScrolling());
}

// 150 pixels to the left, the drag beginning with the first move beyond 10
// pixels, leave the strip at 1.35 items (1.05 for the flick, whose first move
// is 45 pixels). The speed of the last
// 0.1 s sample chooses the item: below 10 the nearest, 10 to 20 the next in
// the direction of the movement, above 20 (or before the first sample) one further.
TEST_F(ListTest, TheSpeedOfTheDragChoosesTheItemItSettlesOn)
{
    // Traces from 1.35 items: the pause brings the slow drags to rest, so the nearest item, 1,
    // wins. 15 pixels in 0.1 s is a speed of 15 and picks the next, 2. The flick's four moves last
    // 0.064 s, less than one sample, and go one further, to 3.
    struct Case {
        const char* name;
        int step;
        float dt;
        float pause;
        bool byMouseUp;
        int settles;
    } cases[] = {
        {"slow, then still", 5, 0.05f, 0.25f, true, 1},
        {"slow, found up in the update", 5, 0.05f, 0.25f, false, 1},
        {"medium", 15, 0.1f, 0.0f, true, 2},
        {"flick", 45, 0.016f, 0.0f, true, 3},
    };
    for (const Case& c : cases) {
        auto list = Make(10);
        Drag(*list, 150, c.step, c.dt, c.pause, c.byMouseUp);
        EXPECT_FALSE(list->IsDragging()) << c.name;
        EXPECT_EQ(list->GetTargetIndex(), c.settles) << c.name;
        Run(*list, 0.4f);
        EXPECT_FLOAT_EQ(list->GetPosition(), float(c.settles)) << c.name;
    }
}

TEST_F(ListTest, DraggingBeyondTheEndsKeepsThePositionInside)
{
    auto list = Make(10);
    Press(*list, IPoint(300, 150));
    // 100 pixels to the right would be position -1, and the move to -800 would be 11; both are
    // held to the range 0 to 6.
    Move(*list, IPoint(400, 150));
    list->Update(0.016f, FPoint());
    EXPECT_EQ(list->GetPosition(), 0.0f);
    Move(*list, IPoint(-800, 150));
    list->Update(0.016f, FPoint());
    EXPECT_EQ(list->GetPosition(), 6.0f);
    ButtonUp();
    list->MouseUp(IPoint(-800, 150));
    Run(*list, 0.4f);
    EXPECT_EQ(list->GetPosition(), 6.0f);
}

TEST_F(ListTest, ThreeWheelNotchesGlideThreeItemsOnce)
{
    auto list = Make(10);
    Pointer(IPoint(300, 150));
    // The call carries no point, so the pointer set in the input system decides whether the wheel
    // is over the window.
    list->MouseWheel(-3);
    EXPECT_EQ(list->GetTargetIndex(), 3);
    float previous = list->GetPosition();
    for (int i = 0; i < 30; ++i) {
        list->Update(0.01f, FPoint());
        // A position that never steps back shows the three notches make one glide, not three that
        // restart.
        EXPECT_GE(list->GetPosition(), previous);
        previous = list->GetPosition();
    }
    EXPECT_FLOAT_EQ(list->GetPosition(), 3.0f);
    // From 3 this asks for 12 and is held to 6; the two notches back then give 4.
    list->MouseWheel(-9);  // within the bounds
    EXPECT_EQ(list->GetTargetIndex(), 6);
    list->MouseWheel(2);
    EXPECT_EQ(list->GetTargetIndex(), 4);
    Pointer(IPoint(300, 400));  // outside the window: nothing
    list->MouseWheel(1);
    EXPECT_EQ(list->GetTargetIndex(), 4);
}

TEST_F(ListTest, AListWhoseItemsAllFitIsInert)
{
    auto list = Make(4);
    ButtonDown();
    Pointer(IPoint(540, 150));
    EXPECT_FALSE(list->MouseDown(IPoint(540, 150)));
    EXPECT_FALSE(list->MouseDown(IPoint(300, 150)));
    EXPECT_EQ(list->GetDragState(), SmoothScrollableList::kIdle);
    EXPECT_EQ(list->GetCursorState(IPoint(540, 150)), 0);
    EXPECT_FALSE(list->IsMouseOverControls());
    // A scroll message posted by the presses would take effect here, so the position check below
    // covers the buttons too.
    Deliver(*list);
    Pointer(IPoint(300, 150));
    list->MouseWheel(-1);
    Run(*list, 0.4f);
    EXPECT_EQ(list->GetPosition(), 0.0f);
    // The range is 4 - 4 = 0, so the slider's value cannot be found by dividing by it.
    list->UpdateSlider();
    EXPECT_EQ(list->GetSlider()->GetValue(), 0.0f);
    BeginFrame();
    list->DrawControls();
    EndFrame();
    // The two buttons and the track would cover these points; black means none of them was drawn.
    for (const IPoint& p : {IPoint(540, 150), IPoint(60, 150), IPoint(300, 60)})
        EXPECT_TRUE(RenderTest::ColourNear(Pixel(p.x, p.y), 0x000000, 2)) << p.x;
}

TEST_F(ListTest, TheControlsAreDrawnWhenTheItemsDoNotFit)
{
    auto list = Make(10);
    BeginFrame();
    list->DrawControls();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(540, 150), 0xC03030, 3));  // up
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(60, 150), 0x808080, 3));   // inactive
    // The knob rests at x 110 for position 0, well away from x 300, so this pixel shows the bare
    // track.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(300, 60), 0x406080, 3));   // the track
}

TEST_F(ListTest, TheSliderDrivesThePositionAndSettlesOnTheNearestItem)
{
    auto list = Make(10);
    // A click on the track at 0.45 of its travel: 2.7 items.
    Press(*list, IPoint(110 + 180, 60));
    list->Update(0.01f, FPoint());
    // The range of 6 times 0.45 is 2.7. While the slider is held the position stays between items,
    // and the list counts as scrolling.
    EXPECT_NEAR(list->GetPosition(), 2.7f, 1e-4f);
    EXPECT_TRUE(list->IsScrolling());
    ButtonUp();
    list->MouseUp(IPoint(290, 60));
    // The target is read after an update, which settles the released 2.7 on item 3; that puts the
    // slider at 3 / 6.
    list->Update(0.01f, FPoint());
    EXPECT_EQ(list->GetTargetIndex(), 3);
    Run(*list, 0.4f);
    EXPECT_FLOAT_EQ(list->GetPosition(), 3.0f);
    EXPECT_FLOAT_EQ(list->GetSlider()->GetValue(), 0.5f);
}

TEST_F(ListTest, ScrollToJumpsAndTheSliderShowsIt)
{
    auto list = Make(10);
    // The list's ScrollTo arrives at once, unlike the one of SmoothScrollable, which glides. The
    // slider is in step without an update.
    EXPECT_TRUE(list->ScrollTo(5));
    EXPECT_EQ(list->GetPosition(), 5.0f);
    EXPECT_FALSE(list->IsScrolling());
    EXPECT_FLOAT_EQ(list->GetSlider()->GetValue(), 5.0f / 6.0f);
}

TEST_F(ListTest, TheItemCountChangesOnlyAboveTheCurrentItem)
{
    auto list = Make(10);
    list->ScrollTo(5);
    // A count of 3 would leave the current item 5 outside the list, so the call is ignored; 9
    // still contains it.
    list->SetItemCount(3);
    EXPECT_EQ(list->GetItemCount(), 10);
    list->SetItemCount(-1);
    EXPECT_EQ(list->GetItemCount(), 10);
    list->SetItemCount(9);
    EXPECT_EQ(list->GetItemCount(), 9);
}

TEST_F(ListTest, NoDivisionGivesNotANumber)
{
    // Fewer items than shown: the slider reads 0.
    {
        auto list = Make(2);
        list->ScrollTo(0);
        // Three items with four shown make the range -1, which must not become a negative slider
        // value.
        list->SetItemCount(3);
        list->UpdateSlider();
        EXPECT_EQ(list->GetSlider()->GetValue(), 0.0f);
    }
    // No distance between items: a drag leaves the position alone.
    {
        auto list = Make(10, 0.0f);
        Press(*list, IPoint(300, 150));
        // The drag begins, as 50 pixels exceed the threshold, but 50 / 0 must not reach the
        // position.
        Move(*list, IPoint(250, 150));
        list->Update(0.016f, FPoint());
        EXPECT_TRUE(list->IsDragging());
        EXPECT_EQ(list->GetPosition(), 0.0f);
        ButtonUp();
        list->MouseUp(IPoint(250, 150));
        Run(*list, 0.4f);
        EXPECT_FALSE(std::isnan(list->GetPosition()));
    }
}

TEST_F(ListTest, ItemsAndTheWindowFollowTheOwner)
{
    auto list = Make(10);
    EXPECT_FLOAT_EQ(list->GetItemPosition(3).x, 450.0f);
    list->MoveFirstItemPos(FPoint(5, 0));
    EXPECT_FLOAT_EQ(list->GetItemPosition(0).x, 155.0f);
    // The owner's offset lifts the window from 100..200 to 400..500 in y. The next two points are
    // opposite corners, so the edges count as inside.
    list->Update(0.01f, FPoint(0, 300));
    EXPECT_TRUE(list->IsInClippingRect(IPoint(100, 400)));
    EXPECT_TRUE(list->IsInClippingRect(IPoint(500, 500)));
    EXPECT_FALSE(list->IsInClippingRect(IPoint(300, 150)));
    EXPECT_TRUE(WidgetTest::SamePoint(list->GetScrollRightButton().GetPosition().ToIPoint(), IPoint(540, 450)));
}

}  // namespace
