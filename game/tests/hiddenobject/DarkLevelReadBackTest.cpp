// The dark level read back from the screen: the tint over everything until
// the player has switched helper 11 off, then the torch's square around the
// mouse.
#include "fixtures/RenderTestSupport.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DarkLevelReadBackTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        field = std::make_shared<ISpyField>();
        field->levelKind = ISpyLevelKind::Dark;
        // The tint and the square alone: no torch pictures.
        field->lightSpotTexture = field->volumeLightTexture = nullptr;
    }
    void TearDown() override
    {
        // The field is released before the base fixture's teardown, in the reverse order of SetUp.
        field.reset();
        RenderTest::DeviceTest::TearDown();
    }

    // White under the darkness.
    void DrawDarkFrame()
    {
        BeginFrame();
        UseColourOnly();
        device->SetCurrentColor(Color());
        FillRect(0.0f, 0.0f, 1024.0f, 768.0f);
        field->DrawDarkness();
        EndFrame();
    }
    // Judges by the red byte alone, bits 16 to 23. Values from 40 to 200 are neither dark nor lit,
    // so a half-tinted pixel fails both checks.
    bool Dark(int x, int y) { return ((Pixel(x, y) >> 16) & 0xFF) < 40; }
    bool Lit(int x, int y) { return ((Pixel(x, y) >> 16) & 0xFF) > 200; }

    std::shared_ptr<ISpyField> field;
};

TEST_F(DarkLevelReadBackTest, TheTintCoversAllUntilTheHelperIsOffThenTheSquareFollowsTheMouse)
{
    field->darkHelperDone = false;
    DrawDarkFrame();
    for (const IPoint& p : {IPoint(5, 5), IPoint(512, 384), IPoint(1018, 760)})
        EXPECT_TRUE(Dark(p.x, p.y)) << p.x << "," << p.y << " " << std::hex << Pixel(p.x, p.y);

    field->darkHelperDone = true;
    // Both points leave room for the probes 195 px to each side: x runs from 105 to 895, and y
    // stays on the 768 px screen too.
    for (const IPoint& window : {IPoint(300, 400), IPoint(700, 200)}) {
        Core::inputSystem.OnMouseMove(window.x, window.y);
        // The mouse is fed in window coordinates but the square is drawn in the scene's, so the
        // probes start from the position the input system reports.
        const IPoint m = Core::inputSystem.GetMousePos();
        DrawDarkFrame();
        SCOPED_TRACE(testing::Message() << "mouse " << m.x << "," << m.y);
        EXPECT_TRUE(Lit(m.x, m.y));
        // Diagonal probes tell a square from a circle: this corner is about 269 px from the mouse,
        // yet lit. With the straight probes at 195 px dark, the square's edge lies between 190 and
        // 195 px from its centre.
        EXPECT_TRUE(Lit(m.x - 190, m.y - 190));
        EXPECT_TRUE(Lit(m.x + 190, m.y + 190));
        EXPECT_TRUE(Dark(m.x + 195, m.y));
        EXPECT_TRUE(Dark(m.x - 195, m.y));
        EXPECT_TRUE(Dark(m.x, m.y + 195));
        EXPECT_TRUE(Dark(m.x, m.y - 195));
    }
}

}  // namespace
