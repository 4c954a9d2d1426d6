#include "store/StoreScreenFixture.h"

#include "render/RecordingRenderDevice.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Records the store's drawing; its world matrix is the one the test sets.
class StoreRecordingDevice : public Render::RecordingRenderDevice {
public:
    math::Matrix4 GetWorldMatrix() override { return world; }
    math::Matrix4 world = math::Matrix4::Translation(0.0f, 0.0f, 0.0f);
};

class StoreDrawingTest : public StoreScreenTest {
protected:
    void SetUp() override
    {
        StoreScreenTest::SetUp();
        previous = Render::device;
        Render::device = &device;
    }
    void TearDown() override
    {
        Render::device = previous;
        StoreScreenTest::TearDown();
    }

    int Calls(const std::string& call) const
    {
        return int(std::count(device.calls.begin(), device.calls.end(), call));
    }

    StoreRecordingDevice device;
    Render::RenderDeviceInterface* previous = nullptr;
};

TEST_F(StoreDrawingTest, TheTilesAreClippedToTheListCarriedToTheScreen)
{
    MakeStore();
    device.world = math::Matrix4::Translation(30.0f, 40.0f, 0.0f);
    Mark("Fish").Draw();
    // Clip (50, 100, 500, 300) moved by (30, 40); its top, 440, is 328 rows below the top of 768.
    EXPECT_EQ(Calls("BeginScreenSpaceViewport(80, 328, 500, 300)"), 1);
    EXPECT_EQ(Calls("SetFullViewport()"), 1);
    EXPECT_EQ(Calls("EndScreenSpace()"), 1);
    EXPECT_EQ(Mark("Fish").position.x, 30.0f) << "the bookmark's screen offset";
    EXPECT_EQ(Mark("Fish").position.y, 40.0f);
}

TEST_F(StoreDrawingTest, ALockedTileShowsItsLockInTwoHalvesAndAnOpenOneNone)
{
    MakeStore();
    Bookmark& fish = Mark("Fish");
    fish.list->ScrollTo(1);  // items 2 to 11: 3 and 4 open, 5 to 11 locked
    fish.Draw();
    const int rotations = int(std::count_if(device.calls.begin(), device.calls.end(),
                                            [](const std::string& call) { return call.rfind("Rotate(", 0) == 0; }));
    EXPECT_EQ(rotations, 2 * 7) << "each locked tile turns its lock's back and front half";
}

TEST_F(StoreDrawingTest, AHoveredBackgroundScalesItsPriceNotItsPicture)
{
    MakeStore();
    OpenOn("Background");
    Bookmark& backgrounds = Mark("Background");
    for (const auto& content : backgrounds.contents)
        content->minRank = 0;
    UsualButton& tile = *backgrounds.contents[1]->button;  // not the current tank's "Reef"
    tile.MouseMove(IPoint(int(tile.GetPosition().x), int(tile.GetPosition().y)));
    ASSERT_EQ(tile.GetState(), Button::kOver);
    device.ClearCalls();
    backgrounds.Draw();
    // The picture scales itself inside its own matrix; the tile scales only
    // what follows the picture: the price, drawn as its coins and its text.
    const auto first = std::find(device.calls.begin(), device.calls.end(), "ScaleUniform(1.07)");
    ASSERT_NE(first, device.calls.end());
    const auto second = std::find(first + 1, device.calls.end(), "ScaleUniform(1.07)");
    ASSERT_NE(second, device.calls.end());
    EXPECT_EQ(Calls("ScaleUniform(1.07)"), 3);
    EXPECT_EQ(*(first - 1), "PushMatrix()") << "the picture's own scaling";
    EXPECT_NE(std::find(first, second, "PopMatrix()"), second) << "the price's scaling comes after the picture";

    tile.Update(0.05f);  // a button changes its state once a frame
    tile.MouseMove(IPoint(0, 0));
    device.ClearCalls();
    backgrounds.Draw();
    EXPECT_EQ(Calls("ScaleUniform(1.07)"), 0) << "a tile at rest scales nothing";
}

}  // namespace
