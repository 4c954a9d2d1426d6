// The tank item base: pick ids and the picking test, the fog colour taken
// from the background and brightened with height, and the fog pass's device
// calls and shader constants with and without GPU skinning.
#include "aquarium/BaseTankItem.h"
#include "aquarium/ThreeD.h"
#include "state/GameInfo.h"

#include "fixtures/FakeShader.h"
#include "render/RecordingRenderDevice.h"
#include "render/ResourceCatalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The smallest concrete item the tests can build: the drawing, update and input overrides do
// nothing, and ContainsPoint and GetCursorState answer from IsPicked, so the base's picking test
// can be seen through the item interface. One string serves as both of the first two base
// arguments.
class Item : public BaseTankItem {
public:
    explicit Item(const std::string& type = "fish", const std::string& background = "")
        : BaseTankItem(type, type, background)
    {
    }
    void Draw() override {}
    void Update(float) override {}
    void AcceptMessage(const Message&) override {}
    bool MouseDown(const IPoint&) override { return false; }
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint&) override { return IsPicked(); }
    int GetCursorState(const IPoint&) override { return IsPicked() ? 1 : 0; }
    bool IsFinished() override { return false; }
};

// A recording device that may claim GPU skinning, and a catalog of fake
// shaders that counts its look-ups.
class Device : public Render::RecordingRenderDevice, public Render::ResourceCatalog {
public:
    bool SupportsGpuSkinning(int) override { return gpuSkinning; }
    bool HasShader(const std::string& id) override { return shaders.count(id) > 0; }
    // Each request is logged before the shader is handed out, so repeated look-ups show up as
    // repeated entries. Indexing the map creates the fake on its first request, and map nodes do
    // not move, so pointers given out earlier stay valid when further shaders are added.
    Render::ShaderProgram* GetShader(const std::string& id) override
    {
        lookedUp.push_back(id);
        return &shaders[id];
    }
    Render::Texture* GetTexture(const std::string&, bool) override { return nullptr; }

    // Must be set before the items are built, because an item looks up its fog shader while it is
    // constructed.
    bool gpuSkinning = false;
    std::map<std::string, FakeShader> shaders;
    std::vector<std::string> lookedUp;
};

class BaseTankItemTest : public ::testing::Test {
protected:
    // The old globals are saved in the initializer list, before the body replaces them. The pick
    // counter and picked id are shared by all items, so they are reset here: the first item of
    // each test then gets id 0, whichever tests ran before.
    BaseTankItemTest() : previousDevice(Render::device), previousCatalog(Render::GetResourceCatalog())
    {
        Render::device = &device;
        Render::SetResourceCatalog(&device);
        BaseTankItem::SetPickCounter(0);
        BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
    }
    // The globals are put back while `device` still exists, since members are destroyed after this
    // body. Otherwise they would point at a dead device.
    ~BaseTankItemTest() override
    {
        Render::device = previousDevice;
        Render::SetResourceCatalog(previousCatalog);
        BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
    }

    // The colour of the last fog the device was given, as 0xAARRGGBB text.
    std::string LastFogColour() const
    {
        std::string last;
        // The opening bracket in the prefix keeps SetFogEnabled calls out. The colour is the last
        // argument, so the text after the final ", " is taken: ten characters, "0x" and eight hex
        // digits. With no fog call the result is empty.
        for (const std::string& call : device.calls)
            if (call.rfind("SetFog(", 0) == 0)
                last = call.substr(call.rfind(", ") + 2, 10);
        return last;
    }

    Device device;
    Render::RenderDeviceInterface* previousDevice;
    Render::ResourceCatalog* previousCatalog;
};

TEST_F(BaseTankItemTest, PickIdsCountUpAcrossKindsAndNeverTakeWhite)
{
    // Declarators are constructed from left to right, which fixes the ids 0, 1 and 2. The coin
    // takes its number from the same counter as the fish.
    Item first, coin("tankCoin"), second;
    EXPECT_EQ(first.GetPickId(), 0u);
    EXPECT_EQ(coin.GetPickId(), 1u);
    EXPECT_EQ(second.GetPickId(), 2u);

    // 0xFFFFFE is the last id given out; the next item skips 0xFFFFFF and wraps to 0. An id can
    // therefore repeat after a wrap: `afterWhite` shares 0 with `first`, which still exists.
    BaseTankItem::SetPickCounter(0xFFFFFE);
    Item last, afterWhite;
    EXPECT_EQ(last.GetPickId(), 0xFFFFFEu);
    EXPECT_EQ(afterWhite.GetPickId(), 0u) << "0xFFFFFF is the pick target's background";

    // The id is used directly as the RGB value under a full alpha byte, so 0x123456 becomes red
    // 0x12, green 0x34 and blue 0x56.
    BaseTankItem::SetPickCounter(0x123456);
    Item coloured;
    EXPECT_EQ(coloured.GetPickColour().ToARGB(), 0xFF123456u);
}

TEST_F(BaseTankItemTest, OnlyTheItemOfThePickedColourIsPicked)
{
    Item a, b;
    EXPECT_FALSE(a.IsPicked());
    EXPECT_FALSE(b.IsPicked()) << "white under the mouse picks nothing";
    // Without its top byte 0xFF000001 is 1, the id of `b`, the second item built after the reset.
    // `a` has id 0, so 0 is a real id and cannot stand for "nothing picked".
    BaseTankItem::SetPickedId(0xFF000001u);
    EXPECT_FALSE(a.IsPicked());
    EXPECT_TRUE(b.IsPicked()) << "the read-back's alpha byte is ignored";
    EXPECT_EQ(b.GetCursorState(IPoint()), 1);
    EXPECT_EQ(a.GetCursorState(IPoint()), 0);
}

TEST_F(BaseTankItemTest, TheFogComesFromTheBackgroundAndBrightensWithHeight)
{
    // The reference writes into the global gameInfo, and this must happen before `item` is built,
    // as its constructor reads the colour and height under this name.
    BackgroundDescription& background = gameInfo.GetBackgroundDescription("ItemTestSea");
    background.fogColor = Color::FromRGB(200, 150, 100);
    background.allowedPlacementHeight = 520;

    Item plain;
    EXPECT_EQ(plain.GetFogColour().ToARGB(), Color::FromRGB(100, 100, 100).ToARGB());
    EXPECT_EQ(plain.GetPlacementHeight(), 700);
    Item item("fish", "ItemTestSea");
    EXPECT_EQ(item.GetFogColour().ToARGB(), Color::FromRGB(200, 150, 100).ToARGB());
    EXPECT_EQ(item.GetPlacementHeight(), 520);
    plain.SetFogFromBackground("");
    EXPECT_EQ(plain.GetFogColour().ToARGB(), Color::FromRGB(100, 100, 100).ToARGB()) << "an empty name changes nothing";

    // The height at which the view height there is `share` of it: the view
    // height depends on the point, so it is found by iteration.
    const auto heightAt = [](float share) {
        // Solves y = share * height(y) by putting each result back in. The x of 100 and z of 300
        // must match the point drawn below, or the share would refer to another view height.
        float y = 0.0f;
        for (int i = 0; i < 50; ++i)
            y = share * TankView().GetViewHeightAt(math::Vector3(100.0f, y, 300.0f));
        return y;
    };
    // Each channel is multiplied by 1 + share and held within 0 to 255. From (200, 150, 100), a
    // share of 0.5 gives 300, 225 and 150, so FF, E1 and 96. At -1 the factor is 0, and at -2 it
    // is negative, which also ends at black.
    const struct {
        float share;
        const char* colour;
    } cases[] = {{0.0f, "0xFFC89664"},
                 {1.0f, "0xFFFFFFC8"},
                 {0.5f, "0xFFFFE196"},
                 {-1.0f, "0xFF000000"},
                 {-2.0f, "0xFF000000"}};
    for (const auto& c : cases) {
        item.DrawInTank("fish", math::Vector3(100.0f, heightAt(c.share), 300.0f), math::Matrix4().SetIdentity());
        EXPECT_EQ(LastFogColour(), c.colour) << "at " << c.share << " of the view height";
    }
}

TEST_F(BaseTankItemTest, WithGpuSkinningTheFogPassBindsTheShaderAndSetsItsConstants)
{
    device.gpuSkinning = true;
    Item fish("fish"), plant("plant");
    EXPECT_EQ(device.lookedUp, (std::vector<std::string>{"FishFog", "SpriteFog"}));
    // The constants checked below depend on the shared view's fog being on, so the test stops here
    // if it is off.
    ASSERT_TRUE(TankView().IsFogEnabled());

    fish.DrawInTank("fish", math::Vector3(0.0f, 50.0f, 0.0f), math::Matrix4().SetIdentity());
    EXPECT_EQ(device.shaders["FishFog"].binds, 1);
    EXPECT_EQ(device.shaders["FishFog"].VertexNames(), (std::vector<std::string>{"fogBorder", "lightPos"}));
    // Index 1 is lightPos, by the order just checked. The position's three floats are padded with
    // a 0 to fill a four-float constant.
    const auto& light = device.shaders["FishFog"].vertex[1].values;
    EXPECT_EQ(light, (std::vector<float>{TankView().GetLightPos().x, TankView().GetLightPos().y,
                                          TankView().GetLightPos().z, 0.0f}));
    // Clearing the record lets the next check compare the complete list: ending the pass switches
    // the fog off and then unbinds the shader.
    device.ClearCalls();
    fish.EndFogDraw();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetFogEnabled(false)", "SetShaderProgram(null)"}));

    plant.DrawInTank("plant", math::Vector3(), math::Matrix4().SetIdentity());
    EXPECT_EQ(device.shaders["SpriteFog"].VertexNames(),
              (std::vector<std::string>{"mModelViewProj", "mModel", "fogBorder", "lightPos"}));

    // The names from the first draw are still recorded and would hide whether fogBorder was
    // skipped this time.
    device.shaders["FishFog"].vertex.clear();
    device.shaders["FishFog"].unused = {"fogBorder"};
    fish.DrawInTank("fish", math::Vector3(), math::Matrix4().SetIdentity());
    EXPECT_EQ(device.shaders["FishFog"].VertexNames(), (std::vector<std::string>{"lightPos"}))
        << "a constant the compiled program dropped is not set over another";

    EXPECT_TRUE(fish.LoadPickShader());
    EXPECT_TRUE(fish.LoadPickShader());
    EXPECT_EQ(device.lookedUp.back(), "FishPick");
    EXPECT_EQ(device.lookedUp.size(), 3u) << "the pick shader is looked up once";
}

TEST_F(BaseTankItemTest, WithoutGpuSkinningNoShaderIsLookedUpAndOnlyTheDeviceFogRuns)
{
    Item fish("fish");
    EXPECT_FALSE(fish.LoadPickShader());
    EXPECT_TRUE(device.lookedUp.empty());
    // Calls made while the item was built are dropped, so the counts cover one draw and its end.
    device.ClearCalls();
    fish.DrawInTank("fish", math::Vector3(), math::Matrix4().SetIdentity());
    fish.EndFogDraw();
    EXPECT_EQ(device.Count("SetShaderProgram"), 0);
    EXPECT_EQ(device.Count("SetFog"), 2);
    EXPECT_EQ(device.calls.back(), "SetFogEnabled(false)");
}

}  // namespace
