/*
 * Drives the fade and block controllers frame by frame with chosen time steps and checks widget
 * colours, the layers on screen and the script handlers called. The fixture loads a small set of
 * layers from a temporary folder and defines Lua functions that append to one string, so the order
 * of calls can be compared as text. Each controller takes its settings from a VariableSet in its
 * constructor, and some already change the screen there. Screen, layers and messages are
 * program-wide state, so they are cleared after each test.
 */
#include "app/ScreenFades.h"

#include "core/data/VariableSet.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/time/ControllerManager.h"
#include "core/xml/XmlReaders.h"
#include "fixtures/LuaFixture.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

GUI::Widget* MakePlain(const Xml::TiXmlElement& element)
{
    return new GUI::Widget(Xml::TiReadString(&element, "name"), element);
}

// The names Cross, BlackScreen, MoviePlayer and MoviePlayerWidget must stay: the tests never pass
// them to the controllers, which look them up by themselves.
const char* const kLayers = R"(<Layers>
  <Layer name="Old"><Controls><Plain name="Panel"><Controls>
    <Plain name="Left"/><Plain name="Right"/>
  </Controls></Plain></Controls></Layer>
  <Layer name="A"/>
  <Layer name="B"/>
  <Layer name="C"/>
  <Layer name="Cross"><Controls><Plain name="BlackScreen"/></Controls></Layer>
  <Layer name="MoviePlayer"><Controls><Plain name="MoviePlayerWidget"/></Controls></Layer>
  <Layer name="Block"/>
</Layers>)";

// Layers "Old" (a panel with two children), "A", "B", "C", the overlays and
// "Block"; the script functions that the controllers call write their names
// into the global "calls".
class ScreenFadesTest : public EngineLuaTest {
protected:
    void SetUp() override
    {
        EngineLuaTest::SetUp();
        // The relative name layers.xml is written and read in this folder, so the folder is
        // entered first.
        folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        // The type must be known before LoadLayers meets the Plain elements.
        Core::RegisterWidgetType("Plain", &MakePlain);
        TestSupport::WriteWholeFile("layers.xml", kLayers);
        Core::guiManager.LoadLayers("layers.xml");
        ASSERT_EQ(Run("calls = ''\n"
                      "function ResetFadeScreens() calls = calls .. 'reset ' end\n"
                      "function OnCross() calls = calls .. 'cross(' .. Screen:getMainLayerName() .. ') ' end\n"
                      "function OnEnd() calls = calls .. 'end ' end"),
                  "");
    }

    void TearDown() override
    {
        // The screen lets go of its layers before the manager clears them, so it is not left
        // holding removed ones.
        Core::screen.ForgetLayers();
        Core::guiManager.ClearLayers();
        Core::messageManager.ClearAll();
        folder.reset();
        EngineLuaTest::TearDown();
    }

    // One frame of the controller manager for one controller: true once it
    // reports finished (it is not updated then).
    static bool Frame(IController& controller, float dt)
    {
        // Asking first means that the update which reaches the end still returns false here; true
        // comes with the next call. A change seen only on that last call was therefore made by
        // IsFinished.
        if (controller.IsFinished())
            return true;
        controller.Update(dt);
        return false;
    }

    static GUI::Widget* Widget(const char* layer, const char* name)
    {
        // The layer must be one of kLayers, as the result of getLayer is used without a check.
        return Core::guiManager.getLayer(layer)->getWidget(name);
    }

    static std::string Stack()
    {
        // The names come in the order of this list, not in stacking order; only the part after
        // "top" tells which layer is the main one.
        std::string names;
        for (const char* name : {"Old", "A", "B", "C", "Cross", "MoviePlayer", "Block"}) {
            if (Core::screen.IsLayerOnScreen(name))
                names += std::string(names.empty() ? "" : " ") + name;
        }
        return names + " top " + Core::screen.GetMainLayerName();
    }

    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
};

TEST_F(ScreenFadesTest, FaderFadesTheWidgetAndItsChildrenThenPopsTheTopLayer)
{
    Core::screen.PushLayer("Old");
    GUI::Widget* panel = Widget("Old", "Panel");
    VariableSet parameters;
    parameters.setWidget("Widget", panel);
    parameters.setColor("To", Color::FromRGBA(255, 255, 255, 0));
    parameters.setBool("PopLayer", true);
    parameters.setString("EndHandler", "OnEnd");
    // No duration is set, so the default of 0.5 s applies: the updates of 0, 0.25 and 0.25 s below
    // use it up.
    Fader fader(parameters);

    EXPECT_FALSE(Frame(fader, 0.0f));
    EXPECT_FALSE(Frame(fader, 0.25f));  // shows the colour before the step
    EXPECT_EQ(panel->getColor().alpha, 255);
    EXPECT_FALSE(Frame(fader, 0.25f));
    EXPECT_EQ(panel->getColor().alpha, 128);  // 255 - trunc(127.5)
    for (const auto& child : panel->GetChildren())
        EXPECT_EQ(child->getColor().alpha, 128) << child->GetName();
    // This call runs no Update: the final colour, the removal of the layer and the call of OnEnd
    // happen while the controller is asked whether it is finished.
    EXPECT_TRUE(Frame(fader, 0.25f));  // 0.5 s: the end
    EXPECT_EQ(panel->getColor().alpha, 0);
    for (const auto& child : panel->GetChildren())
        EXPECT_EQ(child->getColor().alpha, 0) << child->GetName();
    EXPECT_FALSE(Core::screen.IsLayerOnScreen("Old"));
    EXPECT_EQ(String("calls"), "end ");
}

TEST_F(ScreenFadesTest, FaderWithALayerRemovesThatLayerOnly)
{
    for (const char* name : {"A", "B", "C"})
        Core::screen.PushLayer(name);
    VariableSet parameters;
    // The faded widget need not be on screen: its layer "Old" is not pushed here.
    parameters.setWidget("Widget", Widget("Old", "Panel"));
    parameters.setColor("To", Color::FromRGBA(0, 0, 0, 255));
    parameters.setBool("PopLayer", true);
    parameters.setString("Layer", "B");
    Fader fader(parameters);
    while (!Frame(fader, 0.1f)) {
    }
    EXPECT_EQ(Stack(), "A C top C");
}

TEST_F(ScreenFadesTest, FaderWithoutWidgetOrColourIsLoggedAndStillEnds)
{
    VariableSet parameters;
    Fader fader(parameters);
    // Both complaints are written by the constructor, before the first frame.
    EXPECT_NE(Logged().find("Fader: no widget to fade"), std::string::npos);
    EXPECT_NE(Logged().find("\"To\""), std::string::npos);
    int frames = 0;
    // The limit turns a fader that never ends into a failed check instead of an endless loop.
    while (!Frame(fader, 0.1f) && frames < 100)
        ++frames;
    EXPECT_LT(frames, 100);
}

TEST_F(ScreenFadesTest, CrossFadeSwapsAtBlackAndLeavesOnlyTheNewLayers)
{
    Core::screen.PushLayer("Old");
    VariableSet parameters;
    parameters.setString("Layer1", "A");
    parameters.setString("Layer2", "B");
    parameters.setString("CrossHandler", "OnCross");
    parameters.setString("EndHandler", "OnEnd");
    CrossFade fade(parameters);
    GUI::Widget* black = Widget("Cross", "BlackScreen");
    // The constructor has already pushed the overlay above the old layer, with its black widget
    // fully transparent.
    EXPECT_EQ(Stack(), "Old Cross top Cross");
    EXPECT_EQ(black->getColor().ToARGB(), 0x00000000u);

    Frame(fade, 0.0f);
    for (int i = 0; i < 4; ++i)
        Frame(fade, 0.125f);  // time 1: not yet swapped, black held for a frame
    EXPECT_EQ(black->getColor().ToARGB(), 0xFF000000u);
    EXPECT_EQ(Stack(), "Old Cross top Cross");
    // The first update after the black frame swaps the layers: the old stack is empty by the time
    // OnCross runs, then A and B go in below the overlay. The fade-out is already 0.125 / 0.5 =
    // 0.25 done, so alpha loses trunc(63.75) = 63.
    Frame(fade, 0.125f);
    EXPECT_EQ(Stack(), "A B Cross top Cross");
    EXPECT_EQ(String("calls"), "reset cross() ");  // the stack is empty when the handler runs
    EXPECT_EQ(black->getColor().alpha, 192);  // 255 + trunc(-63.75)
    // These three steps complete the 0.5 s of fade-out and the last one takes the overlay away;
    // finished is reported one call later.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Frame(fade, 0.125f));
    EXPECT_EQ(Stack(), "A B top B");
    EXPECT_TRUE(Frame(fade, 0.125f));
    EXPECT_EQ(String("calls"), "reset cross() end ");
}

TEST_F(ScreenFadesTest, CrossFadeWithLongFramesStillShowsOneBlackFrame)
{
    Core::screen.PushLayer("Old");
    VariableSet parameters;
    parameters.setString("Layer1", "A");
    CrossFade fade(parameters);
    GUI::Widget* black = Widget("Cross", "BlackScreen");

    Frame(fade, 0.0f);
    // 0.6 s overshoots the 0.5 s to black, yet the fade stops at full black and keeps the old
    // layers for this frame.
    Frame(fade, 0.6f);
    EXPECT_EQ(black->getColor().ToARGB(), 0xFF000000u);
    EXPECT_EQ(Stack(), "Old Cross top Cross");  // this frame is drawn black, before the swap
    // One long step both swaps the layers and uses up the fade-out, so the overlay is gone at
    // once.
    Frame(fade, 0.6f);
    EXPECT_EQ(Stack(), "A top A");
    EXPECT_TRUE(Frame(fade, 0.6f));
}

TEST_F(ScreenFadesTest, CrossFadeWithAnUnknownLayerLeavesItOut)
{
    VariableSet parameters;
    parameters.setString("Layer1", "Nowhere");
    parameters.setString("Layer2", "C");
    CrossFade fade(parameters);
    for (int i = 0; i < 30 && !Frame(fade, 0.1f); ++i) {
    }
    EXPECT_EQ(Stack(), "C top C");
}

TEST_F(ScreenFadesTest, MultCrossFadeReplacesTheStackAtOnceAndFadesTheMovieOut)
{
    Core::screen.PushLayer("Old");
    VariableSet parameters;
    parameters.setString("Layer1", "A");
    parameters.setString("EndHandler", "OnEnd");
    MultCrossFade fade(parameters);
    // The stack is replaced and ResetFadeScreens called in the constructor, before any Update.
    EXPECT_EQ(Stack(), "A MoviePlayer top MoviePlayer");
    EXPECT_EQ(String("calls"), "reset ");

    GUI::Widget* movie = Widget("MoviePlayer", "MoviePlayerWidget");
    Frame(fade, 0.0f);
    Frame(fade, 0.5f);
    // The movie fades out over 1 s, so half a second leaves 255 - trunc(127.5) = 128.
    EXPECT_EQ(movie->getColor().ToARGB(), Color::FromRGBA(255, 255, 255, 128).ToARGB());
    Frame(fade, 0.5f);
    EXPECT_EQ(Stack(), "A top A");
    EXPECT_TRUE(Frame(fade, 0.1f));
    EXPECT_EQ(String("calls"), "reset end ");
}

TEST_F(ScreenFadesTest, TimedBlockPopsItsLayerInTheFirstUpdateAfterItsLifeTime)
{
    Core::screen.PushLayer("A");
    VariableSet parameters;
    parameters.setString("Layer", "Block");
    parameters.setFloat("LifeTime", 2.0f);
    TimedBlockController block(parameters);
    EXPECT_EQ(Stack(), "A Block top Block");
    Frame(block, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Frame(block, 0.5f));
    EXPECT_EQ(Stack(), "A Block top Block");  // exactly 2 s is not past the life time
    // 2.01 s is past the life time, so this update pops the layer, but IsFinished was asked before
    // it and the result is still false.
    EXPECT_FALSE(Frame(block, 0.01f));
    EXPECT_EQ(Stack(), "A top A");
    EXPECT_TRUE(Frame(block, 0.01f));
}

TEST_F(ScreenFadesTest, TimedBlockWithoutLayerNeverFinishes)
{
    VariableSet parameters;
    parameters.setInt("LifeTime", 1);
    TimedBlockController block(parameters);
    // A life time given as an integer is read as a float as well.
    EXPECT_EQ(block.lifeTime, 1.0f);
    // 5 s pass, well over the life time of 1 s, and the controller still goes on.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(Frame(block, 0.1f));
}

TEST_F(ScreenFadesTest, TheFactoryMakesTheControllersByName)
{
    RegisterScreenFadeControllers();
    VariableSet parameters;
    parameters.setString("Layer", "Block");
    for (const char* type : {"Fader", "CrossFade", "MultCrossFade", "TimedBlockController"}) {
        // The caller owns what Create returns; the unique_ptr deletes each controller at the end
        // of its turn.
        std::unique_ptr<IController> made(Core::controllerFactory.Create(type, parameters));
        EXPECT_NE(made, nullptr) << type;
    }
    EXPECT_EQ(Core::controllerFactory.Create("NoSuchFade", parameters), nullptr);
}

}  // namespace
