/*
 * Exercises the fish view inside a real layer loaded from XML, with a fake slider beside it that
 * it reaches by name. Commands go in as messages or mouse calls, and results are read from the
 * view's getters or from what the slider recorded. The fish table is filled before the layer is
 * loaded, and widget types are registered before the XML that names them. A second fixture builds
 * on the first, adding a real model from the source tree so that picking and click animations can
 * be tested against actual geometry.
 */
#include "extras/FishAtlasWidget.h"

#include "../state/GameStateFixture.h"

#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "extras/ExtrasTypes.h"
#include "fish/GlobalAnimations.h"
#include "fixtures/FakeFishModel.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetTypeRegistry.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the layer's slider: answers "GetPos" with its position and
// records what it is sent.
class RecordingSlider : public GUI::Widget {
public:
    using GUI::Widget::Widget;
    // Factory in the form the widget registry expects. It hands out a raw pointer that the fixture
    // never deletes; the tests only look the widget up again through its layer.
    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new RecordingSlider(Xml::TiReadString(&element, "name"), element);
    }
    Message QueryState(const Message& message) override
    {
        // The position travels as decimal text in the data part. Any other query gets an empty
        // message.
        return message.is("GetPos") ? Message("", std::to_string(position)) : Message();
    }
    void AcceptMessage(const Message& message) override
    {
        // Messages are only written down. A SetPos does not change position, so later queries
        // still answer with the value the test chose.
        received.push_back(message.getPublisher() + ":" + message.getData());
    }
    int position = 0;
    std::vector<std::string> received;
};

// "FishAtlasLayer" with the view and a recording "ScaleSlider", over two
// fish kinds of a fake model (kind 1 with a click animation).
class FishAtlasWidgetTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        ResetGameState();
        MakeFakeFishModel(dir.Path(), EveryFishTrack(), "atlas_view_fish.xml");
        TestSupport::WriteWholeFile(dir.File("Resources.xml"),
                                    "<Resources><ModelAnimations group=\"FishAtlasWidgetTest\">"
                                    "<animation id=\"atlas_view_fish\" path=\"" + dir.Path() +
                                        "/atlas_view_fish.xml\"/></ModelAnimations></Resources>");
        Core::resourceManager.LoadResourceFile(dir.File("Resources.xml"));
        // The kinds differ in size, 1 and 2, so a scale read back tells which one is shown.
        for (float size : {1.0f, 2.0f}) {
            FishDescription kind;
            kind.animationId = "atlas_view_fish";
            kind.size = size;
            GameInfoTestAccess::Fishes().push_back(kind);
        }
        // Index 1 is the second kind pushed above, which relies on the table having been emptied
        // first. Kind 0 is left without a click animation.
        GameInfoTestAccess::Fishes()[1].specificAnimations["onFishClick"] = "flip";
        RegisterExtrasTypes();
        Core::RegisterWidgetType("AtlasRecordingSlider", &RecordingSlider::Create);
        // The element names are the registered type names, so both registrations have to come
        // before this file is loaded. The name attributes are what the lookups below use.
        TestSupport::WriteWholeFile(dir.File("Layers.xml"),
                                    "<Layers><Layer name='FishAtlasLayer'><Controls>"
                                    "<AtlasRecordingSlider name='ScaleSlider'/>"
                                    "<FishAtlasWidget name='FishAtlas'/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(dir.File("Layers.xml"));
        Layer* layer = Core::guiManager.getLayer("FishAtlasLayer");
        ASSERT_NE(layer, nullptr);
        // The cast gives null when the widget is missing or of another type, and the assertions
        // below then stop the test before it starts.
        slider = dynamic_cast<RecordingSlider*>(layer->getWidget("ScaleSlider"));
        view = dynamic_cast<FishAtlasWidget*>(layer->getWidget("FishAtlas"));
        ASSERT_NE(slider, nullptr);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // The layers are dropped before the game state and device they rest on. slider and view
        // are not to be used after this line.
        Core::guiManager.ClearLayers();
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }
    void Choose(int index) { view->AcceptMessage(Message("set-current-fish", index)); }

    TestSupport::TempDir dir;
    RecordingSlider* slider = nullptr;
    FishAtlasWidget* view = nullptr;
};

TEST_F(FishAtlasWidgetTest, SliderPositionsGiveUserScalesAndActivationResetsIt)
{
    struct Case {
        int position;
        float scale;
    };
    // The scale follows 0.5 + position / 100, so 50 is the neutral setting: 0.5 + 0.5 = 1.
    for (const Case& c : {Case{0, 0.5f}, Case{50, 1.0f}, Case{100, 1.5f}}) {
        slider->position = c.position;
        // The message says only that something changed; the view has to fetch the position itself
        // by querying the slider.
        view->AcceptMessage(Message("ScaleSlider", "changed"));
        EXPECT_FLOAT_EQ(view->GetUserScale(), c.scale) << c.position;
    }
    // Data 0 is a deactivation and must send the slider nothing; only 1 triggers the reset.
    view->AcceptMessage(Message("Screen", "activate", 0));
    EXPECT_TRUE(slider->received.empty());
    view->AcceptMessage(Message("Screen", "activate", 1));
    EXPECT_EQ(slider->received, (std::vector<std::string>{"SetPos:50"}));
    // The slider still answers 100 from the last case, because it merely recorded the SetPos. The
    // 1.0 therefore comes from the view's own reset and not from reading the slider back.
    EXPECT_FLOAT_EQ(view->GetUserScale(), 1.0f);
}

TEST_F(FishAtlasWidgetTest, FryAndAdultSizesAndANewFishReturnsToAdult)
{
    Choose(1);
    ASSERT_NE(view->GetModel(), nullptr);
    // An adult is drawn at three times the kind's size and a fry at the size itself: 6 and 2 for
    // this kind.
    EXPECT_FLOAT_EQ(view->GetKindScale(), 2.0f * 3.0f);
    view->AcceptMessage(Message("FryFishButton", "up"));
    EXPECT_FLOAT_EQ(view->GetKindScale(), 2.0f);
    view->AcceptMessage(Message("AdultFishButton", "up"));
    EXPECT_FLOAT_EQ(view->GetKindScale(), 6.0f);
    view->AcceptMessage(Message("FryFishButton", "up"));
    // Fry is still selected here, so a result of 3 instead of 1 shows that choosing a fish goes
    // back to adult.
    Choose(0);
    EXPECT_FLOAT_EQ(view->GetKindScale(), 3.0f);
}

TEST_F(FishAtlasWidgetTest, AFishOutsideTheTableLeavesTheShownFish)
{
    Choose(1);
    const auto shown = view->GetModel();
    Choose(999);
    Choose(-1);
    EXPECT_EQ(view->GetModel(), shown);
    // Comparing addresses checks that the view still points at that very table entry, not at an
    // equal one.
    EXPECT_EQ(view->GetFishDescription(), &gameInfo.GetFishDescription(1));
}

TEST_F(FishAtlasWidgetTest, ASecondDragContinuesFromTheFirstAndANewFishResetsTheTurn)
{
    Choose(0);
    const math::Matrix4 start = view->GetRotation();
    view->MouseDown(IPoint(512, 384));
    view->MouseMove(IPoint(400, 384));
    view->MouseUp(IPoint(400, 384));
    const math::Matrix4 afterFirst = view->GetRotation();
    EXPECT_FALSE(afterFirst.IsNearlyEqual(start, 1e-3f));
    view->MouseDown(IPoint(512, 384));  // the press keeps what the first drag reached
    EXPECT_TRUE(view->GetRotation().IsNearlyEqual(afterFirst, 1e-5f));
    // Moving to the point of the press gives a zero turn, which must leave the kept rotation as it
    // was and not fall back to the start.
    view->MouseMove(IPoint(512, 384));  // no turn yet
    EXPECT_TRUE(view->GetRotation().IsNearlyEqual(afterFirst, 1e-5f));
    view->MouseMove(IPoint(400, 384));
    view->MouseUp(IPoint(400, 384));
    EXPECT_FALSE(view->GetRotation().IsNearlyEqual(afterFirst, 1e-3f));
    // Choosing the kind that is already shown resets the turn too.
    Choose(0);
    EXPECT_TRUE(view->GetRotation().IsNearlyEqual(start, 1e-5f));
}

TEST_F(FishAtlasWidgetTest, UpdatesAndDrawsWithAndWithoutAFish)
{
    // No fish has been chosen yet, so the view has to update and draw with no model at all.
    view->Update(0.02f);
    BeginFrame();
    view->Draw();
    EndFrame();
    Choose(1);
    for (int i = 0; i < 3; ++i)
        view->Update(0.02f);
    BeginFrame();
    view->Draw();
    EndFrame();
    // Kind 1 has a click animation, but choosing, updating and drawing alone must not start it.
    EXPECT_FALSE(view->IsClickAnimationRunning());
}

}  // namespace

namespace {

// The sample goldfish model, seen through the headless picking pass.
class FishAtlasPickTest : public FishAtlasWidgetTest {
protected:
    void SetUp() override
    {
        FishAtlasWidgetTest::SetUp();
        // The variable has to name the source tree. Without it the test fails instead of being
        // skipped.
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        // The model path below is relative, so the data folder must be the current one before
        // loading, and it stays current until TearDown.
        folder = std::make_unique<TestSupport::ScopedCurrentFolder>(std::string(source) + "/data");
        TestSupport::WriteWholeFile(dir.File("Goldfish.xml"),
                                    "<Resources><ModelAnimations group=\"FishAtlasPickTest\">"
                                    "<animation id=\"atlas_goldfish\" path=\"models/goldfish.xml\"/>"
                                    "</ModelAnimations></Resources>");
        Core::resourceManager.LoadResourceFile(dir.File("Goldfish.xml"));
        FishDescription kind;
        kind.animationId = "atlas_goldfish";
        kind.size = 1.0f;
        kind.specificAnimations["onFishClick"] = "flip";
        GameInfoTestAccess::Fishes().push_back(kind);
        // The base fixture has already pushed kinds 0 and 1, which makes the goldfish number 2.
        Choose(2);
        ASSERT_NE(view->GetModel(), nullptr);
        view->Update(0.02f);
    }
    void TearDown() override
    {
        // The previous working folder is restored before the base class takes down the rest.
        folder.reset();
        FishAtlasWidgetTest::TearDown();
    }
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
};

TEST_F(FishAtlasPickTest, PicksOneOverTheFishAndNothingBesideIt)
{
    view->PickFish(IPoint(512, 384));
    EXPECT_EQ(view->GetOverFish(), 1);
    view->PickFish(IPoint(20, 20));
    // Beside the fish the test only rules out the value 1; it does not fix which other value is
    // returned.
    EXPECT_NE(view->GetOverFish(), 1);
}

TEST_F(FishAtlasPickTest, AClickOnTheFishPlaysItsAnimationAndRefusesPressesMeanwhile)
{
    EXPECT_TRUE(view->MouseDown(IPoint(512, 384)));
    view->MouseUp(IPoint(512, 384));
    ASSERT_TRUE(view->IsClickAnimationRunning());
    EXPECT_FALSE(view->GetGlobalAnimations()->Finished());
    // The return value tells whether a press was accepted. While the animation runs it is refused,
    // and the last line checks that presses are taken again afterwards.
    EXPECT_FALSE(view->MouseDown(IPoint(512, 384)));
    // The loop is capped at 400 x 0.05 = 20 simulated seconds, so an animation that never ends
    // fails the test instead of hanging it.
    for (int i = 0; i < 400 && view->IsClickAnimationRunning(); ++i)
        view->Update(0.05f);
    EXPECT_FALSE(view->IsClickAnimationRunning());
    EXPECT_TRUE(view->MouseDown(IPoint(512, 384)));
}

}  // namespace
