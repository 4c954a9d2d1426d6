/*
 * Drives one fish button by direct mouse, update and draw calls, then checks the messages,
 * animation values and pixels that come out. SetUp builds what the button needs in order: device,
 * cleared game state, script runtime, a fish kind with a model on disk, the textures, and last the
 * button itself. Messages from the button reach a Lua function that appends to the global string
 * sent, and Sent() reads it back, so those tests compare the whole history so far. The other tests
 * read the button's fields or the rendered frame.
 */
#include "extras/FishAtlasRowButton.h"

#include "../state/GameStateFixture.h"

#include "fixtures/FakeFishModel.h"
#include "fixtures/LuaFixture.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "fish/FishPath.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"
#include "widgets/Tooltip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// The engine's script runtime for a test that also needs the device.
struct ScriptRuntime : EngineLuaTest {
    // TestBody is pure virtual in GoogleTest's base class, so this empty body is what lets the
    // fixture be created as a plain member. The using lines make the named members public here,
    // because another fixture has to call them by hand.
    void TestBody() override {}
    using EngineLuaTest::Run;
    using EngineLuaTest::SetUp;
    using EngineLuaTest::String;
    using EngineLuaTest::TearDown;
};

// A row button at (100, 200) whose "Up" picture is transparent in its left
// 20 columns, over a fish kind with a fake model; the script function
// records what the button sends as "data:id;".
class FishAtlasRowButtonTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        ResetGameState();
        script.SetUp();
        MakeFakeFishModel(models.Path(), EveryFishTrack(), "atlas_fish.xml");
        const std::string resources = models.File("AtlasResources.xml");
        TestSupport::WriteWholeFile(resources, "<Resources><ModelAnimations group=\"FishAtlasRowButtonTest\">"
                                               "<animation id=\"atlas_fish\" path=\"" + models.Path() +
                                                   "/atlas_fish.xml\"/></ModelAnimations></Resources>");
        Core::resourceManager.LoadResourceFile(resources);
        FishDescription kind;
        kind.animationId = "atlas_fish";
        kind.size = 1.0f;
        kind.storeSize = 1.0f;
        // This entry has to land at index 0: the button is built with 0 as its last argument, and
        // the expected messages and tooltip text carry that number.
        GameInfoTestAccess::Fishes().push_back(kind);
        base = WidgetTest::FreshId("AtlasRow");
        const auto solid = [](std::uint32_t colour) { return [colour](int, int) { return colour; }; };
        // Alpha 0 in columns 0 to 19 covers screen x 100 to 119. kTransparent at x 105 falls on
        // column 5 and misses, while kOver at x 150 falls on column 50 and hits.
        WidgetTest::DeclareTexture(base + "Up", WidgetTest::Picture(128, 128, [](int x, int) {
                                       return x < 20 ? 0x00000000u : 0xFF3060A0u;
                                   }));
        WidgetTest::DeclareTexture(base + "Down", WidgetTest::Picture(128, 128, solid(0xFF203050)));
        WidgetTest::DeclareTexture(base + "Over", WidgetTest::Picture(128, 128, solid(0xFF4080C0)));
        // Opaque only from column 120 on, which is screen x 220 and up, so this layer leaves the
        // pixel sampled at x 200 in the draw test unchanged.
        WidgetTest::DeclareTexture(base + "Glass", WidgetTest::Picture(128, 128, [](int x, int) {
                                       return x >= 120 ? 0xFFFFFFFFu : 0x00000000u;
                                   }));
        // Run returns an error text, empty on success. A failed assertion here ends SetUp before
        // the button exists, and GoogleTest then skips the test body. Each record reads
        // publisher:data:id; and is only ever appended.
        ASSERT_EQ(script.Run("sent = ''\nfunction FishAtlasPopupLayerFunc(m)\n"
                             "  sent = sent .. m:getPublisher() .. ':' .. m:getData() .. ':' ..\n"
                             "         m:getVariables():getInt('id') .. ';'\nend"),
                  "");
        button = std::make_unique<FishAtlasRowButton>(base, "FishAtlasRowButton", FPoint(100.0f, 200.0f),
                                                      FPoint(0.0f, 0.0f), 0);
    }
    void TearDown() override
    {
        // The button goes first, while the script, the fish table and the device it was built on
        // still exist.
        button.reset();
        // The tooltip made by one test is global and would otherwise still be there for the next
        // one.
        Tooltip::ResetGlobal();
        script.TearDown();
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }
    std::string Sent() { return script.String("sent"); }

    const IPoint kOver{150, 260};
    const IPoint kTransparent{105, 260};  // inside the rectangle, left of the picture
    const IPoint kOutside{400, 600};

    ScriptRuntime script;
    TestSupport::TempDir models;
    std::string base;
    std::unique_ptr<FishAtlasRowButton> button;
};

TEST_F(FishAtlasRowButtonTest, OneOverUntilThePointerLeavesAndReturns)
{
    button->MouseMove(kOver);
    // A second move inside the picture must add nothing to the history, since the pointer never
    // left.
    button->MouseMove(IPoint(160, 270));
    EXPECT_EQ(Sent(), "FishAtlasRowButton:Over:0;");
    EXPECT_TRUE(button->fish.active);
    button->MouseMove(kTransparent);  // the hit shape is the picture's alpha
    EXPECT_FALSE(button->hovered);
    EXPECT_FALSE(button->fish.active);
    button->MouseMove(kOver);
    EXPECT_EQ(Sent(), "FishAtlasRowButton:Over:0;FishAtlasRowButton:Over:0;");
}

TEST_F(FishAtlasRowButtonTest, PressMoveOffReleaseSendsDownAndNoUp)
{
    button->MouseMove(kOver);
    button->MouseDown(kOver);
    // Leaving with the button held cancels the press, so the release outside adds no Up. Coming
    // back afterwards counts as a new entry and sends Over again.
    button->MouseMove(kOutside);
    button->MouseUp(kOutside);
    EXPECT_EQ(Sent(), "FishAtlasRowButton:Over:0;FishAtlasRowButton:Down:0;");
    // Pressed and released over it: "Up".
    button->MouseMove(kOver);
    button->MouseDown(kOver);
    button->MouseUp(kOver);
    EXPECT_EQ(Sent(), "FishAtlasRowButton:Over:0;FishAtlasRowButton:Down:0;FishAtlasRowButton:Over:0;"
                      "FishAtlasRowButton:Down:0;FishAtlasRowButton:Up:0;");
    // A press off the button sends nothing.
    button->MouseMove(kOutside);
    button->MouseDown(kOutside);
    button->MouseUp(kOutside);
    // The script only appends, so an unchanged length is enough to show that no message was added.
    EXPECT_EQ(Sent().size(), std::string("FishAtlasRowButton:Over:0;FishAtlasRowButton:Down:0;FishAtlasRowButton:Over:0;"
                                         "FishAtlasRowButton:Down:0;FishAtlasRowButton:Up:0;")
                                 .size());
}

TEST_F(FishAtlasRowButtonTest, HoverGrowsTheFishOverAQuarterSecond)
{
    button->MouseMove(kOver);
    // Half of the quarter second: 0.125 / 0.25 = 0.5. The next equal step reaches 1, and the full
    // second after that must leave the value clamped at 1.
    button->Update(0.125f);
    EXPECT_FLOAT_EQ(button->hoverValue, 0.5f);
    // Without an owner S is 1: 0.7 + 0.1 x ease(0.5).
    const float size = button->fish.path->GetScale() / 1.0f;
    button->Update(0.125f);
    EXPECT_FLOAT_EQ(button->hoverValue, 1.0f);
    EXPECT_TRUE(button->fish.excitedOnce);
    button->Update(1.0f);
    EXPECT_FLOAT_EQ(button->hoverValue, 1.0f);
    const float fullSize = button->fish.path->GetScale();
    // With ease(0.5) = 0.5 the sizes are 0.7 + 0.05 = 0.75 and 0.7 + 0.1 = 0.8. Comparing their
    // ratio, 0.9375, cancels any constant factor inside GetScale.
    EXPECT_NEAR(size / fullSize, 0.75f / 0.8f, 1e-4f);
    // The fish stands at the button's centre.
    EXPECT_FLOAT_EQ(button->fish.position.x, 164.0f);
    EXPECT_FLOAT_EQ(button->fish.position.y, 264.0f);
}

TEST_F(FishAtlasRowButtonTest, HoverAsksTheTooltipForTheKindsName)
{
    button->MouseMove(kOver);
    button->Update(0.01f);  // no tooltip: nothing asked, nothing fails
    Tooltip& tooltip = Tooltip::MakeGlobal();
    button->Update(0.01f);
    EXPECT_EQ(tooltip.GetTextId(), "SpeciesFish_0");
}

TEST_F(FishAtlasRowButtonTest, DrawsThePictureOfItsState)
{
    struct Case {
        bool hover;
        bool press;
        std::uint32_t colour;
    };
    for (const Case& c : {Case{false, false, 0x3060A0u}, Case{true, false, 0x4080C0u}, Case{true, true, 0x203050u}}) {
        // The state is set directly instead of through mouse calls, so each case starts clean of
        // the one before it.
        button->hovered = c.hover;
        button->pressed = c.press;
        button->selected = true;  // the picture alone
        BeginFrame();
        button->Draw();
        EndFrame();
        // This point is column 100, row 10 of the picture: inside the solid area and left of the
        // glass strip. The tolerance of 12 allows for small rendering differences.
        EXPECT_TRUE(RenderTest::ColourNear(Pixel(200, 210), c.colour, 12)) << std::hex << Pixel(200, 210);
    }
}

}  // namespace
