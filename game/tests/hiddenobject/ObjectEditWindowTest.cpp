/*
 * Drives the property windows of a level loaded for editing and checks what they show and what
 * they write back to an object's XML element. The fixture loads three sprites under its own type
 * settings; Window() selects one and returns its window, SetValue() changes a row by message, and
 * Apply() clicks the apply button through the field, which replaces the object if no row is
 * invalid. Until then an edited value lives in its row alone. The windows share one static
 * position, which the click helpers add to their window coordinates.
 */
#include "LevelEditorFixture.h"

#include "core/messages/Message.h"
#include "editors/ObjectEditWindow.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/TextTestSupport.h"
#include "hiddenobject/ISpySprite.h"
#include "sprites/DisplayObject2D.h"
#include "widgets/MessageVariables.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// Pairs of plain numbers, which gtest can compare and print coordinate by coordinate.
std::pair<int, int> XY(const IPoint& point)
{
    return {point.x, point.y};
}
std::pair<float, float> XY(const FPoint& point)
{
    return {point.x, point.y};
}

// The value 'optionality_' marks comment as optional: left empty it is not written, whereas an
// empty text is. General's four items head the rows whatever the object's type.
const char* const kWindowSettings =
    "<ISpySettings><Editor/><Types>"
    "<Type name='General'><item name='id' type='string'/><item name='x' type='int'/><item name='y' type='int'/>"
    "<item name='snd' type='sound'/></Type>"
    "<Type name='Note'><item name='text' type='string'/>"
    "<item name='comment' type='string' value='optionality_'/></Type>"
    "<Type name='Swing'><item name='off_x' type='int'/></Type>"
    "</Types></ISpySettings>";
// The apply button's pictures share the level's 16x8 picture.
const char* const kWindowResources =
    "<Resources><Textures2D><texture2D id='pic' path='pic.png'/><texture2D id='Apply_normal' path='pic.png'/>"
    "<texture2D id='Apply_press' path='pic.png'/></Textures2D></Resources>";
// 'bg' has no attributes element, 'note' has a value for both rows of its type, and 'rich' has an
// Effects child that no row shows but an apply has to carry over.
const char* const kWindowItems =
    "<Items>"
    "<Sprite id='bg' texture='pic' x='10' y='20'/>"
    "<Sprite id='note' texture='pic' x='30' y='40'><attributes type='Note' text='hi' comment='c'/></Sprite>"
    "<Sprite id='rich' texture='pic' x='50' y='60'><Effects><Effect name='glow'/></Effects>"
    "<attributes type='Swing' off_x='2'/></Sprite>"
    "</Items>";

// The edit windows of a level loaded for editing, their shared position at
// (200, 100); the position and the move-object switch back as they were
// afterwards.
class ObjectEditWindowTest : public LevelEditorTest {
protected:
    ObjectEditWindowTest()
    {
        ObjectEditWindow::position = IPoint(200, 100);
        TextTest::RegisterMonoFont("EditorFont");
        TextTest::RegisterMonoFont("EditorFont2");
        TextTest::RegisterMonoFont("plainsans");
        ISpyField::FillEditBoxTemplate();
        Install("ISpySettings.xml", kWindowSettings);
        LoadForEditing(std::string(kWindowResources) + kWindowItems);
    }
    ~ObjectEditWindowTest() override
    {
        ObjectEditWindow::position = originalPosition;
        ISpyEditorSettings::moveObject = false;
    }

    // The initializer runs before the constructor's body, so this holds the position from before
    // the body sets (200, 100).
    const IPoint originalPosition = ObjectEditWindow::position;

    ObjectEditWindow& Window(int index)
    {
        // Apply() clicks through the field, which is not told the window, so the selection is set
        // here first. The cast is unchecked: the index must be that of a handle that is an
        // ObjectEditWindow.
        field->selectedObject = index;
        return static_cast<ObjectEditWindow&>(*field->editorHandles[std::size_t(index)]);
    }
    static std::vector<std::string> Values(const ObjectEditWindow& window)
    {
        std::vector<std::string> values;
        for (const EditRow& row : window.rows)
            values.push_back(row.desc.name + "=" + row.desc.value);
        return values;
    }
    // The message names the row and gives its new value; the object's element stays as it is until
    // an apply.
    static void SetValue(ObjectEditWindow& window, const std::string& name, const std::string& value)
    {
        Message set("SetEValue");
        set.getVariables().setString("name", name);
        set.getVariables().setString("value", value);
        window.AcceptMessage(set);
    }
    // A click on the apply button through the field.
    void Apply(ObjectEditWindow& window)
    {
        const IPoint button = ObjectEditWindow::position + window.applyButton.position + IPoint(2, 2);
        field->MouseDown(button);
        field->EditorMouseUp(button);
    }
    // A click, in window coordinates, on the window alone.
    static void Click(ObjectEditWindow& window, const IPoint& local)
    {
        window.MouseDown(ObjectEditWindow::position + local);
        window.MouseUp(ObjectEditWindow::position + local);
    }
};

TEST_F(ObjectEditWindowTest, TheRowsAreTheGeneralThenTheTypePropertiesOfTheObject)
{
    ObjectEditWindow& window = Window(1);
    EXPECT_THAT(Values(window), ElementsAre("id=note", "x=30", "y=40", "snd=", "text=hi", "comment=c"));
    EXPECT_EQ(window.generalCount, 4);
    EXPECT_EQ(window.type, "Note");
    // Row i has its y at -20 * (i + 1), which is -100 for index 4.
    EXPECT_EQ(window.rows[4].rect.y, -100) << "rows hang 20 apart below the top";
    // Button and window both follow the six rows: 6 * 20 = 120 puts the button's y at -142, and
    // 120 + 24 = 144 puts the window's y at -141.
    EXPECT_EQ(XY(window.applyButton.position), XY(IPoint(100 - 8, -22 - 120)));
    EXPECT_EQ(window.windowRect, IRect(-3, 3 - 144, 206, 164));
    EXPECT_THAT(window.typeChooser.choices, ElementsAre("Note", "Swing")) << "every type but General";

    ObjectEditWindow& plain = Window(0);
    EXPECT_EQ(plain.type, "Empty");
    EXPECT_EQ(plain.rows.size(), 4u);
    EXPECT_NE(field->objects[0]->element->FirstChildElement("attributes"), nullptr) << "appended for the type rows";
}

TEST_F(ObjectEditWindowTest, ApplyWritesTheRowsOnlyWhenNoRowIsInvalid)
{
    ObjectEditWindow& window = Window(1);
    // Kept for comparison: a successful apply puts a new object in this slot, so the slot is read
    // again after each apply.
    const auto before = field->objects[1];
    SetValue(window, "x", "abc");
    Apply(window);
    EXPECT_EQ(field->objects[1], before) << "an invalid row blocks the apply";
    EXPECT_STREQ(before->element->Attribute("x"), "30");

    // With x a number again, the unknown sound only makes its row doubtful, and that does not stop
    // the apply.
    SetValue(window, "x", "35");
    SetValue(window, "snd", "no_such_sound");
    ASSERT_EQ(window.rows[3].desc.Check(), 1) << "a doubtful row";
    Apply(window);
    const auto after = field->objects[1];
    ASSERT_NE(after, before) << "the field rebuilt the object";
    EXPECT_STREQ(after->element->Attribute("x"), "35");
    EXPECT_STREQ(after->element->Attribute("snd"), "no_such_sound");
    EXPECT_EQ(field->editorHandles[1]->object, after);
}

TEST_F(ObjectEditWindowTest, AnOptionalEmptyTypeValueIsLeftOutAndAMandatoryOneWrittenEmpty)
{
    ObjectEditWindow& window = Window(1);
    SetValue(window, "text", "");
    SetValue(window, "comment", "");
    SetValue(window, "snd", "");
    // A bare element outside the level: apart from the snd set below, whatever it holds afterwards
    // was written by WriteToXml.
    Xml::TiXmlElement element("Sprite");
    element.SetAttribute("snd", "old");
    window.WriteToXml(element);
    const Xml::TiXmlElement* attributes = element.FirstChildElement("attributes");
    ASSERT_NE(attributes, nullptr);
    EXPECT_STREQ(attributes->Attribute("text"), "");
    EXPECT_EQ(attributes->Attribute("comment"), nullptr);
    EXPECT_STREQ(attributes->Attribute("type"), "Note");
    EXPECT_EQ(element.Attribute("snd"), nullptr) << "an empty general value removes the attribute";
    EXPECT_STREQ(element.Attribute("id"), "note");
}

TEST_F(ObjectEditWindowTest, ApplyKeepsTheElementsEffectsAndChildSprites)
{
    ObjectEditWindow& window = Window(2);
    Xml::TiXmlElement& element = *field->objects[2]->element;
    // InsertEndChild stores a copy and returns it, so the id is set through the returned node and
    // not on the temporary.
    element.InsertEndChild(Xml::TiXmlElement("Sprite"))->ToElement()->SetAttribute("id", "child");
    SetValue(window, "off_x", "7");
    Apply(window);
    // Fetched again, because the apply replaced the object and 'element' belongs to the former
    // one.
    const Xml::TiXmlElement& rebuilt = *field->objects[2]->element;
    EXPECT_EQ(Print(rebuilt.FirstChildElement("Effects")), "<Effects>\n    <Effect name=\"glow\" />\n</Effects>\n");
    ASSERT_NE(rebuilt.FirstChildElement("Sprite"), nullptr);
    EXPECT_STREQ(rebuilt.FirstChildElement("Sprite")->Attribute("id"), "child");
    ASSERT_NE(rebuilt.FirstChildElement("attributes"), nullptr);
    EXPECT_STREQ(rebuilt.FirstChildElement("attributes")->Attribute("off_x"), "7");
    // The rewritten attributes must take the place of the former ones, not stand beside them as a
    // second element.
    EXPECT_EQ(rebuilt.FirstChildElement("attributes")->NextSiblingElement("attributes"), nullptr);
}

TEST_F(ObjectEditWindowTest, ATypeWithoutRowsKeepsTheElementsAttributes)
{
    Xml::TiXmlElement& element = *field->objects[0]->element;
    // The scene gives 'bg' no attributes; this element was appended for its window. No type lists
    // fish_anchor, so attributes rebuilt from the rows alone would lose it.
    element.FirstChildElement("attributes")->SetAttribute("fish_anchor", "true");
    Window(0).WriteToXml(element);
    ASSERT_NE(element.FirstChildElement("attributes"), nullptr);
    EXPECT_STREQ(element.FirstChildElement("attributes")->Attribute("fish_anchor"), "true");
}

TEST_F(ObjectEditWindowTest, TheTypeChooserRebuildsOnlyForAnotherType)
{
    ObjectEditWindow& window = Window(1);
    SetValue(window, "x", "77");  // not written: a rebuild would read 30 again
    auto choose = [&](const std::string& type) {
        Click(window, IPoint(185, 10));  // the title box opens the choices
        for (const EditCell& cell : window.typeChooser.cells)
            if (cell.command == type)
                Click(window, IPoint(cell.rect.x + 2, cell.rect.y + 2));
    };
    // Choosing the type the object already has leaves the rows alone, so the unapplied 77
    // survives.
    choose("Note");
    EXPECT_EQ(window.rows[1].desc.value, "77");
    // Another type reads the rows anew from the element: x is 30 again, and Note's two rows give
    // way to off_x, empty because the element has none.
    choose("Swing");
    EXPECT_EQ(window.type, "Swing");
    EXPECT_THAT(Values(window), ElementsAre("id=note", "x=30", "y=40", "snd=", "off_x="));
}

TEST_F(ObjectEditWindowTest, ClickingASecondRowDropsTheFirstRowsTyping)
{
    ObjectEditWindow& window = Window(1);
    // Row 0 reaches from y -20 up to 0 and row 1 from -40 to -20, so -15 hits the first and the
    // later click at -35 the second.
    Click(window, IPoint(110, -15));  // the id row's value
    ASSERT_EQ(window.selectedRow, 0);
    window.AcceptMessage(Message("KeyPress", "122"));  // 'z'
    EXPECT_EQ(window.rows[0].box->QueryState(Message("Text")).getData(), "znote") << "typed at the caret the click put";
    Click(window, IPoint(110, -35));
    EXPECT_EQ(window.selectedRow, 1);
    // The typed z was not applied to the row, so leaving the row brings its stored value back into
    // the box.
    EXPECT_EQ(window.rows[0].box->QueryState(Message("Text")).getData(), "note");
    // This key moves the selection one row on, from 1 to 2.
    window.AcceptMessage(Message("KeyPress", "-40"));
    EXPECT_EQ(window.selectedRow, 2);
}

TEST_F(ObjectEditWindowTest, ADraggedWindowWaitsOutsideTheScreenAndCatchesUp)
{
    ObjectEditWindow& window = Window(0);
    const IPoint grab = ObjectEditWindow::position + IPoint(10, 10);  // the blue title strip
    window.MouseMove(grab);
    ASSERT_TRUE(window.MouseDown(grab));
    EXPECT_EQ(window.dragState, 1);
    window.MouseMove(grab + IPoint(30, 5));
    EXPECT_EQ(XY(ObjectEditWindow::position), XY(IPoint(230, 105)));
    window.MouseMove(IPoint(-20, 300));
    EXPECT_EQ(XY(ObjectEditWindow::position), XY(IPoint(230, 105))) << "frozen while the mouse is off the screen";
    // The step is counted from the last point on the screen, (240, 115), so (260, 285) is added to
    // (230, 105) and gives (490, 390). The mouse is then again (10, 10) from the position, just
    // where it took hold.
    window.MouseMove(IPoint(500, 400));
    EXPECT_EQ(XY(ObjectEditWindow::position), XY(IPoint(230, 105) + (IPoint(500, 400) - (grab + IPoint(30, 5)))));
    window.MouseUp(IPoint(500, 400));
    // dragState is 1 while the window is dragged, 0 while the object is moved, and 2 after the
    // release.
    EXPECT_EQ(window.dragState, 2);
    EXPECT_EQ(&Window(1).position, &ObjectEditWindow::position) << "one position for every window";
}

TEST_F(ObjectEditWindowTest, InMoveModeTheObjectFollowsTheDragAndTheRowsFollowIt)
{
    ObjectEditWindow& window = Window(1);
    ISpyEditorSettings::moveObject = true;
    // The window spans x 197 to 403 on the screen, so this press lies outside it; in move mode it
    // is taken all the same and starts moving the object.
    ASSERT_TRUE(window.MouseDown(IPoint(600, 300)));
    EXPECT_EQ(window.dragState, 0);
    window.MouseMove(IPoint(605, 297));
    window.MouseMove(IPoint(610, 290));
    // From (600, 300) to (610, 290) the mouse went (10, -10), which takes the object from (30, 40)
    // to (40, 30); the stop in between does not change the sum.
    EXPECT_EQ(XY(field->objects[1]->display->position), XY(FPoint(40, 30)));
    EXPECT_THAT(Values(window), ::testing::IsSupersetOf({"x=40", "y=30"}));
    window.MouseUp(IPoint(610, 290));
    EXPECT_EQ(window.dragState, 2);
    // Were the move still on, this step would shift the object by a further (90, -90).
    window.MouseMove(IPoint(700, 200));
    EXPECT_EQ(XY(field->objects[1]->display->position), XY(FPoint(40, 30))) << "the move ended with the release";
}

TEST_F(ObjectEditWindowTest, ClearEmptiesTheWindow)
{
    // Object 1 starts with a type and six rows, so the empty results below come from Clear().
    ObjectEditWindow& window = Window(1);
    window.Clear();
    EXPECT_TRUE(window.rows.empty());
    EXPECT_TRUE(window.typeChooser.cells.empty());
    EXPECT_EQ(window.object, nullptr);
    EXPECT_EQ(window.type, "");
}

}  // namespace
