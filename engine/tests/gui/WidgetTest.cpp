/*
 * Exercises the basic behaviour of GUI::Widget through ProbeWidget, whose events are logged as
 * strings and read back with Take. Tests place widgets by rectangle or XML, feed them presses,
 * moves, releases, updates or draws, and compare the log, the widget's fields or the calls
 * recorded by the device. Take also empties the log, so a test with several steps calls it in
 * between to keep one step's events out of the next check. The cursor, the effect library and the
 * message queue outlive a test, so the tests that use them restore or clear them.
 */
#include "GuiTestSupport.h"

#include "core/data/VariableSet.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/Cursor.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "scene/particles/ParticleEffect.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// The document is destroyed on return, so the widget has to take what it needs from the element
// during construction.
std::unique_ptr<GUI::Widget> FromXml(const std::string& xml)
{
    Xml::TiXmlDocument document;
    document.Parse(xml.c_str());
    return std::make_unique<ProbeWidget>("w", *document.RootElement());
}

// A probe at the rectangle, not frozen.
ProbeWidget* MakeProbe(const std::string& name, const IRect& rect)
{
    // Returned as a raw pointer because the tests hand it to a parent with AddChild and do not
    // delete it themselves.
    auto* probe = new ProbeWidget(name);
    probe->SetClientRect(rect);
    return probe;
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { ProbeWidget::Begin(); }

    // As a fixture member the device outlives the widgets that are local to a test body.
    ScreenDevice device;
};

TEST_F(WidgetTest, ReadsItsSwitchesAndItsPositionFromXml)
{
    // The switches are strict: '1' and 'true' turn one on, while 'yes' and 'TRUE' leave it off.
    // Attributes missing from a position keep their value, so in the last case the second element
    // replaces x and y with 4 and 2 but leaves the size 8 x 9 from the first.
    struct Case {
        const char* xml;
        bool freeze, isStatic, visible;
        IRect rect;
    } cases[] = {
        {"<W/>", false, false, true, IRect(0, 0, 0, 0)},
        {"<W freeze='1' static='true' visible='0'/>", true, true, false, IRect(0, 0, 0, 0)},
        {"<W freeze='yes' static='TRUE' visible='false'/>", false, false, false, IRect(0, 0, 0, 0)},
        {"<W><position x='10' y='-20' width='30' height='40'/></W>", false, false, true, IRect(10, -20, 30, 40)},
        {"<W><position y='5'/></W>", false, false, true, IRect(0, 5, 0, 0)},
        {"<W><position x='1' width='8' height='9'/><position x='4' y='2'/></W>", false, false, true,
         IRect(4, 2, 8, 9)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<GUI::Widget> widget = FromXml(c.xml);
        EXPECT_EQ(widget->freeze, c.freeze) << c.xml;
        EXPECT_EQ(widget->isStatic, c.isStatic) << c.xml;
        EXPECT_EQ(widget->visible, c.visible) << c.xml;
        EXPECT_EQ(widget->clientRect, c.rect) << c.xml;
        // The position and size are kept apart from the rectangle as well, and loading must fill
        // both alike.
        EXPECT_EQ(widget->position, IPoint(c.rect.x, c.rect.y)) << c.xml;
        EXPECT_EQ(widget->width, c.rect.width) << c.xml;
        EXPECT_EQ(widget->height, c.rect.height) << c.xml;
    }
}

TEST_F(WidgetTest, TheHitRectangleHoldsBothEdgesAndShrinksByTheInset)
{
    // Both edges count, so a width of 100 accepts x from 0 to 100 and 101 is the first miss. An
    // inset of 5 moves every side inwards: x from 5 to 95 and y from 5 to 35 still hit, while 96
    // and 36 do not.
    struct Case {
        int inset;
        IPoint point;
        bool hits;
    } cases[] = {
        {0, {0, 0}, true},   {0, {100, 40}, true}, {0, {101, 20}, false}, {0, {50, 41}, false},
        {0, {-1, 20}, false}, {5, {3, 20}, false},  {5, {5, 20}, true},    {5, {95, 35}, true},
        {5, {96, 20}, false}, {5, {50, 36}, false},
    };
    ProbeWidget widget("w");
    widget.SetClientRect(IRect(0, 0, 100, 40));
    for (const Case& c : cases) {
        widget.hitInset = c.inset;
        EXPECT_EQ(widget.HitTest(c.point), c.hits) << "inset " << c.inset << " at " << c.point.x << "," << c.point.y;
    }
}

// A mask whose left half is transparent, in the widget's own coordinates.
class HalfMask : public Render::Texture {
public:
    // Columns below 50 are transparent at any height. There is no upper bound, so a miss to the
    // right of the rectangle must come from the widget's own check.
    bool IsPixelTransparent(int x, int) override { return x < 50; }
};

TEST_F(WidgetTest, AnInputMaskLimitsTheHitsToItsOpaquePixelsInsideTheRectangle)
{
    HalfMask mask;
    ProbeWidget widget("w");
    widget.SetClientRect(IRect(100, 100, 100, 40));
    widget.hitInset = 20;  // not used with a mask
    widget.SetInputMask(&mask);
    // The mask is asked in local coordinates: 120 - 100 = 20 is in the transparent half, 150 - 100
    // = 50 is the first opaque column. The point (150, 100) lies on the top edge, where an inset
    // of 20 would reject it, so it also shows that the inset is ignored.
    EXPECT_FALSE(widget.HitTest(IPoint(120, 120)));
    EXPECT_TRUE(widget.HitTest(IPoint(150, 100)));
    EXPECT_TRUE(widget.HitTest(IPoint(200, 140)));
    EXPECT_FALSE(widget.HitTest(IPoint(201, 120))) << "outside the rectangle";

    LogCapture log;
    // The mask element has a picture but no texture, which must be logged and leave the widget
    // without a mask.
    std::unique_ptr<GUI::Widget> unmasked = FromXml("<W><input_mask><picture name='m'/></input_mask></W>");
    EXPECT_EQ(unmasked->inputMask, nullptr);
    EXPECT_NE(log.Text().find("\"input_mask\" without a \"texture\""), std::string::npos);
}

TEST_F(WidgetTest, APressGoesToTheLaterOfTwoOverlappingChildrenAndOnlyThenToTheEarlierOne)
{
    ProbeWidget parent("parent");
    parent.SetClientRect(IRect(100, 100, 300, 200));
    ProbeWidget* first = MakeProbe("first", IRect(0, 0, 100, 100));
    ProbeWidget* second = MakeProbe("second", IRect(50, 50, 100, 100));
    parent.AddChild(first);
    parent.AddChild(second);

    EXPECT_TRUE(parent.MouseDownWithChildren(IPoint(175, 175)));  // (75, 75) inside the parent: both children
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("down second"));
    // The release ends the press before the next one, and the Take after it throws away the events
    // it logged.
    parent.MouseUpWithChildren(IPoint(175, 175));
    ProbeWidget::Take();

    // A static child lets the press through, so the earlier child under the same point gets it.
    second->isStatic = true;
    EXPECT_TRUE(parent.MouseDownWithChildren(IPoint(175, 175)));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("down first"));
    parent.MouseUpWithChildren(IPoint(175, 175));
    ProbeWidget::Take();

    // With one child static and the other hidden, the press falls to the parent itself.
    first->visible = false;
    EXPECT_TRUE(parent.MouseDownWithChildren(IPoint(175, 175)));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("down parent")) << "a hidden child takes nothing";
    EXPECT_EQ(first->GetParent(), &parent);
    EXPECT_EQ(parent.getChild("second"), second);
    EXPECT_EQ(parent.getChild("third"), nullptr);

    ProbeWidget other("other");
    // Adding a child that already has a parent is refused: its parent stays the same and the
    // second list stays empty.
    other.AddChild(second);
    EXPECT_EQ(second->GetParent(), &parent) << "one owner only";
    EXPECT_TRUE(other.GetChildren().empty());
}

TEST_F(WidgetTest, ReleasesReachTheChildrenBeforeTheirParentAndHiddenOnesNotAtAll)
{
    ProbeWidget parent("parent");
    parent.SetClientRect(IRect(0, 0, 500, 500));
    ProbeWidget* a = MakeProbe("a", IRect(0, 0, 500, 500));
    ProbeWidget* b = MakeProbe("b", IRect(0, 0, 500, 500));
    parent.AddChild(a);
    parent.AddChild(b);
    // A press through the tree is taken by one widget, so all three are marked as pressed
    // directly. The casts give the list a single element type.
    for (GUI::Widget* widget : {static_cast<GUI::Widget*>(&parent), static_cast<GUI::Widget*>(a),
                                static_cast<GUI::Widget*>(b)}) {
        widget->pressed = true;
        widget->freeze = true;
    }
    b->visible = false;
    parent.MouseUpWithChildren(IPoint(10, 10));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("release a", "release parent"));
    EXPECT_TRUE(b->pressed) << "a hidden widget gets no release";

    // Updates run in the opposite order to releases, the parent before its children, and do not
    // skip the hidden child.
    parent.UpdateWithChildren(0.1f);
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("update parent", "update a", "update b"))
        << "hidden widgets keep updating";
}

TEST_F(WidgetTest, ADraggedWidgetStopsWithHalfOfItOutsideTheScreenAndComesBackAtOnce)
{
    ProbeWidget widget("w");
    widget.SetClientRect(IRect(100, 100, 100, 40));
    // The drag needs this press first; the moves below are measured from its point.
    ASSERT_TRUE(widget.MouseDown(IPoint(150, 120)));

    // The mouse went by (50, 30) since the press, so the widget goes from (100, 100) to (150,
    // 130).
    widget.MouseMove(IPoint(200, 150));
    EXPECT_EQ(widget.position, IPoint(150, 130));
    // The limit is half the widget's size past the screen edge: x stops at 1024 - 50 = 974.
    widget.MouseMove(IPoint(2000, 120));
    EXPECT_EQ(widget.position, IPoint(1024 - 50, 100));
    // The step is taken from the last mouse point, not from the press: 1990 - 2000 = -10 moves the
    // widget off the limit at once, though the mouse is still far outside the screen.
    widget.MouseMove(IPoint(1990, 120));
    EXPECT_EQ(widget.position, IPoint(1024 - 60, 100)) << "movement goes on from the edge";
    widget.MouseMove(IPoint(-3000, -3000));
    EXPECT_EQ(widget.position, IPoint(-50, -20));
    // Each axis is limited by itself: x stays at -50 while y goes to 768 - 20 = 748.
    widget.MouseMove(IPoint(-3000, 5000));
    EXPECT_EQ(widget.position, IPoint(-50, 768 - 20));
    EXPECT_EQ(widget.clientRect, IRect(-50, 748, 100, 40));

    widget.MouseUp(IPoint(0, 0));
    EXPECT_FALSE(widget.pressed);
    widget.MouseMove(IPoint(500, 500));
    EXPECT_EQ(widget.position, IPoint(-50, 748)) << "a released widget stays";

    // A frozen widget still accepts the press; only the dragging is left out.
    widget.freeze = true;
    ASSERT_TRUE(widget.MouseDown(IPoint(-40, 750)));
    widget.MouseMove(IPoint(300, 300));
    EXPECT_EQ(widget.position, IPoint(-50, 748)) << "a frozen widget is not dragged";
}

TEST_F(WidgetTest, AStaticWidgetIsNeverPressedButFollowsTheMouse)
{
    Core::Cursor cursor;
    // The test's cursor is a local object, so the previous one must be put back before it goes
    // away. The checks are all EXPECT, which carry on after a failure, so the last line is
    // reached.
    Core::Cursor* previous = Core::cursor;
    GUI::Widget::SetCursor(&cursor);
    ProbeWidget widget("w");
    widget.SetClientRect(IRect(0, 0, 50, 50));
    widget.isStatic = true;

    EXPECT_FALSE(widget.MouseDown(IPoint(10, 10)));
    widget.MouseMove(IPoint(10, 10));
    EXPECT_FALSE(widget.pressed);
    EXPECT_TRUE(widget.mouseOver);
    EXPECT_EQ(cursor.GetLook(), Core::Cursor::Look::Normal) << "no hover look over a static widget";
    widget.MouseMove(IPoint(60, 10));
    EXPECT_FALSE(widget.mouseOver);

    // The same widget, no longer static, now changes the cursor both on hover and on press.
    widget.isStatic = false;
    widget.MouseMove(IPoint(10, 10));
    EXPECT_EQ(cursor.GetLook(), Core::Cursor::Look::Active);
    EXPECT_TRUE(widget.MouseDown(IPoint(10, 10)));
    EXPECT_EQ(cursor.GetLook(), Core::Cursor::Look::Pressed);
    GUI::Widget::SetCursor(previous);
}

TEST_F(WidgetTest, CentringMovesThePictureAndTheNextPositionBringsTheHitRectangleAlong)
{
    ProbeWidget widget("w");
    widget.SetClientRect(IRect(0, 0, 101, 41));
    // The halves are rounded down: 101 / 2 = 50 and 41 / 2 = 20 give (450, 280). Adding the same
    // halves back returns the exact centre. The hit rectangle stays at (0, 0) until setPosition
    // moves both.
    widget.SetCenterPosition(IPoint(500, 300));
    EXPECT_EQ(widget.position, IPoint(450, 280));
    EXPECT_EQ(widget.clientRect, IRect(0, 0, 101, 41));
    EXPECT_EQ(widget.GetCenterPosition(), IPoint(500, 300));
    widget.setPosition(IPoint(7, 8));
    EXPECT_EQ(widget.clientRect, IRect(7, 8, 101, 41));

    // Stores (7, 8) as the place that ResetPosition returns to, hit rectangle included.
    widget.setInitPosition();
    widget.setPosition(IPoint(70, 80));
    widget.ResetPosition();
    EXPECT_EQ(widget.clientRect, IRect(7, 8, 101, 41));
}

TEST_F(WidgetTest, ChildrenAreDrawnInTheParentsSpaceAndColour)
{
    ProbeWidget parent("parent");
    parent.SetClientRect(IRect(10, 20, 100, 100));
    // The components are given as RGBA but logged as ARGB, so this colour appears as 0x80FF00FF.
    parent.color = Color::FromRGBA(255, 0, 255, 128);
    ProbeWidget* shown = MakeProbe("shown", IRect(1, 2, 3, 4));
    ProbeWidget* hidden = MakeProbe("hidden", IRect(1, 2, 3, 4));
    hidden->visible = false;
    parent.AddChild(shown);
    parent.AddChild(hidden);
    // Drops the calls made so far, so that the list below holds the drawing alone.
    device.ClearCalls();

    parent.DrawWithChildren();
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("draw parent at 0x80FF00FF", "draw shown at 0x80FF00FF"));
    // The child's push and translation sit inside the parent's, so its offset (1, 2) adds to (10,
    // 20). The hidden child leaves no matrix calls at all.
    EXPECT_THAT(device.CallsOf({"PushMatrix", "Translate", "PopMatrix"}), ElementsAre("PushMatrix()", "Translate([10 20 0])", "PushMatrix()", "Translate([1 2 0])",
                                        "PopMatrix()", "PopMatrix()"));
    // The origin is the parent's position, without the child's own offset.
    EXPECT_EQ(shown->GetParentOrigin(), IPoint(10, 20));
}

TEST_F(WidgetTest, ATextIdWithOrWithoutItsHashGivesTheSameText)
{
    Core::resourceManager.SetText("WidgetGreeting", new TText("Hello there", ""));
    ProbeWidget widget("w");
    widget.SetText("#WidgetGreeting");
    EXPECT_EQ(widget.text.GetPlainText(), "Hello there");
    // Clears the text in between, so the second check cannot pass on what the first call left
    // behind.
    widget.SetText("");
    widget.SetText("WidgetGreeting");
    EXPECT_EQ(widget.text.GetPlainText(), "Hello there");
}

TEST_F(WidgetTest, EffectsAddedByNameAreDrawnWithTheWidgetAndGoWithIt)
{
    TestSupport::TempDir dir;
    LogCapture log;
    // The library is shared by the whole program; emptying it leaves "sparkle" from the file below
    // as its only effect.
    Core::EffectLibrary::Clear();
    TestSupport::WriteWholeFile(dir.File("e.xml"), R"(<Effects version="1">
  <Effect name="sparkle"><ParticleSystem numOfParticles="3" lifeInitial="0.5"/></Effect>
</Effects>)");
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(dir.File("e.xml"), "Common"));
    {
        // The inner block ends the widget's life before the observer is counted.
        ProbeWidget widget("w");
        widget.SetClientRect(IRect(30, 40, 10, 10));
        EXPECT_EQ(widget.AddEffect("missing"), nullptr);
        ParticleEffect* effect = widget.AddEffect("sparkle");
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(widget.effects.Count(), 1u);
        // The observer moves an effect on only when it was drawn since the
        // observer's last pass (a new effect counts as drawn).
        Core::effectObserver.Update(0.1f);
        // The first pass brought the time to 0.1. This draw is hidden, so the next pass must leave
        // the time there; the visible draw after it lets the third pass reach 0.2.
        widget.visible = false;
        widget.DrawWithChildren();
        Core::effectObserver.Update(0.1f);
        EXPECT_FLOAT_EQ(effect->time, 0.1f) << "a hidden widget draws none";
        widget.visible = true;
        widget.DrawWithChildren();
        Core::effectObserver.Update(0.1f);
        EXPECT_FLOAT_EQ(effect->time, 0.2f) << "the widget draws its effects";
    }
    // A pass without any time is enough for the observer to drop the effects of the destroyed
    // widget.
    Core::effectObserver.Update(0.0f);
    EXPECT_EQ(Core::effectObserver.Count(), 0u) << "the widget's effects go with it";
    Core::EffectLibrary::Clear();
    EXPECT_NE(log.Text().find("missing"), std::string::npos);
}

// A message can wait in the queue longer than the widget it names lives:
// taking and printing it afterwards must not read the freed widget (the
// address sanitizer stops the test if it does).
TEST_F(WidgetTest, AQueuedMessageNamingADestroyedWidgetHoldsNoWidget)
{
    // Leftover messages would be taken ahead of the one put below.
    Core::messageManager.ClearAll();
    auto widget = std::make_unique<ProbeWidget>("Doomed");
    Message message("Picked");
    message.getVariables().setWidget("who", widget.get());
    EXPECT_EQ(message.getVariables().getWidget("who"), widget.get());
    Core::messageManager.putMessage(message);
    // The widget dies while the message is queued. The queued copy, the one taken from it and the
    // local original must all answer null afterwards.
    widget.reset();

    Message taken;
    ASSERT_TRUE(Core::messageManager.TakeMessage(taken));
    EXPECT_EQ(taken.getVariables().getWidget("who"), nullptr);
    EXPECT_NE(taken.ToString().find("name=NULL"), std::string::npos) << taken.ToString();
    EXPECT_EQ(message.getVariables().getWidget("who"), nullptr) << "every copy forgets the widget";
}

}  // namespace
