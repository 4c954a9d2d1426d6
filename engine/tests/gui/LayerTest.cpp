/*
 * Checks layers loaded from XML: the widget tree, input, drawing, script handlers and resource
 * groups. A test writes its layer file with LoadLayerText, fetches the layer through Loaded,
 * drives it directly, and reads the result from the probes' record, the recording device, the log
 * or the Lua table filled by Record. The group tests add a recording resource factory, so uploads
 * and releases appear as text in order. Records build up over a test, which is why some are
 * cleared just before the action being checked.
 */
#include "GuiTestSupport.h"

#include "core/messages/Message.h"
#include "core/messages/MessageHandlers.h"
#include "fixtures/ResourceFixture.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "resources/ResourceManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Records every message a layer's script handler gets as "publisher:data".
const char* const kRecordingHandler = "handled = {}\n"
                                      "function Record(m) handled[#handled + 1] = m:getPublisher() .. ':' .. m:getData() end";

class LayerTest : public GuiLuaTest {
protected:
    void SetUp() override
    {
        GuiLuaTest::SetUp();
        // Run returns the error text, so an empty string means the handler was defined; layers
        // name it as Record in their Script element.
        ASSERT_EQ(Run(kRecordingHandler), "");
    }

    // Joins the entries with spaces and does not empty the table, so a later call repeats the
    // earlier entries and an unchanged result proves that nothing new was handled.
    std::string Handled()
    {
        EXPECT_EQ(Run("text = table.concat(handled, ' ')"), "");
        return String("text");
    }

    // The loaded layer; a missing one ends the test.
    Layer& Loaded(const std::string& name)
    {
        Layer* layer = Core::guiManager.getLayer(name);
        // Thrown because an ASSERT macro can only be used in a function that returns void;
        // GoogleTest reports the exception as a failure of the test.
        if (!layer)
            throw std::runtime_error("layer " + name + " is not loaded");
        return *layer;
    }
};

TEST_F(LayerTest, AWidgetTreeFromXmlGivesAPressToTheLaterOfTwoOverlappingChildren)
{
    LoadLayerText("Tree.xml", R"(<Layers>
  <Layer name="Tree">
    <position x="100" y="50"/>
    <Controls>
      <Probe name="Panel" freeze="1">
        <position x="10" y="10" width="400" height="300"/>
        <Controls>
          <Probe name="Back"><position x="0" y="0" width="100" height="100"/></Probe>
          <Probe name="Front"><position x="50" y="50" width="100" height="100"/></Probe>
        </Controls>
      </Probe>
    </Controls>
  </Layer>
</Layers>)");
    Layer& layer = Loaded("Tree");
    GUI::Widget* panel = layer.getWidget("Panel");
    GUI::Widget* front = layer.getWidget("Front");
    ASSERT_TRUE(panel && front && layer.getWidget("Back"));
    EXPECT_EQ(front->GetParent(), panel);
    EXPECT_EQ(front->parentName, "Panel");
    EXPECT_EQ(front->layerName, "Tree");
    EXPECT_EQ(layer.GetFirstWidget(), panel);
    EXPECT_TRUE(layer.IsWidgetExists("Back"));

    // Screen (185, 135) is (85, 85) in the layer, (75, 75) in the panel: inside both children.
    EXPECT_TRUE(layer.MouseDown(IPoint(185, 135)));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("down Front"));
    EXPECT_EQ(layer.activeWidget, panel) << "the top-level widget that took the press";

    // Unfreezing lets the move drag the pressed child: 10 pixels right takes x from 50 to 60,
    // while the panel was loaded with freeze set.
    front->freeze = false;
    layer.MouseMove(IPoint(195, 135));
    EXPECT_EQ(front->position, IPoint(60, 50)) << "the pressed child is dragged in its parent's space";
    layer.MouseUp(IPoint(195, 135));
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("release Front"));
    front->MakeLayerActive();
    EXPECT_EQ(layer.activeWidget, front);
}

TEST_F(LayerTest, NestedWidgetsAreDrawnInTheirParentsSpaceAndGetBroadcastsAndKeys)
{
    LoadLayerText("Nested.xml", R"(<Layers>
  <Layer name="Nested">
    <Controls>
      <Probe name="Outer"><position x="10" y="20"/>
        <Controls><Probe name="Inner"><position x="1" y="2"/></Probe></Controls>
      </Probe>
      <Probe name="Other"/>
    </Controls>
  </Layer>
</Layers>)");
    Layer& layer = Loaded("Nested");
    device.ClearCalls();
    layer.Draw(1.0f, 0.0f);
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("draw Outer at 0xFFFFFFFF", "draw Inner at 0xFFFFFFFF",
                                                 "draw Other at 0xFFFFFFFF"));
    // The first pair moves to the screen centre and back for turning and scaling, and the third
    // call is the layer's own position. Inner's (1, 2) is relative to Outer's (10, 20), and Other
    // has no position element, so it moves by zero.
    EXPECT_THAT(device.CallsOf({"Translate"}),
                ElementsAre("Translate([512 384 0])", "Translate([-512 -384 -0])", "Translate([0 0 0])",
                            "Translate([10 20 0])", "Translate([1 2 0])", "Translate([0 0 0])"));

    layer.BroadcastMessage(Message("Refresh", "all"));
    layer.KeyPress(-27);
    // Parents come before their children and siblings follow file order, for messages, keys and
    // updates alike.
    EXPECT_THAT(ProbeWidget::Take(),
                ElementsAre("message Outer Refresh all", "message Inner Refresh all", "message Other Refresh all",
                            "key Outer -27", "key Inner -27", "key Other -27"));

    layer.Update(0.5f);
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("update Outer", "update Inner", "update Other"));
}

TEST_F(LayerTest, DrawingTurnsAndScalesAboutTheCentreThenShiftsByThePosition)
{
    LoadLayerText("Turned.xml", R"(<Layers><Layer name="Turned" angle="30"><position x="5" y="6"/></Layer></Layers>)");
    Layer& layer = Loaded("Turned");
    layer.scale = 2.0f;
    layer.color = Color::FromRGBA(10, 20, 30, 40);
    device.ClearCalls();
    // The arguments combine with the layer's own values: scale 2 * 1.5 = 3 and angle 30 + 15 = 45.
    // The colour is written as alpha, red, green, blue, so (10, 20, 30, 40) reads 0x280A141E, and
    // white is put back afterwards for whatever is drawn next.
    layer.Draw(1.5f, 15.0f);
    EXPECT_THAT(device.CallsOf({"SetMatrixMode", "PushMatrix", "Translate", "Rotate", "ScaleUniform", "PopMatrix",
                                "SetCurrentColor"}),
                ElementsAre("SetMatrixMode(1)", "PushMatrix()", "Translate([512 384 0])", "Rotate([0 0 1], 45)",
                            "ScaleUniform(3)", "Translate([-512 -384 -0])", "Translate([5 6 0])",
                            "SetCurrentColor(0x280A141E)", "SetCurrentColor(0xFFFFFFFF)", "SetMatrixMode(1)",
                            "PopMatrix()"));
}

TEST_F(LayerTest, AClickIsMappedIntoATurnedAndShiftedLayer)
{
    LoadLayerText("Map.xml", R"(<Layers>
  <Layer name="Turned" angle="90"/>
  <Layer name="Shifted"><position x="100" y="-20"/></Layer>
</Layers>)");
    Layer& turned = Loaded("Turned");
    // The pivot maps to itself. Around it the 90 degree turn is undone: offset (10, 0) becomes (0,
    // -10) and (0, 10) becomes (10, 0). The shifted layer subtracts its position, 150 - 100 and 30
    // + 20.
    EXPECT_EQ(turned.ToLayerSpace(IPoint(512, 384)), IPoint(512, 384));
    EXPECT_EQ(turned.ToLayerSpace(IPoint(522, 384)), IPoint(512, 374));
    EXPECT_EQ(turned.ToLayerSpace(IPoint(512, 394)), IPoint(522, 384));
    EXPECT_EQ(Loaded("Shifted").ToLayerSpace(IPoint(150, 30)), IPoint(50, 50));
}

TEST_F(LayerTest, ALayerNameLoadedTwiceShowsOneErrorAndTheFirstLayerStays)
{
    LoadLayerText("Twice.xml", R"(<Layers>
  <Layer name="Menu" angle="1"/>
  <Layer name="Menu" angle="2"/>
  <Layer name="Menu" alternative="true" angle="3"/>
  <Layer name="Menu" alternative="1" angle="4"/>
  <Layer angle="5"/>
</Layers>)");
    // The angles tell which element won: main and alternative layers are kept apart under the same
    // name, and in each kind the first one stays. Both "true" and "1" mark an alternative.
    EXPECT_EQ(Loaded("Menu").angleZ, 1.0f);
    EXPECT_EQ(Core::guiManager.getLayerAlt("Menu", true)->angleZ, 3.0f);
    EXPECT_EQ(Core::guiManager.getLayerAlt("Menu", false)->angleZ, 1.0f);
    std::string log = Logged();
    EXPECT_THAT(log, HasSubstr("Loading Twice.xml"));
    EXPECT_THAT(log, HasSubstr("Error!"));
    EXPECT_THAT(log, HasSubstr(">Слой Menu уже загружен!"));
    EXPECT_THAT(log, HasSubstr("Альтернативный слой Menu уже загружен!"));
    // The first and last match being the same place means one occurrence. The alternative's text
    // does not count, as its "слой" starts with a small letter.
    EXPECT_EQ(log.find("Слой Menu уже загружен!"), log.rfind("Слой Menu уже загружен!")) << "one box";
    EXPECT_THAT(log, HasSubstr("\"Layer\" without \"name\" skipped"));
}

TEST_F(LayerTest, AnUnknownLayerIsReportedAndUnknownWidgetTypesAreSkipped)
{
    EXPECT_EQ(Core::guiManager.getLayer("Nowhere"), nullptr);
    EXPECT_FALSE(Core::guiManager.isLayerLoaded("Nowhere"));
    LoadLayerText("Odd.xml", R"(<Layers><Layer name="Odd"><Controls>
  <Gadget name="G"><Controls><Probe name="Lost"/></Controls></Gadget>
  <Probe name="Kept"/>
</Controls></Layer></Layers>)");
    Layer& layer = Loaded("Odd");
    // One widget is left: the unknown Gadget is skipped with its whole subtree, so the Probe
    // inside it does not join the layer either.
    EXPECT_EQ(layer.GetWidgets().size(), 1u);
    EXPECT_TRUE(layer.IsWidgetExists("Kept"));
    EXPECT_TRUE(Core::guiManager.isLayerLoaded("Odd"));
    std::string log = Logged();
    EXPECT_THAT(log, HasSubstr("Слой Nowhere не найден!"));
    EXPECT_THAT(log, HasSubstr("Layer \"Odd\": no widget made of \"Gadget\" named \"G\""));
}

TEST_F(LayerTest, IncludedScriptsRunBeforeTheLayersAreBuilt)
{
    // The include stands after the layer in the file, yet its script finds Menu not loaded, so a
    // script can define functions before the layers are built.
    TestSupport::WriteWholeFile("menu.lua", "seenBefore = tostring(GUI:isLayerLoaded('Menu'))");
    LoadLayerText("Menu.xml", R"(<Layers>
  <Layer name="Menu"><Script>Record</Script></Layer>
  <include>menu.lua</include>
</Layers>)");
    EXPECT_EQ(String("seenBefore"), "false");
    ASSERT_TRUE(Core::guiManager.isLayerLoaded("Menu"));
    Loaded("Menu").HandleMessage(Message("Open", "now"));
    EXPECT_EQ(Handled(), "Open:now");
}

// When a layer has both elements the later one decides: Scripted ends with Script and hears
// messages, while Silent ends with Handler and drops them, even though that element holds a
// function name. An empty Script is logged and its layer handles nothing.
TEST_F(LayerTest, OnlyTheHandlerHearsInitAndDeinitAndAHandlerElementDropsMessages)
{
    LoadLayerText("Handlers.xml", R"(<Layers>
  <Layer name="Scripted"><Controls><Probe name="P"/></Controls><Handler/><Script>Record</Script></Layer>
  <Layer name="Silent"><Script>Record</Script><Handler>Record</Handler></Layer>
  <Layer name="Nameless"><Script></Script></Layer>
  <Layer name="Bare"/>
</Layers>)");
    Layer& scripted = Loaded("Scripted");
    scripted.Init();
    scripted.Deinit();
    EXPECT_EQ(Handled(), "Layer:Init Layer:Deinit");
    EXPECT_THAT(ProbeWidget::Take(), IsEmpty()) << "widgets hear it only when a script broadcasts it";

    for (const char* name : {"Silent", "Nameless", "Bare"})
        Loaded(name).HandleMessage(Message("Open"));
    EXPECT_EQ(Handled(), "Layer:Init Layer:Deinit");
    EXPECT_THAT(Logged(), HasSubstr("Layer \"Nameless\": \"Script\" names no function"));
    EXPECT_EQ(Loaded("Silent").GetHandler()->GetOwner(), &Loaded("Silent"));
}

TEST_F(LayerTest, ADisabledLayerTakesNoInputButStillUpdates)
{
    LoadLayerText("Off.xml", R"(<Layers><Layer name="Off"><Controls>
  <Probe name="P"><position width="1024" height="768"/></Probe>
</Controls></Layer></Layers>)");
    Layer& layer = Loaded("Off");
    layer.inputDisabled = true;
    // The point lies inside P, which fills the screen, so it is the flag that refuses the press.
    EXPECT_FALSE(layer.MouseDown(IPoint(10, 10)));
    layer.KeyPress(65);
    layer.Update(0.1f);
    EXPECT_THAT(ProbeWidget::Take(), ElementsAre("update P"));
}

TEST_F(LayerTest, UpdateRotateCenterMovesThePivotToTheWidgetsCentre)
{
    LoadLayerText("Pivot.xml", R"(<Layers><Layer name="Pivot"><Controls>
  <Probe name="P"><position x="100" y="200" width="31" height="10"/></Probe>
</Controls></Layer></Layers>)");
    Layer& layer = Loaded("Pivot");
    EXPECT_EQ(layer.centerRotation.x, 512.0f);
    layer.UpdateRotateCenter("P");
    // The centre is 100 + 31 / 2 = 115.5 and 200 + 10 / 2 = 205, worked out without integer
    // rounding; a missing widget is logged and leaves the pivot alone.
    EXPECT_EQ(layer.centerRotation.x, 115.5f);
    EXPECT_EQ(layer.centerRotation.y, 205.0f);
    layer.UpdateRotateCenter("Missing");
    EXPECT_EQ(layer.centerRotation.x, 115.5f);
    EXPECT_THAT(Logged(), HasSubstr("Layer \"Pivot\" has no widget \"Missing\""));
}

// Resource groups are counted: a group shared by two layers stays loaded
// until both have left the screen.
class LayerGroupsTest : public LayerTest {
protected:
    // Declared in order of use: the factory is given the events and the installed guard is given
    // the factory, so each outlives what depends on it.
    Events events;
    RecordingFactory factory{events};
    ScopedResourceFactory installed{factory};
};

TEST_F(LayerGroupsTest, InitUploadsTheGroupsInOrderAndDeinitReleasesThemWhenNoLayerHoldsThem)
{
    TestSupport::WriteWholeFile("Res.xml", R"(<Resources>
  <Textures group="LayerGroupA" upload="false"><texture id="layerA" path="a.png"/></Textures>
  <Textures group="LayerGroupB" upload="false"><texture id="layerB" path="b.png"/></Textures>
</Resources>)");
    Core::resourceManager.LoadResourceFile("Res.xml");
    LoadLayerText("Groups.xml", R"(<Layers>
  <Layer name="Two"><Resource><skipped>LayerGroupZ</skipped><group>LayerGroupB</group><more>LayerGroupA</more></Resource></Layer>
  <Layer name="One"><Resource><group>LayerGroupA</group></Resource></Layer>
</Layers>)");
    // Reading starts at the group element: the sibling before it is left out, and the one after it
    // counts although it is named more.
    EXPECT_THAT(Loaded("Two").GetResourceGroups(), ElementsAre("LayerGroupB", "LayerGroupA"));
    events.clear();

    Loaded("Two").Init();
    Loaded("One").Init();
    // B and then A are uploaded for Two. One finds A already up, so its begin and end have no
    // upload between them.
    EXPECT_THAT(events, ElementsAre("begin:LayerGroupB", "upload texture:layerB", "end", "begin:LayerGroupA",
                                    "upload texture:layerA", "end", "begin:LayerGroupA", "end"));
    events.clear();
    Loaded("Two").Deinit();
    EXPECT_THAT(events, ElementsAre("release texture:layerB")) << "the group One shares stays";
    events.clear();
    Loaded("One").Deinit();
    EXPECT_THAT(events, ElementsAre("release texture:layerA"));
}

// The way back from a level to the aquarium: the level's layer shows the
// tank's group, the tank screen's own description adds textures to that
// group, then a fade brings the tank's layer. The level's layer leaving must
// not release what the tank's layer shows.
TEST_F(LayerGroupsTest, AGroupGrownWhileOnScreenStaysUpWhenALayerSharingItFadesIn)
{
    TestSupport::WriteWholeFile("Level.xml", R"(<Resources>
  <Textures group="LayerGroupTank" upload="false"><texture id="tankBackdrop" path="backdrop.png"/></Textures>
</Resources>)");
    TestSupport::WriteWholeFile("TankScreen.xml", R"(<Resources>
  <Textures group="LayerGroupTank" upload="false"><texture id="tankCoin" path="coin.png"/></Textures>
  <TexturesCube group="LayerGroupTank" upload="false"><textureCube id="tankShine" path="shine.dds"/></TexturesCube>
</Resources>)");
    Core::resourceManager.LoadResourceFile("Level.xml");
    LoadLayerText("LevelLayer.xml", R"(<Layers>
  <Layer name="LevelLayer"><Resource><group>LayerGroupTank</group></Resource></Layer>
</Layers>)");
    Core::screen.FadeToLayer("LevelLayer", "", 0);
    // A fade time of 0 finishes in this update, even with a step of 0 s, so the layer is on screen
    // before its group grows.
    Core::screen.Update(0.0f);
    events.clear();

    Core::resourceManager.LoadResourceFile("TankScreen.xml");
    EXPECT_THAT(events, ElementsAre("upload texture:tankCoin", "upload cube:tankShine"))
        << "textures declared into a group on screen go up at once";
    LoadLayerText("TankScreenLayer.xml", R"(<Layers>
  <Layer name="TankScreenLayer"><Resource><group>LayerGroupTank</group></Resource></Layer>
</Layers>)");
    events.clear();
    Core::screen.FadeToLayer("TankScreenLayer", "", 0);
    Core::screen.Update(0.0f);
    EXPECT_EQ(Core::screen.GetMainLayerName(), "TankScreenLayer");
    // The incoming layer takes the group before its count can drop to zero; otherwise releases and
    // new uploads would stand here.
    EXPECT_THAT(events, ElementsAre("begin:LayerGroupTank", "end")) << "nothing is released on the way";

    events.clear();
    Core::screen.Clear();
    EXPECT_THAT(events, ElementsAre("release cube:tankShine", "release texture:tankBackdrop", "release texture:tankCoin"));
}

}  // namespace
