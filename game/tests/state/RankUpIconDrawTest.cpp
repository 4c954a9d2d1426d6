#include "fixtures/RenderTestSupport.h"

#include "render/Target.h"
#include "state/RankUpIcon.h"

#include <functional>

using RenderTest::DeviceTest;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// A fish that paints the upper half of its picture red and the lower green.
struct TwoColourFish : RankUpIcon::FishView {
    explicit TwoColourFish(std::function<void()> paint) : paint(std::move(paint)) {}
    void SetPosition(const math::Vector3&) override {}
    void Update(float, const FPoint&) override {}
    void DrawModel() override { paint(); }
    std::function<void()> paint;
};

using RankUpIconDraw = DeviceTest;

TEST_F(RankUpIconDraw, TheFishShowsUprightAroundItsPlace)
{
    RankUpIcon icon(RankUpIcon::KIND_FISH);
    icon.renderTarget = device->CreateRenderTarget(256, 256, true, false, true);
    icon.panelFish = std::make_unique<TwoColourFish>([this] {
        UseColourOnly();
        DrawRect(0, 128, 256, 128, kRed);
        DrawRect(0, 0, 256, 128, kGreen);
    });
    icon.Update(0.1f);
    BeginFrame();
    device->SetTexturing(true);
    device->SetCurrentColor(Color());
    icon.Draw(FPoint(300.0f, 200.0f));
    EndFrame();
    // The picture spans x 182..437 and y 124..379 (the point (310, 220) less
    // 128 and 96, up to 160 above it).
    EXPECT_EQ(Pixel(190, 370), 0xFF0000u);
    EXPECT_EQ(Pixel(430, 260), 0xFF0000u);
    EXPECT_EQ(Pixel(190, 130), 0x00FF00u);
    EXPECT_EQ(Pixel(430, 245), 0x00FF00u);
    EXPECT_EQ(Pixel(181, 200), 0u);
    EXPECT_EQ(Pixel(300, 381), 0u);
    EXPECT_EQ(Pixel(300, 122), 0u);
}

}  // namespace
