/*
 * Exercises a strip of slots, each holding a stack of objects, from which objects are taken and
 * into which others are dropped while it scrolls by buttons, wheel, slider or hover rectangles.
 * The tests build the list from XML, feed it pointer events and read back its slots. A slot's
 * target changes at once and its shown position glides there over later updates, so targets are
 * checked right after an action and positions after some frames. Step updates the list, delivers
 * the posted messages and then places the tiles, in that order.
 */
#include "widgets/SmoothInsertableList.h"

#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "sprites/VisualObject.h"
#include "support/LogCapture.h"
#include "widgets/UsualButton.h"
#include "widgets/UsualSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A square object of 40 x 40 around its position; counts its updates.
class Tile : public VisualObject {
public:
    // The kind serves as the tile's identity: tests compare the kinds in a slot to see which
    // objects moved, and in what order they are stacked.
    explicit Tile(int kind_) : kind(kind_) {}
    void Draw() override {}
    void Update(float) override { ++updates; }
    bool ContainsPoint(const IPoint& p) override
    {
        // The box is centred on the position and its edges count as inside. The position is
        // written by Step alone, so a tile is hit where the last step put it.
        return std::abs(float(p.x) - position.x) <= 20.0f && std::abs(float(p.y) - position.y) <= 20.0f;
    }
    int GetCursorState(const IPoint& p) override { return ContainsPoint(p) ? 1 : 0; }

    int kind;
    FPoint position;
    int updates = 0;
};

using Objects = std::vector<std::shared_ptr<VisualObject>>;

// Gives null for an object that is not a Tile. Callers use the result unchecked, which holds
// because the tests put nothing but Tiles into the list.
std::shared_ptr<Tile> AsTile(const std::shared_ptr<VisualObject>& object)
{
    return std::dynamic_pointer_cast<Tile>(object);
}

// Slots 100 apart from (150, 150), four shown in the window (100, 100, 400,
// 100); hover rectangles at both ends of the window; buttons at (60, 150)
// and (540, 150). The owner offset is 0.
class InsertableTest : public WidgetTest::PointerTest {
protected:
    void SetUp() override
    {
        // The base set-up releases the left button and empties the global message queue, so no
        // input from an earlier test reaches the new list.
        WidgetTest::PointerTest::SetUp();
        buttons = WidgetTest::FreshId("StripButtons");
        WidgetTest::DeclareButtonPictures(buttons, 40, 40);
        track = WidgetTest::FreshId("StripTrack");
        WidgetTest::DeclareTexture(track, WidgetTest::Plain(420, 20, 0xFF406080));
        knob = WidgetTest::FreshId("StripKnob");
        WidgetTest::DeclareButtonPictures(knob, 16, 16);
    }

    static constexpr int kNoCount = -1000;  // no "activeStatesNumber" at all

    // With a slider, its travel of 400 runs from x 110 to 510 at y 60.
    std::unique_ptr<SmoothInsertableList> Make(int slots, int visible = 4, bool withSlider = false)
    {
        // One object goes into each slot, with its kind equal to the slot's index, so slot i
        // starts at x 150 + 100 * i holding kind i.
        Objects objects;
        for (int i = 0; i < slots; ++i)
            objects.push_back(std::make_shared<Tile>(i));
        // For kNoCount the attribute is left out altogether, which is a different case from an
        // attribute with a bad number.
        const std::string count =
            visible == kNoCount ? "" : " activeStatesNumber=\"" + std::to_string(visible) + "\"";
        const std::string xml = "<Strip name=\"Strip\" easeA=\"0.5\" easeB=\"0.5\" easeDuration=\"0.3\"" + count +
                                "><firstScrollingObjectPos x=\"150\" y=\"150\"/><shift x=\"100\" y=\"0\"/>"
                                "<clippingRect x=\"100\" y=\"100\" width=\"400\" height=\"100\"/>"
                                "<scrollingLeftRect x=\"100\" y=\"100\" width=\"20\" height=\"100\"/>"
                                "<scrollingRightRect x=\"480\" y=\"100\" width=\"20\" height=\"100\"/>"
                                "<scrollLeftButton x=\"60\" y=\"150\" textureIdBase=\"" +
                                buttons + "\"/><scrollRightButton x=\"540\" y=\"150\" textureIdBase=\"" + buttons +
                                "\"/>" +
                                (withSlider ? "<Slider name=\"StripSlider\" bottomTextureId=\"" + track +
                                                  "\" x=\"100\" y=\"50\" leftShift=\"10\" rightShift=\"10\" value=\"0\" "
                                                  "easeA=\"0\" easeB=\"0\" easeDuration=\"0.2\" buttonShiftY=\"0\" "
                                                  "buttonTextureIdBase=\"" + knob + "\"/>"
                                            : std::string()) +
                                "</Strip>";
        WidgetTest::XmlDocument document(xml);
        auto list = std::make_unique<SmoothInsertableList>(FPoint(), document.Root(), objects);
        // The first step gives the tiles their positions; before it they stand at their default
        // point and a press on a slot would miss them.
        Step(*list, 0.01f);
        return list;
    }

    // One frame; the objects then stand where the owner would draw them.
    static void Step(SmoothInsertableList& list, float dt)
    {
        // Messages are delivered after the update that posts them and before the tiles are placed,
        // so a scroll requested in this frame is already part of what the tiles show.
        list.Update(dt, FPoint());
        Deliver(list);
        const auto& items = list.GetItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            for (const auto& object : items[i].objects)
                AsTile(object)->position = list.GetItemScreenPosition(int(i));
    }
    static void Run(SmoothInsertableList& list, float seconds)
    {
        // The small slack keeps the rounding of the summed 0.01 steps from adding a frame at the
        // end.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.01f)
            Step(list, 0.01f);
    }
    static void Move(SmoothInsertableList& list, const IPoint& p)
    {
        // The input system and the list learn of the pointer separately, so both have to be told
        // or they disagree about where it is.
        Pointer(p);
        list.MouseMove(p);
    }
    // Collects where the slots are heading, not where they are shown; an empty slot left as a gap
    // is included.
    static std::vector<float> Targets(const SmoothInsertableList& list)
    {
        std::vector<float> xs;
        for (const auto& item : list.GetItems())
            xs.push_back(item.target.x);
        return xs;
    }
    static std::vector<int> Kinds(const SmoothInsertableList::Item& item)
    {
        std::vector<int> kinds;
        for (const auto& object : item.objects)
            kinds.push_back(AsTile(object)->kind);
        return kinds;
    }

    std::string buttons, track, knob;
};

TEST_F(InsertableTest, TakingAnOnlyObjectLeavesAGapThatFollowsTheMouseAndClosesOutside)
{
    auto list = Make(6);
    std::shared_ptr<VisualObject> taken;
    Pointer(IPoint(250, 150));
    ButtonDown();
    list->MouseDown(IPoint(250, 150), taken);
    ASSERT_TRUE(taken);
    EXPECT_EQ(AsTile(taken)->kind, 1);
    EXPECT_TRUE(list->IsInDragMode());
    // The slot had a single object, so it stays behind as the gap. No source slot is remembered,
    // because the object may now go anywhere.
    EXPECT_EQ(list->GetGapIndex(), 1);
    EXPECT_EQ(list->GetSourceIndex(), SmoothInsertableList::kNone);
    EXPECT_TRUE(list->GetItems()[1].objects.empty());

    Move(*list, IPoint(450, 150));  // over slot 3
    EXPECT_EQ(list->GetGapIndex(), 3);
    // The count of slots is unchanged, so the targets are too; it is the contents that shift. The
    // order is now 0, 2, 3, gap, 4, 5, which puts kind 2 in slot 1.
    EXPECT_EQ(Targets(*list), (std::vector<float>{150, 250, 350, 450, 550, 650}));
    EXPECT_TRUE(list->GetItems()[3].objects.empty());
    EXPECT_EQ(Kinds(list->GetItems()[1]), std::vector<int>{2});
    Move(*list, IPoint(170, 150));  // back over slot 0
    EXPECT_EQ(list->GetGapIndex(), 0);
    EXPECT_TRUE(list->GetItems()[0].objects.empty());
    // Longer than the glide of 0.3 s, so the slots are at rest before the gap closes and the
    // movement seen afterwards comes from the closing.
    Run(*list, 0.4f);

    ButtonUp();
    // The drop is outside the window and hands over no object, so closing the gap leaves five
    // slots.
    list->MouseUp(IPoint(300, 400), nullptr);
    list->CloseInsertGap(false, SmoothInsertableList::kNone);
    EXPECT_EQ(list->GetGapIndex(), SmoothInsertableList::kNone);
    EXPECT_FALSE(list->IsInDragMode());
    EXPECT_EQ(Targets(*list), (std::vector<float>{150, 250, 350, 450, 550}));
    Step(*list, 0.1f);
    // The tile now in slot 0 stood in slot 1 behind the gap, at 250, and needs 0.3 s to reach 150.
    EXPECT_GT(list->GetItems()[0].current.x, 150.0f);  // gliding back
    Run(*list, 0.4f);
    EXPECT_FLOAT_EQ(list->GetItems()[0].current.x, 150.0f);
}

TEST_F(InsertableTest, AnObjectFromAStackGoesBackToItsSlotWhereverDropped)
{
    auto list = Make(4);
    // These additions stack on the last slot instead of making new ones.
    list->AddObject(std::make_shared<Tile>(30), false);
    list->AddObject(std::make_shared<Tile>(31), false);
    Step(*list, 0.01f);
    ASSERT_EQ(Kinds(list->GetItems()[3]), (std::vector<int>{3, 30, 31}));
    std::shared_ptr<VisualObject> taken;
    Pointer(IPoint(450, 150));
    ButtonDown();
    list->MouseDown(IPoint(450, 150), taken);
    ASSERT_TRUE(taken);
    // The object added last is the first to be taken. Because others remain in the slot, its index
    // is kept as the source and no gap is made.
    EXPECT_EQ(AsTile(taken)->kind, 31);
    EXPECT_EQ(list->GetSourceIndex(), 3);
    EXPECT_EQ(list->GetGapIndex(), SmoothInsertableList::kNone);
    Move(*list, IPoint(150, 150));  // no gap opens for a stack
    EXPECT_EQ(list->GetItems().size(), 4u);
    ButtonUp();
    // The release is over slot 0, but the remembered source decides: the object returns to the top
    // of slot 3.
    list->MouseUp(IPoint(150, 150), taken);
    list->CloseInsertGap(false, SmoothInsertableList::kNone);
    EXPECT_EQ(Kinds(list->GetItems()[3]), (std::vector<int>{3, 30, 31}));
    EXPECT_EQ(Kinds(list->GetItems()[0]), std::vector<int>{0});
}

TEST_F(InsertableTest, ADropBeforeAnyGapOpenedAppendsASlotAndLosesNothing)
{
    auto list = Make(3);
    // With true this call begins a drag whose object comes from elsewhere. No MouseMove follows,
    // so the release below arrives with no gap to drop into.
    list->CloseInsertGap(true, SmoothInsertableList::kNone);  // brought in from outside
    auto object = std::make_shared<Tile>(9);
    list->MouseUp(IPoint(300, 150), object);
    list->CloseInsertGap(false, SmoothInsertableList::kNone);
    ASSERT_EQ(list->GetItems().size(), 4u);
    EXPECT_EQ(Kinds(list->GetItems()[3]), std::vector<int>{9});
    // The new slot has index 3, so its target is 150 + 3 * 100.
    EXPECT_FLOAT_EQ(list->GetItems()[3].target.x, 450.0f);
}

TEST_F(InsertableTest, AShortStripIsCentredAndReCentredWhenAGapOpens)
{
    auto list = Make(2, 5);
    // The offset is half of the unused places: (5 - 2) / 2 = 1.5 shifts of 100.
    EXPECT_FLOAT_EQ(list->GetCentringOffset().x, 150.0f);  // 1.5 shifts
    list->CloseInsertGap(true, SmoothInsertableList::kNone);
    // Centring shows the two slots at 300 and 400, so x 500 is the place after them and the gap
    // opens at index 2.
    Move(*list, IPoint(500, 150));
    ASSERT_EQ(list->GetItems().size(), 3u);
    EXPECT_EQ(list->GetGapIndex(), 2);
    Step(*list, 0.01f);  // the update that finds the new count starts the glide
    Step(*list, 0.1f);
    EXPECT_GT(list->GetCentringOffset().x, 100.0f);
    EXPECT_LT(list->GetCentringOffset().x, 150.0f);
    Run(*list, 0.3f);
    EXPECT_FLOAT_EQ(list->GetCentringOffset().x, 100.0f);  // 1 shift
    list->Clear();
    // With no slots the offset is 5 / 2 = 2.5 shifts, and it is in force without an update:
    // clearing jumps instead of gliding.
    EXPECT_FLOAT_EQ(list->GetCentringOffset().x, 250.0f);
}

TEST_F(InsertableTest, AHoverRectangleScrollsAfterAFifthThenEveryTenthOnlyDuringADrag)
{
    auto list = Make(8);
    ButtonDown();
    Move(*list, IPoint(490, 150));  // in the right rectangle, no drag
    Run(*list, 0.5f);
    EXPECT_FLOAT_EQ(list->GetItems()[0].target.x, 150.0f);

    list->AddObject(std::make_shared<Tile>(70), false);
    Move(*list, IPoint(300, 150));
    list->CloseInsertGap(true, 7);  // an object of slot 7's kind brought in
    // Slot 7 is scrolled into the window at once.
    EXPECT_FLOAT_EQ(list->GetItems()[7].target.x, 450.0f);
    list->ScrollBy(true);
    list->ScrollBy(true);
    Run(*list, 0.4f);
    ASSERT_FLOAT_EQ(list->GetItems()[0].target.x, -50.0f);

    Move(*list, IPoint(490, 150));
    std::vector<float> scrolls;
    float last = list->GetItems()[0].target.x;
    // The target is compared after each frame, so a recorded time is that of the frame in which a
    // scroll was decided, not of the glide after it.
    for (int frame = 1; frame <= 35; ++frame) {
        Step(*list, 0.01f);
        if (list->GetItems()[0].target.x != last) {
            scrolls.push_back(frame * 0.01f);
            last = list->GetItems()[0].target.x;
        }
    }
    ASSERT_EQ(scrolls.size(), 2u);  // then the strip is at its end
    // The tolerance is a little over one frame, since summed steps of 0.01 may cross the limit a
    // frame late.
    EXPECT_NEAR(scrolls[0], 0.2f, 0.011f);
    EXPECT_NEAR(scrolls[1], 0.3f, 0.011f);
    EXPECT_FALSE(list->CanScrollForward());
    ButtonUp();
}

TEST_F(InsertableTest, TheSliderMovesTheStripAndItsReleaseSettlesOnTheNearerWholeSlot)
{
    auto list = Make(8, 4, true);
    std::shared_ptr<VisualObject> taken;
    Move(*list, IPoint(110, 60));  // the knob
    // The knob needs a frame with the pointer over it before the button goes down.
    Step(*list, 0.01f);
    ButtonDown();
    ASSERT_TRUE(list->MouseDown(IPoint(110, 60), taken));
    EXPECT_FALSE(taken);
    Move(*list, IPoint(290, 60));  // 0.45 of the travel: 1.8 slots
    Step(*list, 0.01f);
    // Four of the eight slots are shown, so the full travel covers 4 slots: 0.45 * 4 = 1.8, or 180
    // pixels. The shown position follows the knob directly.
    EXPECT_FLOAT_EQ(list->GetItemScreenPosition(0).x, 150.0f - 180.0f);
    EXPECT_FLOAT_EQ(list->GetItems()[0].target.x, 150.0f);  // the targets wait
    ButtonUp();
    list->MouseUp(IPoint(290, 60), nullptr);
    Step(*list, 0.001f);
    // No jump: the slots go on from where the slider showed them.
    EXPECT_NEAR(list->GetItemScreenPosition(0).x, -30.0f, 1.0f);
    // From 1.8 the nearer whole slot is 2, giving 150 - 200. The slider then follows the strip to
    // 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(list->GetItems()[0].target.x, -50.0f);
    Run(*list, 0.4f);
    EXPECT_FLOAT_EQ(list->GetItemScreenPosition(0).x, -50.0f);
    EXPECT_FLOAT_EQ(list->GetSlider()->GetValue(), 0.5f);
}

TEST_F(InsertableTest, AVisibleCountMissingOrBelowOneIsLoggedAndReadAsOne)
{
    for (int visible : {0, -3, kNoCount}) {
        SCOPED_TRACE(visible);
        // The capture has to exist before the list is made, because the message comes while the
        // list is built. A new one for each count keeps the cases apart.
        LogCapture log;
        auto list = Make(6, visible, true);
        EXPECT_EQ(list->GetVisibleCount(), 1);
        EXPECT_NE(log.Text().find("\"activeStatesNumber\" is missing or below 1"), std::string::npos) << log.Text();
        // The slider's span runs to the slot (slots - visible count): the last one.
        std::shared_ptr<VisualObject> taken;
        Move(*list, IPoint(110, 60));
        Step(*list, 0.01f);
        ButtonDown();
        ASSERT_TRUE(list->MouseDown(IPoint(110, 60), taken));
        Move(*list, IPoint(510, 60));
        Step(*list, 0.01f);
        // With one slot shown the span is 6 - 1 = 5, so the end of the travel brings slot 5 to the
        // first place at 150.
        EXPECT_FLOAT_EQ(list->GetItemScreenPosition(5).x, 150.0f) << "the last slot stands first";
        ButtonUp();
        list->MouseUp(IPoint(510, 60), nullptr);
        Run(*list, 0.4f);
    }
}

TEST_F(InsertableTest, HalfASlotOutsideTheWindowStillCountsAsVisible)
{
    auto list = Make(6);
    const auto& items = list->GetItems();
    EXPECT_TRUE(list->IsItemVisible(items[4]));   // 550: half a slot beyond 500
    EXPECT_FALSE(list->IsItemVisible(items[5]));  // 650
    list->UpdateObjects(0.01f);
    // Exactly 1, so the step made inside Make did not update the tiles; UpdateObjects does, and it
    // passes over slots that are out of sight.
    EXPECT_EQ(AsTile(items[4].objects[0])->updates, 1);
    EXPECT_EQ(AsTile(items[5].objects[0])->updates, 0);
}

TEST_F(InsertableTest, TheButtonsScrollByOneSlotAndTheWheelByNotches)
{
    auto list = Make(8);
    EXPECT_TRUE(list->GetScrollLeftButton().IsInactive());
    // The sender's name is the list's name followed by the button's part. Handing the message over
    // directly tests the scroll without a press on the picture.
    list->AcceptMessage(Message("StripScrollRightButton", "down"));
    EXPECT_FLOAT_EQ(list->GetItems()[0].target.x, 50.0f);
    list->MouseWheel(-2);
    EXPECT_FLOAT_EQ(list->GetItems()[0].target.x, -150.0f);
    // From slot 3, five more would be 8, but with four of eight shown the first slot can be at
    // most 4: 150 - 400 = -250.
    list->MouseWheel(-5);  // only as far as the last slot shows
    EXPECT_FLOAT_EQ(list->GetItems()[0].target.x, -250.0f);
    list->MouseWheel(9);
    EXPECT_FLOAT_EQ(list->GetItems()[0].target.x, 150.0f);
}

}  // namespace
