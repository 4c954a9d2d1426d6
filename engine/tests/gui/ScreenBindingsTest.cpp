/*
 * Runs Lua scripts against the GUI and Screen objects and checks that the calls reach the real
 * layers and widgets. The fixture loads a small set of layers through the script binding itself,
 * so a broken LoadLayers stops each test at the start. Scripts leave their results in global
 * variables, which the C++ side reads back with String and Number, and some tests then look at the
 * same objects directly. Run returns the error text, so an empty string means that the script ran
 * to its end.
 */
#include "GuiTestSupport.h"

#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ScreenBindingsTest : public GuiLuaTest {
protected:
    void SetUp() override
    {
        GuiLuaTest::SetUp();
        // Menu holds a probe with another probe nested in it, which lets the tests tell a deep
        // search from a search of the first level. Over has no script, so messages sent to it
        // leave no trace in the handler's variable.
        TestSupport::WriteWholeFile("Menu.xml", R"(<Layers>
  <Layer name="Menu"><Controls>
    <Probe name="Box"><position x="10" y="20" width="40" height="30"/>
      <Controls><Probe name="Inside"/></Controls></Probe>
  </Controls><Script>OnMenu</Script></Layer>
  <Layer name="Over" inputTransparent="true"/>
</Layers>)");
        ASSERT_EQ(Run("GUI:LoadLayers('Menu.xml')"), "");
    }
};

TEST_F(ScreenBindingsTest, ScriptsDriveTheStackThroughTheScreen)
{
    // The handler overwrites last at each message, so the targeted ping is copied to pinged
    // straight away. Over is on top when top is read, and popping it uncovers Menu again. The
    // calls with 0 start operations that end at an update, and the script itself makes none, so
    // isLocked still sees the fade waiting.
    ASSERT_EQ(Run("function OnMenu(m) last = m:getPublisher() .. ':' .. m:getData() end\n"
                  "Screen:pushLayer('Menu')\n"
                  "local ping = Message('Ping', 'now'); ping:setTargetLayer('Menu'); Screen:ProcessMessage(ping)\n"
                  "pinged = last\n"
                  "Screen:pushLayer(GUI:getLayer('Over'))\n"
                  "top = Screen:getMainLayerName()\n"
                  "onScreen = tostring(Screen:isLayerOnScreen('Menu')) .. tostring(Screen:isLayerOnScreen('Nope'))\n"
                  "Screen:popLayer()\n"
                  "Screen:fadeToLayer('Over', 'faded = true', 0)\n"
                  "locked = Screen:isLocked()\n"
                  "Screen:eliminateLayer('x = 1', 0)\n"
                  "Screen:eliminateLayers(1, '', 0)\n"
                  "Screen:appendLayer(GUI:getLayer('Menu'), '', 0)\n"
                  "Screen:setDebugLayer('Over')\n"
                  "Screen:ProcessMessage(Message('Ping', 'now'))\n"
                  "Screen:StoreSnapShot() Screen:LoadSnapShot() Screen:RemoveLayer('Menu') Screen:Clear()\n"
                  "loaded = tostring(GUI:isLayerLoaded('Menu')) .. tostring(GUI:getLayerAlt('Menu', true) ~= nil)"),
              "");
    EXPECT_EQ(String("top"), "Over");
    EXPECT_EQ(String("onScreen"), "truefalse");
    EXPECT_EQ(String("locked"), "true");
    EXPECT_EQ(String("pinged"), "Ping:now");
    // The Init has to come from the append call itself, as no update is made in the script. It
    // also shows that the later untargeted Ping did not reach Menu's handler.
    EXPECT_EQ(String("last"), "Layer:Init") << "appending initialises the layer";
    // Removing a layer and clearing the screen affect the stack alone: Menu stays loaded in the
    // GUI and can be fetched again.
    EXPECT_EQ(String("loaded"), "truetrue");
}

TEST_F(ScreenBindingsTest, LayersAndWidgetsShowTheirPropertiesAndMethods)
{
    // The order matters here. UpdateRotateCenter runs while Box is still at its place from the
    // XML, and setInitPosition stores that place before the moves, so that ResetPosition has
    // something to go back to. Results are joined into strings as the script goes, since later
    // calls change the same widget.
    ASSERT_EQ(Run("local layer = GUI:getLayer('Menu')\n"
                  "layer.angleZ = 45; layer.scale = 2; layer.inputDisabled = true\n"
                  "layer.position = Vector3(1, 2, 0); layer.color = Color(1, 2, 3, 4)\n"
                  "layer:SetAllowDeinit(false)\n"
                  "layer:UpdateRotateCenter('Box')\n"
                  "local box = layer:getWidget('Box')\n"
                  "names = layer.name .. ' ' .. box.name .. ' ' .. layer:GetFirstWidget().name .. ' '\n"
                  "  .. box:getChild('Inside').name .. ' ' .. tostring(layer:IsWidgetExists('Inside'))\n"
                  "  .. ' ' .. tostring(layer:getWidget('Nope'))\n"
                  "box:setInitPosition()\n"
                  "box:setPosition(IPoint(100, 200))\n"
                  "local centre = box:GetCenterPosition()\n"
                  "geometry = box.position.x .. ',' .. box.clientRect.y .. ',' .. centre.x .. ',' .. centre.y\n"
                  "box:SetCenterPosition(IPoint(0, 0)); box:ResetPosition()\n"
                  "box:setVisible(false); box:setStatic(true); box:setUpdate(true)\n"
                  "box:setColor(Color(9, 8, 7, 6))\n"
                  "state = tostring(box:isVisible()) .. ' ' .. box:getColor().red .. ' '\n"
                  "  .. box:QueryState(Message('Ask')):getPublisher() .. '|'\n"
                  "box:AcceptMessage(Message('Hello', 'there'))\n"
                  "noEffect = tostring(box:AddEffect('NoSuchEffect'))\n"
                  "layer:BroadcastMessage(Message('All'))\n"
                  "centreX = layer.centerRotation.x\n"
                  "allowed = tostring(layer:IsAllowDeinit()) .. tostring(layer.allowDeinit)"),
              "");
    EXPECT_EQ(String("names"), "Menu Box Box Inside true nil");
    // Box is 40 x 30, so at (100, 200) its centre is 100 + 20 = 120 and 200 + 15 = 215. The client
    // rectangle has moved along with the position.
    EXPECT_EQ(String("geometry"), "100,200,120,215");
    // The bar comes right after the space because the probe's answer to QueryState has an empty
    // publisher.
    EXPECT_EQ(String("state"), "false 9 |");
    // Taken from the first place of Box: 10 + 40 / 2 = 30. The later move to x = 100 does not
    // change it.
    EXPECT_EQ(Number("centreX"), 30.0);
    EXPECT_EQ(String("allowed"), "falsefalse");
    EXPECT_EQ(String("noEffect"), "nil");
    Layer* layer = Core::guiManager.getLayer("Menu");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->angleZ, 45.0f);
    EXPECT_EQ(layer->scale, 2.0f);
    EXPECT_TRUE(layer->inputDisabled);
    EXPECT_EQ(layer->position.y, 2.0f);
    GUI::Widget* box = layer->getWidget("Box");
    EXPECT_TRUE(box->isStatic);
    EXPECT_TRUE(box->updateFlag);
    // ResetPosition has brought the rectangle back to the stored place and kept its size, in spite
    // of the two moves in between.
    EXPECT_EQ(box->initialPosition, IPoint(10, 20));
    EXPECT_EQ(box->clientRect, IRect(10, 20, 40, 30));
    // AcceptMessage stops at Box, while the broadcast goes on to the nested widget, parent first.
    // The broadcast message has no data, hence the space at the end of its entries.
    EXPECT_THAT(ProbeWidget::Take(),
                ::testing::ElementsAre("message Box Hello there", "message Box All ", "message Inside All "));
}

// A script value of a widget or layer that is destroyed afterwards must not
// reach the freed object: using it raises a script error.
TEST_F(ScreenBindingsTest, AScriptHoldingADestroyedWidgetOrLayerGetsAnError)
{
    // The held values are globals so that they outlive this script and can be tried after the
    // layers are gone. The widget goes into the variable set while it is still alive.
    ASSERT_EQ(Run("heldLayer = GUI:getLayer('Menu')\n"
                  "held = heldLayer:getWidget('Box')\n"
                  "local v = VariableSet(); v:setWidget('w', held); kept = v"),
              "");
    Core::guiManager.ClearLayers();
    // A non-empty result is the pass here: it is the text of the script error.
    EXPECT_NE(Run("return held.name"), "");
    EXPECT_NE(Run("return heldLayer.name"), "");
    // A variable set behaves differently from a direct value: asking it for the dead widget raises
    // no error and gives nil.
    ASSERT_EQ(Run("gone = tostring(kept:getWidget('w'))"), "");
    EXPECT_EQ(String("gone"), "nil");
}

}  // namespace
