/*
 * Runs the real popup scripts from the data folder against a real layer and widget, and follows
 * one popup through request, answer and removal. The fixture joins a popup test with a separate
 * script runtime, loads both Lua files into it, and makes sure the layer exists. Each test then
 * calls the layer's Lua function directly with a message and looks at two things that can
 * disagree: whether the layer is on the screen and whether the widget is active. Messages that the
 * widget queues are not passed on by themselves; a test drains them and hands the script its
 * "Close" by hand.
 */
#include "../widgets/PopupTestSupport.h"
#include "fixtures/LuaFixture.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/WidgetTypeRegistry.h"
#include "widgets/PopupGroupWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The engine's script runtime for a test that also needs the device.
struct PopupScriptRuntime : EngineLuaTest {
    // The runtime is a member here and not a test of its own, so the pure virtual test body needs
    // an empty override before the struct can be instantiated.
    void TestBody() override {}
    using EngineLuaTest::Run;
    using EngineLuaTest::SetUp;
    using EngineLuaTest::TearDown;
};

// The plain popup layer served by the game's scripts, with a popup "Ask"
// whose answers go to a layer that does not exist (the answer is only
// logged then).
class PopupLayersScriptTest : public WidgetTest::PopupTest {
protected:
    void SetUp() override
    {
        // The popup test comes up first and the scripts are run last, once the popup "Ask" has
        // been written.
        PopupTest::SetUp();
        script.SetUp();
        WritePopups("<Ask x=\"100\" y=\"100\"><button name=\"Ok\" textureBase=\"PopupButton\" x=\"50\" y=\"50\"/></Ask>");
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        const std::string data = std::string(source ? source : ".") + "/data/";
        ASSERT_EQ(script.Run("dofile('" + data + "PopupLayers.lua')\ndofile('" + data + "PopupGroupLayer.lua')"), "");
        // The layer stays loaded in the global manager after a test, so only the first test of the
        // process registers the widget type and loads the file; later ones reuse the same widget.
        if (!Core::guiManager.isLayerLoaded("PopupGroupLayer")) {
            Core::RegisterWidgetType("PopupGroupWidget", &PopupGroupWidget::Create);
            const std::string file = dir.File("PopupGroupLayer.xml");
            TestSupport::WriteWholeFile(file, "<Layers><Layer name=\"PopupGroupLayer\"><Controls>"
                                              "<PopupGroupWidget name=\"PopupGroupWidget\"/></Controls>"
                                              "<Script>PopupGroupLayerFunc</Script></Layer></Layers>");
            Core::guiManager.LoadLayers(file);
        }
        group = static_cast<PopupGroupWidget*>(
            Core::guiManager.getLayer("PopupGroupLayer")->getWidget("PopupGroupWidget"));
    }
    void TearDown() override
    {
        // The screen is shared by all tests of the process, so a layer still showing would be
        // found on it by the next one.
        if (Core::screen.IsLayerOnScreen("PopupGroupLayer"))
            Core::screen.RemoveLayer("PopupGroupLayer");
        script.TearDown();
        PopupTest::TearDown();
    }
    // Hands the script the request for "Ask", or the message "Close" with the data.
    std::string Request() { return script.Run(LuaRequest() + "PopupGroupLayerFunc(request)"); }
    std::string Close(const std::string& data)
    {
        // The data is pasted between single quotes in Lua source, so it must hold no quote or
        // backslash.
        return script.Run("PopupGroupLayerFunc(Message('Close', '" + data + "'))");
    }
    static std::string LuaRequest()
    {
        // Sets a Lua global named "request"; the text ends in a newline so that the call using it
        // can be appended directly.
        return "request = Message('PopupGroupLayer', 'Init')\n"
               "request:getVariables():setString('name', 'Ask')\n"
               "request:getVariables():setString('callingLayerName', 'NoLayer')\n"
               "request:getVariables():setString('callingWidgetName', 'NoWidget')\n";
    }

    PopupScriptRuntime script;
    PopupGroupWidget* group = nullptr;
};

TEST_F(PopupLayersScriptTest, ALayerTakenAwayUnansweredOpensOnItsNextRequest)
{
    // An empty result means that the script ran without an error.
    ASSERT_EQ(Request(), "");
    EXPECT_TRUE(Core::screen.IsLayerOnScreen("PopupGroupLayer"));
    EXPECT_TRUE(group->IsActive());

    // Taken away without the popup's answer (a "Close" that is not its own).
    ASSERT_EQ(Close(""), "");
    EXPECT_FALSE(Core::screen.IsLayerOnScreen("PopupGroupLayer"));
    EXPECT_FALSE(group->IsActive()) << "the widget no longer waits";

    // Had the widget stayed active after the removal, this request would find it still waiting for
    // the old answer.
    ASSERT_EQ(Request(), "");
    EXPECT_TRUE(Core::screen.IsLayerOnScreen("PopupGroupLayer"));
    EXPECT_TRUE(group->IsActive()) << "the next request opens the popup";
    EXPECT_TRUE(group->IsOpening());
}

TEST_F(PopupLayersScriptTest, TheAnswerTakesTheLayerAwayAndAButtonReachesTheWidget)
{
    ASSERT_EQ(Request(), "");
    ASSERT_EQ(script.Run("PopupGroupLayerFunc(Message('AskOk', 'up'))"), "");
    EXPECT_FALSE(group->IsActive()) << "the popup's button reached the widget, which answered";
    // The answer is only queued at this point, which is why the layer is still on the screen until
    // "Close" with the popup's own name is given to the script.
    std::vector<Message> queued = Drain();
    ASSERT_EQ(Count(queued, "Close", "Ask"), 1);
    EXPECT_TRUE(Core::screen.IsLayerOnScreen("PopupGroupLayer"));
    ASSERT_EQ(Close("Ask"), "");
    EXPECT_FALSE(Core::screen.IsLayerOnScreen("PopupGroupLayer"));
}

}  // namespace
