// The scene drawn in the editor, read back from the screen: the objects
// below and above the selection as the editor's switches say, the pulsing
// and highlighted selection, the fish anchors and the edit point shown with
// the effect centres, and the editor's frame, which the right button drags.
#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpySprite.h"
#include "resources/ResourceManager.h"
#include "sprites/Sprite2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

using RenderTest::ColourNear;

class EditorDrawReadBackTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        field = std::make_shared<ISpyField>();
        field->SetEditorOn(true);
        // These switches and the scene clock are static and shared by all fields, so they are set
        // here and put back in TearDown.
        ISpyEditorSettings::highlightSelected = false;
        ISpyEditorSettings::showEffectCenter = false;
        ISpyField::sceneClock = float(M_PI / 4.0);  // the selection's pulse at its full 1
        // Four 40 px squares at x 100, 200, 300 and 400; the last is a fish anchor.
        for (std::uint32_t colour : {0xFFFF0000u, 0xFF600000u, 0xFF0000FFu, 0xFFFFFFFFu})
            Add(colour);
        field->objects.back()->isFishAnchor = true;
        // Index 1 leaves one object below the selection and two above it.
        field->selectedObject = 1;
    }
    void TearDown() override
    {
        ISpyEditorSettings::highlightSelected = false;
        ISpyEditorSettings::showEffectCenter = false;
        ISpyField::sceneClock = 0.0f;
        field.reset();
        RenderTest::DeviceTest::TearDown();
    }

    // Places the square by the number of objects so far: the third is added when size is 2 and
    // lands at x 300. The id is fresh each time, so a texture declared earlier under the same name
    // cannot be picked up. The position is the square's corner, so it covers 40 px from there both
    // ways.
    void Add(std::uint32_t argb)
    {
        const std::string id = WidgetTest::FreshId("EditorDrawSquare");
        WidgetTest::DeclareTexture(id, WidgetTest::Picture(40, 40, [argb](int, int) { return argb; }));
        const float x = 100.0f * float(field->objects.size() + 1);
        field->objects.push_back(std::make_shared<ISpySprite>(std::make_shared<Sprite2D>("", id, FPoint(x, 100.0f))));
    }
    void DrawScene()
    {
        BeginFrame();
        field->DrawScene();
        EndFrame();
    }
    // The colour in the middle of object i's square.
    std::uint32_t Object(int i) { return Pixel(100 * (i + 1) + 20, 120) & 0xFFFFFF; }

    std::shared_ptr<ISpyField> field;
};

TEST_F(EditorDrawReadBackTest, TheSwitchesShowTheObjectsBelowAndAboveTheSelection)
{
    struct Case {
        bool below, above, centres;
        int selected;
        // The selection itself is shown whichever switch is off. With -1 selected, every index is
        // higher, so all objects count as above: the above switch alone shows them, the below
        // switch alone shows none. The anchor in the last column appears only with the effect
        // centres.
        bool shown[4];
    } cases[] = {
        {true, true, false, 1, {true, true, true, false}},
        {false, true, false, 1, {false, true, true, false}},
        {true, false, false, 1, {true, true, false, false}},
        {true, true, true, 1, {true, true, true, true}},
        {false, true, false, -1, {true, true, true, false}},
        {true, false, false, -1, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        field->showObjectsBelow = c.below;
        field->showObjectsAbove = c.above;
        ISpyEditorSettings::showEffectCenter = c.centres;
        field->selectedObject = c.selected;
        DrawScene();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "below " << c.below << " above " << c.above << " centres "
                                            << c.centres << " selected " << c.selected << " object " << i);
            // Any colour counts as shown. The clock set in SetUp keeps the pulse full, so the
            // selection's 0x60 is not dimmed towards the black that means absent.
            EXPECT_EQ(Object(i) != 0, c.shown[i]) << std::hex << Object(i);
        }
    }
}

TEST_F(EditorDrawReadBackTest, TheSelectionPulsesAndIsHighlightedAdditively)
{
    DrawScene();
    EXPECT_TRUE(ColourNear(Object(1), 0x600000, 2));
    ISpyField::sceneClock = 0.0f;  // the pulse at its half
    DrawScene();
    // The pulse scales the selection's colour: half of 0x60 is 0x30.
    EXPECT_TRUE(ColourNear(Object(1), 0x300000, 3));
    ISpyEditorSettings::highlightSelected = true;
    DrawScene();
    // 0x30 and a quarter of 0x60, 0x18, make 0x48.
    EXPECT_TRUE(ColourNear(Object(1), 0x480000, 4)) << "half, then a quarter added";
    ISpyField::sceneClock = float(M_PI / 4.0);
    DrawScene();
    // At full pulse the whole colour is added once more: 0x60 + 0x60 = 0xC0. The added part thus
    // grows with the square of the pulse, a quarter at one half and all at 1. The dark red leaves
    // room for this; a brighter one would clip at 0xFF and hide the sum.
    EXPECT_TRUE(ColourNear(Object(1), 0xC00000, 3));
    EXPECT_TRUE(ColourNear(Object(0), 0xFF0000, 0)) << "only the selection";
}

TEST_F(EditorDrawReadBackTest, TheEditPointOfASwingingSelectionShowsWithTheEffectCentres)
{
    const std::string id = WidgetTest::FreshId("EditorDrawEditPoint");
    // Green occurs in none of the four squares, so a green pixel can only be the edit point.
    WidgetTest::DeclareTexture(id, WidgetTest::Picture(6, 6, [](int, int) { return 0xFF00FF00u; }));
    ISpySprite& selected = *field->objects[1];
    selected.editPointTexture = Core::resourceManager.GetTexture(id);
    // The offset counts from the sprite's position: (200 + 60, 100 + 70).
    selected.offset = FPoint(60.0f, 70.0f);  // the pivot at (260, 170), above the squares
    DrawScene();
    EXPECT_EQ(Pixel(260, 170) & 0xFFFFFF, 0u) << "not without the effect centres";
    ISpyEditorSettings::showEffectCenter = true;
    DrawScene();
    EXPECT_EQ(Pixel(260, 170) & 0xFFFFFF, 0u) << "not for an object that does not swing";
    // The last of the two conditions: the point needs both the effect centres and a swinging
    // object, and each step before this lacked one of them.
    selected.hasOffset = true;
    DrawScene();
    EXPECT_TRUE(ColourNear(Pixel(260, 170), 0x00FF00, 0));
    // The 6 px picture is centred on the pivot, so it begins 3 px before it, at (257, 167), and
    // has ended well before (264, 174).
    EXPECT_TRUE(ColourNear(Pixel(257, 167), 0x00FF00, 0));
    EXPECT_EQ(Pixel(264, 174) & 0xFFFFFF, 0u);
}

TEST_F(EditorDrawReadBackTest, TheEditorFramesItsSelectionAndTheRightButtonDragsIt)
{
    const std::shared_ptr<ISpySprite> selected = field->objects[1];
    ISpyEditor& editor = *field->editor;
    // The overlay follows the editor's own selection, which is set here apart from the field's
    // selectedObject index.
    editor.SelectSprite(selected);
    BeginFrame();
    field->DrawEditorOverlays();
    EndFrame();
    // A plain sprite's frame is orange (an item's blue).
    EXPECT_TRUE(ColourNear(Pixel(200, 120), 0xFF8000, 3));
    // The frame lies inside the sprite's edges: 239 is the last column of a square that starts at
    // 200 and is 40 wide. The middle stays black because only the overlays are drawn in this
    // frame, not the scene.
    EXPECT_TRUE(ColourNear(Pixel(239, 120), 0xFF8000, 3));
    EXPECT_EQ(Pixel(220, 120) & 0xFFFFFF, 0u);
    field->SetEditorOn(false);
    BeginFrame();
    field->DrawEditorOverlays();
    EndFrame();
    EXPECT_EQ(Pixel(200, 120) & 0xFFFFFF, 0u);

    field->SetEditorOn(true);
    // Both points are on the object, so the missing button is the only thing that can prevent a
    // drag.
    field->MouseMove(IPoint(210, 110));
    field->MouseMove(IPoint(230, 125));
    EXPECT_FLOAT_EQ(selected->display->position.x, 200.0f) << "not without the right button";
    Core::inputSystem.OnRightButtonDown();
    field->MouseMove(IPoint(150, 110));  // off the object: no drag
    // The first move onto the object only sets the starting point. The 60 px from 150 to 210 do
    // not count, since the mouse was not on the object before.
    field->MouseMove(IPoint(210, 110));
    field->MouseMove(IPoint(230, 125));
    field->MouseMove(IPoint(260, 125));
    Core::inputSystem.OnRightButtonUp();
    // After the release a move changes nothing; a drag still running would add 40 and 175 px here.
    field->MouseMove(IPoint(300, 300));
    // The drag runs from (210, 110) to (260, 125), which is 50 and 15 px on top of (200, 100).
    EXPECT_FLOAT_EQ(selected->display->position.x, 250.0f);
    EXPECT_FLOAT_EQ(selected->display->position.y, 115.0f);
}

}  // namespace
