/*
 * Drives the global screen through its stack of layers and checks who gets messages, input,
 * updates and draws. Layers come from XML, and their Lua handlers append each message to one
 * table, while the probe widgets keep their own record of input and drawing. Time passes just
 * through Update, so a fade can be stopped at a known fraction and examined. Both records are
 * emptied when read, which is why many tests read them once and drop the result before the part
 * that counts.
 */
#include "GuiTestSupport.h"

#include "core/math/Easing.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Layers A and B hold a 100 x 100 probe at the origin; C is input-transparent
// and empty, Wall is opaque and empty. Every handler records what it gets as
// "<layer> <publisher>:<data>".
const char* const kLayers = R"(<Layers>
  <Layer name="A"><Controls><Probe name="ButtonA" freeze="1"><position width="100" height="100"/></Probe></Controls>
    <Script>RecordA</Script></Layer>
  <Layer name="B"><Controls><Probe name="ButtonB" freeze="1"><position width="100" height="100"/></Probe></Controls>
    <Script>RecordB</Script></Layer>
  <Layer name="C" inputTransparent="true"><Script>RecordC</Script></Layer>
  <Layer name="Wall"><Script>RecordWall</Script></Layer>
  <Layer name="Debug"><Script>RecordDebug</Script></Layer>
</Layers>)";

// Each recorder keeps its layer's name in a closure, so a single table shows both who got a
// message and in what order. The recorders are globals because the layers refer to them by name in
// their Script elements.
const char* const kHandlers = R"(handled = {}
local function Recorder(layer)
  return function(m) handled[#handled + 1] = layer .. ' ' .. m:getPublisher() .. ':' .. m:getData() end
end
RecordA, RecordB, RecordC = Recorder('A'), Recorder('B'), Recorder('C')
RecordWall, RecordDebug = Recorder('Wall'), Recorder('Debug'))";

class ScreenTest : public GuiLuaTest {
protected:
    void SetUp() override
    {
        GuiLuaTest::SetUp();
        ASSERT_EQ(Run(kHandlers), "");
        LoadLayerText("Layers.xml", kLayers);
    }

    // What the handlers got since the last call.
    std::string Handled()
    {
        // The table is emptied in the same script that reads it. A bare call to Handled()
        // therefore throws away the Init messages of the setup.
        EXPECT_EQ(Run("text = table.concat(handled, ', '); handled = {}"), "");
        return String("text");
    }

    // Names come in the fixed order of this list and not in stack order: "AB top A" says that both
    // are on screen and A is above B. An empty stack gives " top ".
    std::string Stack()
    {
        std::string names;
        for (const char* name : {"A", "B", "C", "Wall", "Debug"}) {
            if (screen.IsLayerOnScreen(name))
                names += name;
        }
        return names + " top " + screen.GetMainLayerName();
    }

    // Works for A and B, the two layers that have a button.
    GUI::Widget* Button(const char* layer)
    {
        return Core::guiManager.getLayer(layer)->getWidget(std::string("Button") + layer);
    }

    Core::ScreenImpl& screen = Core::screen;
};

TEST_F(ScreenTest, AFadeLocksTheScreenForItsTimeThenLeavesOnlyTheNewLayer)
{
    screen.PushLayer("A");
    // Pressed before the fade so that ButtonA is held when the lock begins; the release below
    // needs a held button.
    screen.MouseDown(IPoint(50, 50));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("down ButtonA"));
    ASSERT_EQ(Run("faded = 'no'"), "");

    // With these flags the operation takes half a second, so the two updates of 0.25 s stop at its
    // middle and at its end.
    screen.FadeToLayer("B", "faded = 'yes'", 0x80);
    EXPECT_EQ(Handled(), "A Layer:Init, B Layer:Init") << "the new layer is initialised at once";
    EXPECT_TRUE(screen.IsLocked());
    screen.MouseDown(IPoint(60, 60));
    screen.KeyPress(65);
    EXPECT_THAT(ProbeWidget::Take(), IsEmpty()) << "presses and keys wait for the fade";
    // The lock lets a release through, since otherwise ButtonA would stay pressed after its layer
    // has left the screen.
    screen.MouseUp(IPoint(60, 60));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("release ButtonA")) << "a release still passes";
    EXPECT_FALSE(Button("A")->pressed);

    screen.Update(0.25f);
    EXPECT_TRUE(screen.IsLocked());
    // Until the fade is complete B is not on the stack, although it has already had its Init. A
    // keeps its place and gets its Deinit at the end.
    EXPECT_EQ(Stack(), "A top A");
    EXPECT_EQ(String("faded"), "no");
    screen.Update(0.25f);
    EXPECT_FALSE(screen.IsLocked());
    EXPECT_EQ(Stack(), "B top B");
    EXPECT_EQ(Handled(), "A Layer:Deinit");
    EXPECT_EQ(String("faded"), "yes") << "the command runs when the fade completes";
}

TEST_F(ScreenTest, AMessageNamedLuaFooCallsTheScriptFunctionFoo)
{
    ASSERT_EQ(Run("function Foo(m) fooGot = m:getPublisher() .. ' ' .. m:getData() end"), "");
    screen.PushLayer("A");
    Handled();
    Core::messageManager.putMessage(Message("lua:Foo", "hello"));
    screen.DispatchQueuedMessages();
    // The function gets the message unchanged, with the "lua:" prefix still in the publisher.
    EXPECT_EQ(String("fooGot"), "lua:Foo hello");
    EXPECT_EQ(Handled(), "") << "the top layer does not get it";

    Core::messageManager.putMessage(Message("lua:NoSuchFunction"));
    screen.DispatchQueuedMessages();
    EXPECT_THAT(Logged(), HasSubstr("LUA: Error in call NoSuchFunction: "));
}

// Input passes an input-transparent layer to the layers below, and so do
// the messages of the widgets it reached: to their own layer's handler.
TEST_F(ScreenTest, AWidgetsMessageUnderAnInputTransparentLayerGoesToItsOwnLayer)
{
    screen.PushLayer("A");
    screen.PushLayer("C");
    Handled();
    // The publisher is the name of a widget on A, and C above it is transparent, so the message
    // goes to A. Ping names no widget and stays with C.
    screen.ProcessMessage(Message("ButtonA", "press"));
    screen.ProcessMessage(Message("Ping", "1"));
    EXPECT_EQ(Handled(), "A ButtonA:press, C Ping:1") << "other messages go to the top layer";

    screen.PushLayer("Wall");
    // C is already on the stack, so this moves it above Wall: the order is now A, Wall, C. The
    // search for ButtonA's layer stops at Wall, and the message falls back to the top layer.
    screen.PushLayer("C");
    Handled();
    screen.ProcessMessage(Message("ButtonA", "press"));
    EXPECT_EQ(Handled(), "C ButtonA:press") << "no input reaches a widget under an opaque layer";
}

TEST_F(ScreenTest, MessagesGoToTheirTargetLayerOrTheTopLayerAndAlwaysToTheDebugLayer)
{
    screen.PushLayer("A");
    screen.PushLayer("B");
    screen.SetDebugLayer("Debug");
    Handled();

    screen.ProcessMessage(Message("Ping", "1"));
    Message targeted("Ping", "2");
    targeted.setTargetLayer("A");
    screen.ProcessMessage(targeted);
    // A target that is not loaded is logged, and the message is not handed to the top layer
    // instead. The debug layer gets it all the same, so Ping:3 appears once.
    Message lost("Ping", "3");
    lost.setTargetLayer("PopupLayer");
    screen.ProcessMessage(lost);
    EXPECT_EQ(Handled(), "B Ping:1, Debug Ping:1, A Ping:2, Debug Ping:2, Debug Ping:3");
    EXPECT_THAT(Logged(), HasSubstr("Слой PopupLayer не найден!"));

    screen.SetDebugLayer("NotLoaded");
    screen.ProcessMessage(Message("Ping", "4"));
    EXPECT_EQ(Handled(), "B Ping:4") << "a name not loaded clears the debug layer";
}

TEST_F(ScreenTest, QueuedMessagesAreDispatchedByTheUpdateOnlyWhileALayerIsOnScreen)
{
    // With no layer on screen the message has to stay in the queue, as there is nobody to handle
    // it. It is delivered by the first update after A is pushed.
    Core::messageManager.putMessage(Message("Waiting"));
    screen.Update(0.1f);
    EXPECT_TRUE(Core::messageManager.HasReadyMessages());
    screen.PushLayer("A");
    Handled();
    screen.Update(0.1f);
    EXPECT_EQ(Handled(), "A Waiting:");
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("update ButtonA"));
}

TEST_F(ScreenTest, PushingAStackedLayerMovesItUpWithoutASecondInit)
{
    screen.PushLayer("A");
    screen.PushLayer("B");
    screen.PushLayer("C");
    // Already on the stack, so B moves from the middle to the top and gets no new Init. The
    // unknown name that follows changes nothing.
    screen.PushLayer("B");
    screen.PushLayer("NotLoaded");
    EXPECT_EQ(screen.GetMainLayerName(), "B");
    EXPECT_EQ(Handled(), "A Layer:Init, B Layer:Init, C Layer:Init");
    EXPECT_EQ(screen.GetTopLayer(), Core::guiManager.getLayer("B"));

    screen.RemoveLayer("C");
    // The second removal finds nothing, so C still gets a single Deinit.
    screen.RemoveLayer("C");
    // Set on A while B is on top: the pop still sends B its Deinit, and the effect on A shows up
    // at the Clear below.
    Core::guiManager.getLayer("A")->SetAllowDeinit(false);
    screen.PopLayer();
    EXPECT_EQ(Handled(), "C Layer:Deinit, B Layer:Deinit");
    EXPECT_EQ(Stack(), "A top A");
    screen.PushLayer("Wall");
    screen.Clear();
    EXPECT_EQ(Handled(), "Wall Layer:Init, Wall Layer:Deinit") << "A does not allow its Deinit";
    EXPECT_EQ(Stack(), " top ");
    // Popping an empty stack is allowed; the test just needs the call to return.
    screen.PopLayer();
}

TEST_F(ScreenTest, EliminatedLayersLeaveAtOnceAndAreDeinitialisedWhenTheOperationEnds)
{
    screen.EliminateLayers(1, "", 0x80);
    EXPECT_FALSE(screen.IsLocked()) << "nothing to take from an empty stack";
    screen.PushLayer("A");
    // B is loaded but not on the stack, so no operation starts and the screen stays free.
    screen.EliminateLayer("B", "", 0);
    EXPECT_FALSE(screen.IsLocked());
    Handled();

    // Asks for two layers where there is one, and takes what is there. The stack is empty at once,
    // but the Deinit and the command wait until the half second is over.
    screen.EliminateLayers(2, "eliminated = true", 0x80);
    EXPECT_EQ(Stack(), " top ");
    EXPECT_TRUE(screen.IsLocked());
    EXPECT_EQ(Handled(), "");
    screen.Update(0.5f);
    EXPECT_EQ(Handled(), "A Layer:Deinit");
    EXPECT_EQ(String("eliminated"), "true");
    EXPECT_FALSE(screen.IsLocked());
}

TEST_F(ScreenTest, EachOperationRunsAtItsOwnPace)
{
    screen.PushLayer("A");
    screen.PushLayer("B");
    Handled();
    // Unlike a push, an append sends Init again even to a layer that is already on the stack. A
    // has had one from PushLayer, and the expected list below starts with another.
    screen.AppendLayer("A", "", 0);         // at the next update
    screen.FadeToLayer("C", "", 0x100 | 0x20);  // one second
    screen.Update(0.01f);
    EXPECT_EQ(Stack(), "AB top A") << "append moved A to the top; C is still fading in";
    EXPECT_TRUE(screen.IsLocked());
    screen.Update(0.74f);
    EXPECT_TRUE(screen.IsLocked());
    // The steps add up to 0.01 + 0.74 + 0.25 = 1 s, so the fade has been running since the first
    // update and did not wait for the append. A is above B by then and gets its Deinit first.
    screen.Update(0.25f);
    EXPECT_EQ(Stack(), "C top C");
    EXPECT_EQ(Handled(), "A Layer:Init, C Layer:Init, A Layer:Deinit, B Layer:Deinit");
}

TEST_F(ScreenTest, InputGoesDownToTheFirstOpaqueLayerAndMovesBelowItGoNowhere)
{
    screen.PushLayer("A");
    screen.PushLayer("C");
    screen.MouseMove(IPoint(50, 50));
    EXPECT_TRUE(Button("A")->mouseOver);
    screen.MouseDown(IPoint(50, 50));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("down ButtonA")) << "through the transparent layer";
    screen.MouseUp(IPoint(50, 50));
    ProbeWidget::Take();

    // Wall is opaque and empty: it takes no input itself, yet nothing passes below it. The move
    // that follows must still clear the hover on A, or the button would stay lit under the cover.
    screen.PushLayer("Wall");
    screen.MouseMove(IPoint(50, 50));
    EXPECT_FALSE(Button("A")->mouseOver) << "the layers below an opaque one get a move to (-1, -1)";
    screen.MouseDown(IPoint(50, 50));
    screen.KeyPress(-13);
    screen.MouseWheel(1);
    EXPECT_THAT(ProbeWidget::Take(), IsEmpty());

    screen.RemoveLayer("Wall");
    screen.KeyPress(-13);
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("key ButtonA -13"));
    // B is not on the stack here. Being the debug layer is enough for it to get the press, after
    // the layers of the stack.
    screen.SetDebugLayer("B");
    screen.MouseDown(IPoint(50, 50));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("down ButtonA", "down ButtonB")) << "the debug layer gets it too";
}

TEST_F(ScreenTest, AFadingLayerIsDrawnOverTheStackWithItsAlphaScaleAndSlide)
{
    // The operation lasts 0.5 s in these cases, so a step of 0.25 is half the way and 0.125 a
    // quarter. Half the way gives alpha 0x80, a quarter 0x40. The third case shrinks from 3
    // towards 1: 3 - 2 * 0.25 = 2.5. In the last one -896 and 672 are 7/8 of 1024 and 768, so a
    // quarter of the time has covered an eighth of the way: the slide is eased while the alpha is
    // linear.
    struct Case {
        int flags;
        float step;  // seconds after queueing
        const char* buttonColour;
        float scale;
        const char* slide;
    } cases[] = {
        {0x80, 0.25f, "0x80FFFFFF", 1.0f, nullptr},
        {0x41 | 0x600, 0.25f, "0xFFFFFFFF", 0.5f + 0.5f * math::ElasticInOut(0.5f, 1.1f, 0.3f), nullptr},
        {0x40 | 0x02, 0.125f, "0xFFFFFFFF", 3.0f - 2.0f * 0.25f, nullptr},
        {0x22, 0.25f, "0xFFFFFFFF", 1.0f, "Translate([512 0 0])"},
        {0x20 | 0x07 | 0x400 | 0x80, 0.125f, "0x40FFFFFF", 1.0f, "Translate([-896 672 0])"},
    };
    for (const Case& c : cases) {
        screen.PushLayer("A");
        screen.FadeToLayer("B", "", c.flags);
        screen.Update(c.step);
        // The update has left records of its own, which would spoil the exact list of draws below.
        ProbeWidget::Take();
        device.ClearCalls();
        screen.Draw();
        std::ostringstream scale;
        scale << "ScaleUniform(" << c.scale << ")";
        // The order is part of the check: the stack is drawn first and the fading layer over it. A
        // stays at full colour and at scale 1.
        EXPECT_THAT(ProbeWidget::Take(),
                    ElementsAre("draw ButtonA at 0xFFFFFFFF", std::string("draw ButtonB at ") + c.buttonColour))
            << std::hex << c.flags;
        EXPECT_THAT(device.CallsOf({"ScaleUniform"}), ElementsAre("ScaleUniform(1)", scale.str()))
            << std::hex << c.flags;
        // A null slide means that translations are not examined in that case, not that none are
        // made.
        if (c.slide) {
            EXPECT_THAT(device.CallsOf({"Translate"}), ::testing::Contains(c.slide)) << std::hex << c.flags;
        }
        // Longer than any of the fades, so the operation completes and the next case starts with
        // an unlocked screen and an empty stack.
        screen.Update(1.0f);
        screen.Clear();
    }
}

TEST_F(ScreenTest, AnEliminatedLayerPlaysTheFadeBackwards)
{
    screen.PushLayer("A");
    screen.EliminateLayers(1, "", 0x80);
    screen.Update(0.125f);
    ProbeWidget::Take();
    screen.Draw();
    // A quarter of the time has passed, so three quarters of the alpha are left: 255 * 0.75 = 191
    // = 0xBF. The layer is still drawn although it has left the stack.
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("draw ButtonA at 0xBFFFFFFF"));
}

TEST_F(ScreenTest, SnapshotsPutTheStackBackAndReportFailingScriptFunctions)
{
    screen.PushLayer("A");
    screen.PushLayer("B");
    Handled();
    screen.StoreSnapShot();
    screen.Clear();
    screen.PushLayer("C");
    Handled();
    // The stored stack replaces the present one, so C disappears. The two script functions do not
    // exist yet, and their failure is logged without stopping the restore.
    screen.LoadSnapShot();
    EXPECT_EQ(Stack(), "AB top B");
    EXPECT_EQ(Handled(), "") << "no Init or Deinit";
    std::string log = Logged();
    EXPECT_THAT(log, HasSubstr("LUA: Error in call GetFadeScreensNumber: "));
    EXPECT_THAT(log, HasSubstr("LUA: Error in call SetFadeScreensNumber: "));

    ASSERT_EQ(Run("function GetFadeScreensNumber() return 3.7 end\n"
                  "function SetFadeScreensNumber(n) restored = n end"),
              "");
    screen.StoreSnapShot();
    screen.LoadSnapShot();
    // The fraction is cut off and not rounded: 3.7 comes back as 3.
    EXPECT_EQ(Number("restored"), 3.0);
    ASSERT_EQ(Run("function GetFadeScreensNumber() return 'many' end"), "");
    screen.StoreSnapShot();
    screen.LoadSnapShot();
    // A result that is not a number counts as 0 and is logged; SetFadeScreensNumber is called all
    // the same.
    EXPECT_EQ(Number("restored"), 0.0);
    EXPECT_THAT(Logged(), HasSubstr("the function returned no number"));
}

}  // namespace
