/*
 * Checks the layered animation from its XML description and Lua script up to drawing, along with
 * the layer objects it is made of. Messages such as Upload, Play and Stop drive the animation; its
 * player is stepped by the global controller manager, and the script reaches layers and objects
 * through the table mult. The fixture replaces the object maker so that named Probe elements
 * become objects that record their calls. A test that wants another script or description must
 * change the file before Upload.
 */
#include "gui/LayeredAnimation.h"

#include "GuiTestSupport.h"
#include "core/messages/Message.h"
#include "core/time/ControllerManager.h"
#include "gui/LayerObject.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SceneTextId, EightAndNineCrossOverAndThirtyIsThreeA)
{
    // Numbers 8 and 9 swap ids and 30 maps to Scene_3a; 0, 11 and -1 have no scene and give an
    // empty id rather than an error.
    const std::pair<int, const char*> cases[] = {
        {1, "Scene_1"}, {7, "Scene_7"}, {8, "Scene_9"}, {9, "Scene_8"}, {10, "Scene_10"},
        {30, "Scene_3a"}, {0, ""}, {11, ""}, {-1, ""},
    };
    for (const auto& [scene, id] : cases)
        EXPECT_EQ(SceneTextId(scene), id) << scene;
}

Xml::TiXmlElement Element(const char* kind, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    Xml::TiXmlElement element(kind);
    for (const auto& [name, value] : attributes)
        element.SetAttribute(name, value);
    return element;
}

// The element's name picks the class. A missing name attribute or an unknown element gives null
// instead of a half-made object, so callers must expect null.
TEST(LayerObjects, MadeByElementNameAndOnlyWithAName)
{
    std::unique_ptr<LayerObject> symbol(CreateLayerObjectFromXml(Element("Symbol", {{"name", "s"}, {"startFrame", "3"}})));
    ASSERT_NE(dynamic_cast<LoSymbol*>(symbol.get()), nullptr);
    EXPECT_EQ(symbol->name, "s");
    EXPECT_EQ(static_cast<LoSymbol*>(symbol.get())->startFrame, 3);
    std::unique_ptr<LayerObject> texture(CreateLayerObjectFromXml(Element("Texture", {{"name", "t"}})));
    EXPECT_NE(dynamic_cast<LoTexture*>(texture.get()), nullptr);
    EXPECT_EQ(CreateLayerObjectFromXml(Element("Texture", {})), nullptr);
    EXPECT_EQ(CreateLayerObjectFromXml(Element("Sprite", {{"name", "x"}})), nullptr);
}

TEST(LayerObjects, SymbolCyclesFortyFramesSevenTenthsOfATimeASecond)
{
    LoSymbol symbol(Element("Symbol", {{"name", "s"}, {"startFrame", "10"}}));
    EXPECT_EQ(symbol.CurrentFrame(), 10);
    // 40 frames * 0.7 cycles a second is 28 frames a second: 10 + 28 = 38 after one second.
    symbol.Update(1.0f);
    EXPECT_EQ(symbol.CurrentFrame(), 38);
    // Brings the total to one full cycle of 1 / 0.7 s, 40 frames after the start. The extra 0.001
    // s keeps float rounding from leaving the symbol just short, on frame 9.
    symbol.Update(1.0f / 0.7f - 1.0f + 0.001f);
    EXPECT_EQ(symbol.CurrentFrame(), 10);
}

class LayerObjectDrawTest : public ::testing::Test {
protected:
    std::vector<std::string> Drawn() const { return device.CallsOf({"DrawQuadAltUV", "Translate", "Rotate", "SetBlendMode"}); }

    ScreenDevice device;
};

TEST_F(LayerObjectDrawTest, PlainRectangleIsCentredOnHalfItsSizeAndIgnoresTheScale)
{
    LoTexture plain(Element("Texture", {{"name", "bar"}, {"width", "100"}, {"height", "20"}}));
    // x and y start at half the size: 100 / 2 and 20 / 2. The quad then spans -50 to 50 and -10 to
    // 10 about that point; with the scale of 3 applied it would reach 150.
    EXPECT_EQ(plain.x, 50.0f);
    EXPECT_EQ(plain.y, 10.0f);
    plain.scale = 3.0f;
    plain.color = Color::FromRGBA(10, 20, 30, 255);
    plain.Draw();
    std::vector<std::string> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_THAT(drawn[0], HasSubstr("Translate([50 10 0])"));
    EXPECT_THAT(drawn[2], HasSubstr("DrawQuadAltUV([-50 -10 0], [50 -10 0], [-50 10 0], [50 10 0]"));
    EXPECT_THAT(drawn[2], HasSubstr("0xFF0A141E"));
}

TEST_F(LayerObjectDrawTest, SymbolDrawsItsCellOfTheSheet)
{
    LoSymbol symbol(Element("Symbol", {{"name", "s"}, {"startFrame", "10"}}));
    symbol.Update(1.0f);  // frame 38: column 0 of row 2
    symbol.Draw();
    std::vector<std::string> quads = device.CallsOf({"DrawQuadAltUV"});
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_THAT(quads[0], HasSubstr("[-26 -26 0], [26 -26 0], [-26 26 0], [26 26 0]"));
    // Cells are 52 units wide and high, 19 to a row, as 38 = 2 * 19 + 0. The numbers fit a 1024 x
    // 512 sheet: u from 0 to 52 / 1024, v from 104 / 512 to 156 / 512.
    EXPECT_THAT(quads[0], HasSubstr(", 0, 0.0507812, 0.203125, 0.304688)"));
}

TEST_F(LayerObjectDrawTest, AdditiveThenAlphaReturnsToNormalBlending)
{
    LoTexture plain(Element("Texture", {{"name", "glow"}, {"width", "4"}, {"height", "4"}}));
    plain.Do("Additive");
    plain.Draw();
    // The mode is set for the quad and put back after it, so it does not leak into later drawing.
    // After Alpha the object makes no blend calls at all.
    EXPECT_EQ(device.CallsOf({"SetBlendMode"}), (std::vector<std::string>{"SetBlendMode(2)", "SetBlendMode(0)"}));
    device.ClearCalls();
    plain.Do("Alpha");
    plain.Draw();
    EXPECT_TRUE(device.CallsOf({"SetBlendMode"}).empty());
}

// A layer object that writes down what reaches it, made for the element
// "Probe" of "mults.xml".
class ProbeObject : public LayerObject {
public:
    using LayerObject::LayerObject;
    void Draw() override { events.push_back("draw " + name); }
    void Update(float) override { events.push_back("update " + name); }
    void Do(const std::string& command) override { events.push_back("do " + name + " " + command); }
    void Hide() override { events.push_back("hide " + name); }
    void Show() override { events.push_back("show " + name); }

    static std::vector<std::string> events;
};
std::vector<std::string> ProbeObject::events;

// Two entries are meant to be dropped, the Probe without a name and the Unknown element, which
// leaves two objects in sky and one in sea.
const char* const kMults = R"(<Mults>
  <LayerSet name="mult">
    <Layer name="sky">
      <Probe name="sun"/>
      <Probe name="cloud"/>
      <Probe/>
    </Layer>
    <Layer name="sea">
      <Probe name="wave"/>
      <Unknown name="skipped"/>
    </Layer>
  </LayerSet>
</Mults>)";

const char* const kScript = R"(
inits, resets, steps = 0, 0, 0
function AnimationInit() inits = inits + 1 end
function AnimationReset() resets = resets + 1 end
function AnimationDo(dt) steps = steps + 1; lastStep = dt end
)";

class LayeredAnimationTest : public GuiLuaTest {
protected:
    void SetUp() override
    {
        // Goes first because it enters the temporary folder, where the files written below must
        // land.
        GuiLuaTest::SetUp();
        ProbeObject::events.clear();
        LayeredAnimation::SetObjectMaker([](const Xml::TiXmlElement& element) -> LayerObject* {
            if (element.ValueStr() == "Probe" && element.Attribute("name"))
                return new ProbeObject(element.Attribute("name"));
            return CreateLayerObjectFromXml(element);
        });
        TestSupport::WriteWholeFile("mults.xml", kMults);
        TestSupport::WriteWholeFile("mult.lua", kScript);
        animation = std::make_unique<LayeredAnimation>("Mult");
    }

    void TearDown() override
    {
        // The player calls into the script and outlives the animation in the controller manager,
        // so both are cleared away before the base teardown. The object maker and the caption are
        // global and would otherwise carry into the next test.
        animation.reset();
        Core::controllerManager.TakePending();
        Core::controllerManager.Update(0.0f);  // the orphaned player goes
        LayeredAnimation::SetObjectMaker(nullptr);
        layeredAnimationCaption = LayeredAnimationCaption();
        GuiLuaTest::TearDown();
    }

    std::unique_ptr<LayeredAnimation> animation;
};

TEST_F(LayeredAnimationTest, StartsAt70And520WithoutSize)
{
    EXPECT_EQ(animation->position, IPoint(70, 520));
    EXPECT_EQ(animation->width, 0);
    EXPECT_EQ(animation->height, 0);
    Message scene = animation->QueryState(Message("GetCurrentScene"));
    EXPECT_EQ(scene.getPublisher(), "SceneNumber");
    EXPECT_EQ(scene.getIntegerParam(), 0);
    EXPECT_EQ(animation->QueryState(Message("Other")).getPublisher(), "");
}

TEST_F(LayeredAnimationTest, UploadLoadsOnceAndPublishesTheLayersToTheScript)
{
    animation->AcceptMessage(Message("Upload"));
    ASSERT_EQ(animation->layerSet->layers.size(), 2u);
    EXPECT_EQ(animation->layerSet->layers[0]->objects.size(), 2u);  // the nameless probe is skipped
    EXPECT_EQ(animation->layerSet->layers[1]->objects.size(), 1u);
    EXPECT_EQ(Number("inits"), 1);
    EXPECT_EQ(Number("resets"), 2);  // by the new player, then after AnimationInit

    animation->AcceptMessage(Message("Release"));
    animation->AcceptMessage(Message("Upload"));
    EXPECT_EQ(Number("inits"), 1);

    ASSERT_EQ(Run("mult.sky.sun:Do('Start')\n"
                  "mult.sea.layer.x = 12\n"
                  "same = mult.sky.layer:getObject('cloud') == mult.sky.cloud\n"
                  "missing = mult.sky.layer:getObject('moon') == nil"),
              "");
    // The script's change shows in the C++ layer, so the table reaches the layer itself and not a
    // copy.
    EXPECT_EQ(animation->layerSet->layers[1]->x, 12.0f);
    EXPECT_EQ(String("same"), "true");
    EXPECT_EQ(String("missing"), "true");
    EXPECT_EQ(ProbeObject::events, (std::vector<std::string>{"do sun Start"}));
}

TEST_F(LayeredAnimationTest, PlayStepsEveryObjectThenTheScriptAndStopHaltsBoth)
{
    animation->AcceptMessage(Message("Upload"));
    Core::controllerManager.TakePending();
    Core::controllerManager.Update(0.1f);
    EXPECT_TRUE(ProbeObject::events.empty());  // created stopped
    // The earlier update found the player taken over but stopped; from here each update steps the
    // objects in file order.
    animation->AcceptMessage(Message("Play"));
    Core::controllerManager.Update(0.25f);
    EXPECT_EQ(ProbeObject::events, (std::vector<std::string>{"update sun", "update cloud", "update wave"}));
    EXPECT_EQ(Number("steps"), 1);
    EXPECT_EQ(Number("lastStep"), 0.25);
    animation->AcceptMessage(Message("Stop"));
    ProbeObject::events.clear();
    Core::controllerManager.Update(0.25f);
    EXPECT_TRUE(ProbeObject::events.empty());
    EXPECT_EQ(Number("steps"), 1);
    animation->AcceptMessage(Message("Reset"));
    EXPECT_EQ(Number("resets"), 3);
}

TEST_F(LayeredAnimationTest, LayersShowOnTheirFirstDrawnFrameAndHideWhenTurnedInvisible)
{
    animation->AcceptMessage(Message("Upload"));
    animation->Draw();
    EXPECT_EQ(ProbeObject::events, (std::vector<std::string>{"show sun", "show cloud", "draw sun", "draw cloud",
                                                             "show wave", "draw wave"}));
    ProbeObject::events.clear();
    ASSERT_EQ(Run("mult.sky.layer.isVisible = false\nmult.sea.wave.isVisible = false"), "");
    animation->Draw();
    animation->Draw();
    // Hide comes once, on the first draw after the change, and not again on the second. The object
    // wave, switched off by itself, is left out of the drawing without a hide call.
    EXPECT_EQ(ProbeObject::events, (std::vector<std::string>{"hide sun", "hide cloud"}));
    ProbeObject::events.clear();
    ASSERT_EQ(Run("mult.sky.layer.isVisible = true"), "");
    animation->Draw();
    EXPECT_EQ(ProbeObject::events, (std::vector<std::string>{"show sun", "show cloud", "draw sun", "draw cloud"}));
}

TEST_F(LayeredAnimationTest, LayersAreDrawnInTheWindowWithTheLayerOffsetAndScale)
{
    animation->AcceptMessage(Message("Upload"));
    ASSERT_EQ(Run("mult.sea.layer.x = 5\nmult.sea.layer.y = 6\nmult.sea.layer.scale = 2"), "");
    device.ClearCalls();
    animation->Draw();
    std::vector<std::string> calls = device.CallsOf({"BeginScreenSpaceViewport", "Translate", "ScaleUniform"});
    // Probes draw nothing on the device, so these calls come from the animation and its layers;
    // sky is drawn first, which puts sea's offset and scale at places 5 and 6.
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(calls[0], "BeginScreenSpaceViewport(150, 28, 500, 340)");
    EXPECT_EQ(calls[5], "Translate([5 6 0])");
    EXPECT_EQ(calls[6], "ScaleUniform(2)");
}

TEST_F(LayeredAnimationTest, CaptionShowsTheSceneTextOfTheScriptsNumber)
{
    animation->AcceptMessage(Message("Upload"));
    ASSERT_EQ(Run("SetIdTextScene(8, 300, 40)\nSetAlpha(128)\nSetSpeed(3)"), "");
    EXPECT_EQ(animation->QueryState(Message("GetCurrentScene")).getIntegerParam(), 8);
    animation->Draw();
    // The script set 8, which SceneTextId turns into Scene_9; the id shows in the log because no
    // such text is loaded. For 11 the id is empty, so Scene_11 does not appear.
    EXPECT_THAT(Logged(), HasSubstr("Not found text: Scene_9"));
    ASSERT_EQ(Run("SetIdTextScene(11, 0, 0)"), "");
    animation->Draw();
    EXPECT_THAT(Logged(), Not(HasSubstr("Scene_11")));
}

TEST_F(LayeredAnimationTest, ScriptErrorsAreReportedAndTheAnimationGoesOn)
{
    // Without AnimationInit and AnimationReset the calls made by Upload fail, and they are logged
    // under the animation's name.
    TestSupport::WriteWholeFile("mult.lua", "function AnimationDo(dt) error('broken step') end");
    animation->AcceptMessage(Message("Upload"));
    EXPECT_THAT(Logged(), HasSubstr("LUA Error calling [Mult]"));
    animation->AcceptMessage(Message("Play"));
    Core::controllerManager.TakePending();
    Core::controllerManager.Update(0.1f);
    Core::controllerManager.Update(0.1f);
    EXPECT_THAT(Logged(), HasSubstr("LUA Error calling []"));
    EXPECT_THAT(Logged(), HasSubstr("broken step"));
    // Three objects times three steps: a failing script does not stop the player. Play comes
    // before TakePending here, unlike in the play test, and the step of 0 s is recorded too.
    EXPECT_EQ(ProbeObject::events.size(), 9u);  // the first step of 0 s and both steps reached the objects
}

TEST_F(LayeredAnimationTest, MissingDescriptionGivesAnEmptySet)
{
    std::remove("mults.xml");
    animation->AcceptMessage(Message("Upload"));
    // The set exists but is empty, and Draw must cope with that.
    EXPECT_TRUE(animation->layerSet->layers.empty());
    animation->Draw();
}

}  // namespace
