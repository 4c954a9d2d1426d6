// The developer's mesh editor: the overlay's label selection and the keys.
#include "DecorFixture.h"

#include "decor/WaterPlantBeauty.h"
#include "fixtures/HeldKey.h"
#include "fixtures/TextTestSupport.h"
#include "state/GameInfo.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "platform/EventTranslation.h"
#include "render/text/Font.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A decoration with a group of bubbles and a group of two swaying plants.
const char* const kEditedDecoration = R"xml(<Pond>
  <baseTex texId="DecorBase"/>
  <States>
    <State t="idle"><bubbles/><weeds/></State>
    <PerState t="weeds"><item t="mesh" texId="DecorPlant" maxShift="4" meshW="3" meshH="2" angle="0"/>
      <item t="mesh" texId="DecorPlant" x="20" maxShift="4" meshW="3" meshH="2" angle="0"/></PerState>
    <PerState t="bubbles"><item t="effect" name="Bubbles"/></PerState>
  </States>
  <Events><Event eName="EVENT_NORMAL" eComb="idle(2)"/></Events>
  <border/><fPoints/>
</Pond>)xml";

// Holds one decoration and the switches that the mesh editor needs. The members are constructed
// before SetUp runs, so the decoration already exists when the font is registered and developer
// mode is turned on.
class BeautyEditorTest : public DecorTest {
protected:
    void SetUp() override
    {
        DecorTest::SetUp();
        // The label positions are measured with this font, so it must be registered before a test
        // calls OnLabel.
        TextTest::RegisterMonoFont("Floraless12_green");
        gameInfo.setGlobalBool("devMode", true);
        showDecorationFrames = true;
        Core::messageManager.ClearAll();
    }
    void TearDown() override
    {
        // The flag outlives the fixture, so it is put back, and leftover messages are dropped,
        // before the base class tears down.
        showDecorationFrames = false;
        Core::messageManager.ClearAll();
        DecorTest::TearDown();
    }
    const WaterPlantBeauty& Plant(int index) const
    {
        // A bad index or a piece of another type throws here, so the test fails instead of reading
        // a wrong object.
        return dynamic_cast<const WaterPlantBeauty&>(*pond.GetGroupPieces("weeds").at(std::size_t(index)));
    }
    // A point inside a mesh line's position or size label; lines run down
    // from y 600 by 20: "bubbles", "weeds", then the two plants.
    static IPoint OnLabel(int plant, bool position)
    {
        // The size label ends at x 1000, so its left edge is 1000 minus its width. One pixel right
        // of that edge is inside it, and 11 pixels left is inside the position label. Plant 0
        // gives y 561 and plant 1 gives y 541.
        const int sizeLeft = 1000 - Render::GetStringWidth("(width, height, scale)", "Floraless12_green");
        return IPoint(position ? sizeLeft - 11 : sizeLeft + 1, 560 - 20 * plant + 1);
    }
    bool TakeSelectionChanged()
    {
        bool changed = false;
        Message message;
        // The loop empties the whole queue even after a match, so the next call reports only newer
        // messages.
        while (Core::messageManager.TakeMessage(message))
            changed = changed || message.is("SelectedDecorationChanged");
        return changed;
    }
    void PressKey()
    {
        pond.AcceptMessage(Message("KeyPress", "-38"));
    }

    // Must stay declared before the decoration, which is built from its root.
    XmlTestDocument document{kEditedDecoration};
    StandingBeauty pond{document.Root(), "plant", "Pond", ""};
};

TEST_F(BeautyEditorTest, TheLabelUnderTheMouseSelectsItsMeshPiece)
{
    // Drawing the overlay with a mouse position selects as well, just as SelectEditorPiece does
    // below.
    pond.DrawDeveloperOverlay(OnLabel(1, false));
    EXPECT_EQ(pond.GetEditorPiece(), pond.GetGroupPieces("weeds")[1]);
    EXPECT_FALSE(pond.IsEditorPositionMode());

    pond.SelectEditorPiece(OnLabel(0, true));
    EXPECT_EQ(pond.GetEditorPiece(), pond.GetGroupPieces("weeds")[0]);
    EXPECT_TRUE(pond.IsEditorPositionMode());

    // A group's own line and the space beside the labels select nothing.
    for (const IPoint& away : {IPoint(995, 581), IPoint(995, 601), IPoint(OnLabel(0, true).x - 200, 561)}) {
        // A miss also clears the earlier selection; the first of these points drops the plant
        // chosen above.
        pond.SelectEditorPiece(away);
        EXPECT_EQ(pond.GetEditorPiece(), nullptr) << away.x << ", " << away.y;
    }
}

TEST_F(BeautyEditorTest, HeldKeysMoveTurnResizeAndSpeedTheSelectedPlant)
{
    // Each row gives the label, the key and the state expected after one press. The plant starts
    // at offset (0, 0), angle 0, a 3 by 2 mesh and time scale 1, so Down on the size label leaves
    // 3 by 1. Home turns the plant on the position label but speeds it up on the size label.
    struct Case {
        const char* name;
        bool positionLabel;
        SDL_Scancode code;
        SDL_Keycode symbol;
        IPoint offset;
        float angle;
        int meshW, meshH;
        float timeScale;
    } cases[] = {
        {"up moves", true, SDL_SCANCODE_UP, SDLK_UP, IPoint(0, 1), 0.0f, 3, 2, 1.0f},
        {"left moves", true, SDL_SCANCODE_LEFT, SDLK_LEFT, IPoint(-1, 0), 0.0f, 3, 2, 1.0f},
        {"home turns", true, SDL_SCANCODE_HOME, SDLK_HOME, IPoint(), 1.0f, 3, 2, 1.0f},
        {"end turns back", true, SDL_SCANCODE_END, SDLK_END, IPoint(), -1.0f, 3, 2, 1.0f},
        {"down lowers the rows", false, SDL_SCANCODE_DOWN, SDLK_DOWN, IPoint(), 0.0f, 3, 1, 1.0f},
        {"right adds a column", false, SDL_SCANCODE_RIGHT, SDLK_RIGHT, IPoint(), 0.0f, 4, 2, 1.0f},
        {"home speeds up", false, SDL_SCANCODE_HOME, SDLK_HOME, IPoint(), 0.0f, 3, 2, 1.1f},
    };
    for (const Case& c : cases) {
        // A fresh document and decoration for each row keep the effects from adding up.
        XmlTestDocument fresh{kEditedDecoration};
        StandingBeauty decoration(fresh.Root(), "plant", "Pond", "");
        decoration.SelectEditorPiece(OnLabel(0, c.positionLabel));
        {
            HeldKey key(c.code, c.symbol);
            // The message is the same in every row, so the held key decides what happens.
            decoration.AcceptMessage(Message("KeyPress", "-1"));
        }
        const auto& plant = dynamic_cast<const WaterPlantBeauty&>(*decoration.GetGroupPieces("weeds")[0]);
        EXPECT_EQ(plant.GetOffset().x, c.offset.x) << c.name;
        EXPECT_EQ(plant.GetOffset().y, c.offset.y) << c.name;
        EXPECT_FLOAT_EQ(plant.GetAngle(), c.angle) << c.name;
        EXPECT_EQ(plant.GetMeshWidth(), c.meshW) << c.name;
        EXPECT_EQ(plant.GetMeshHeight(), c.meshH) << c.name;
        EXPECT_FLOAT_EQ(plant.GetTimeScale(), c.timeScale) << c.name;
        // Each edit is announced, and reading the announcement empties the queue for the next row.
        EXPECT_TRUE(TakeSelectionChanged()) << c.name;
    }
}

TEST_F(BeautyEditorTest, TheKeysNeedDeveloperModeTheFrameDisplayASelectionAndAHeldKey)
{
    pond.SelectEditorPiece(OnLabel(0, true));
    PressKey();  // no key held
    {
        // Up is held for the whole block, and each press lacks just one other condition: the frame
        // display, then developer mode, then a selection. Each switch is restored before the next
        // is dropped.
        HeldKey up(SDL_SCANCODE_UP, SDLK_UP);
        showDecorationFrames = false;
        PressKey();
        showDecorationFrames = true;
        gameInfo.setGlobalBool("devMode", false);
        PressKey();
        gameInfo.setGlobalBool("devMode", true);
        pond.SelectEditorPiece(IPoint(0, 0));
        PressKey();
    }
    // A single accepted press would have moved the plant to y 1.
    EXPECT_EQ(Plant(0).GetOffset().y, 0);
    EXPECT_FALSE(TakeSelectionChanged());
}

}  // namespace
