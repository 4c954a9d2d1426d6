// The sample tank's fish in colour, end to end: a new player's goldfish,
// swimming in the front half of the tank, is read back through its picking
// silhouette; its colour is the store's goldfish faded towards the water
// behind it by the fog's share at its depth (the items' fog runs from 800 to
// 2600 along the line of sight), neither darker nor of another hue.
#include "aquarium/TankProjectionScope.h"
#include "aquarium/ThreeD.h"
#include "fish/Fish.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "tank/Tank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kGoldfishKind = 0;
const IRect kGoldfishPreview(126, 380, 106, 70);  // inside the store's first tile, above its price

using Rgb = std::array<float, 3>;

Rgb ColourOf(std::uint32_t pixel)
{
    return {float((pixel >> 16) & 255), float((pixel >> 8) & 255), float(pixel & 255)};
}

std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, int x, int y)
{
    return picture[std::size_t(y) * 1024 + std::size_t(x)];
}

Fish* ShownGoldfish()
{
    if (std::shared_ptr<Tank> tank = ShownTank())
        for (Fish* fish : tank->GetFishes())
            if (fish->GetIndex() == kGoldfishKind)
                return fish;
    return nullptr;
}

// The share of the fog colour in an item at that tank point.
float FogShare(const math::Vector3& p)
{
    const auto [eye, target] = TankView().GetEyeAndTarget();
    math::Vector3 sight = target - eye;
    sight.Normalize();
    const math::Vector3 r = p - eye;
    const float depth = r.x * sight.x + r.y * sight.y + r.z * sight.z;
    const std::array<float, 4> border = TankView().GetFogBorder(false);
    return std::clamp((depth - border[0]) / (border[1] - border[0]), 0.0f, 1.0f);
}

// The fish's silhouette in its pick colour at this frame's pose, in the box.
struct Silhouette {
    IRect box;
    std::vector<bool> inside;

    bool At(int x, int y) const
    {
        return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height &&
               inside[std::size_t(y - box.y) * std::size_t(box.width) + std::size_t(x - box.x)];
    }
    // Inside, with every pixel within that distance inside too (or outside).
    bool Around(int x, int y, int distance, bool value) const
    {
        for (int dy = -distance; dy <= distance; ++dy)
            for (int dx = -distance; dx <= distance; ++dx)
                if (At(x + dx, y + dy) != value)
                    return false;
        return true;
    }
};

Silhouette ReadSilhouette(Fish& fish, const IPoint& centre)
{
    // The tank's pick pass draws only the fish under the pointer: the fish is
    // drawn alone into the pick target as the pass draws it with the pointer
    // on its centre.
    Render::device->BeginPickTarget();
    {
        TankProjectionScope projection(gameInfo.GetThreeD(), false);
        fish.DrawForPicking(centre);
    }
    Silhouette silhouette;
    silhouette.box = IRect(std::max(centre.x - 110, 0), std::max(centre.y - 80, 0), 220, 160);
    silhouette.box.width = std::min(silhouette.box.width, 1024 - silhouette.box.x);
    silhouette.box.height = std::min(silhouette.box.height, 768 - silhouette.box.y);
    const std::uint32_t pick = fish.GetPickId() & 0xFFFFFFu;
    for (int y = silhouette.box.y; y < silhouette.box.y + silhouette.box.height; ++y)
        for (int x = silhouette.box.x; x < silhouette.box.x + silhouette.box.width; ++x)
            silhouette.inside.push_back(Render::device->ReadPickPixel(IPoint(x, y)) == pick);
    return silhouette;
}

Rgb Mean(const std::vector<Rgb>& colours)
{
    Rgb sum{0.0f, 0.0f, 0.0f};
    for (const Rgb& c : colours)
        for (int k = 0; k < 3; ++k)
            sum[k] += c[k] / float(colours.size());
    return sum;
}

Rgb Median(std::vector<Rgb> colours)
{
    Rgb middle{};
    for (int k = 0; k < 3; ++k) {
        std::nth_element(colours.begin(), colours.begin() + std::ptrdiff_t(colours.size() / 2), colours.end(),
                         [k](const Rgb& a, const Rgb& b) { return a[k] < b[k]; });
        middle[k] = colours[colours.size() / 2][k];
    }
    return middle;
}

TEST(FishInColour, TheTanksGoldfishIsTheStoresFadedTowardsTheWaterByTheFogsShare)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 120);
        app.fixedStep = 1.0f / 30.0f;
        int mark = 0;
        float fogShare = -1.0f;
        Silhouette silhouette;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [] {}});
        // The goldfish in open water, in the front half of the tank, clear of the HUD.
        app.steps.push_back({[] {
                                 Fish* fish = ShownGoldfish();
                                 if (!fish)
                                     return false;
                                 const FPoint at = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition());
                                 return FogShare(fish->GetPosition()) < 0.55f && at.x > 150 && at.x < 870 &&
                                        at.y > 260 && at.y < 600;
                             },
                             [&] {
                                 Fish* fish = ShownGoldfish();
                                 fogShare = FogShare(fish->GetPosition());
                                 const FPoint at = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition());
                                 silhouette = ReadSilhouette(*fish, IPoint(int(at.x), int(at.y)));
                                 app.capture = true;
                                 Click(kStoreHudButton);
                             }});
        app.steps.push_back({StoreAtRest, [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 20; },
                             [&] {
                                 app.capture = true;
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 2u);
        KeepPicture(app.captured[0], "FishInColourTank.png");
        KeepPicture(app.captured[1], "FishInColourStore.png");
        const std::vector<std::uint32_t>& tank = app.captured[0];
        const std::vector<std::uint32_t>& store = app.captured[1];

        std::vector<Rgb> fish, water;
        for (int y = silhouette.box.y; y < silhouette.box.y + silhouette.box.height; ++y)
            for (int x = silhouette.box.x; x < silhouette.box.x + silhouette.box.width; ++x) {
                if (silhouette.Around(x, y, 1, true))
                    fish.push_back(ColourOf(PixelAt(tank, x, y)));
                else if (silhouette.Around(x, y, 6, false))
                    water.push_back(ColourOf(PixelAt(tank, x, y)));
            }
        ASSERT_GT(fish.size(), 300u) << "the goldfish's silhouette";
        ASSERT_GT(water.size(), 3000u);
        // The preview's goldfish: the pixels that differ from the tile's plain water.
        const Rgb tile = ColourOf(PixelAt(store, kGoldfishPreview.x, kGoldfishPreview.y));
        std::vector<Rgb> preview;
        for (int y = kGoldfishPreview.y; y < kGoldfishPreview.y + kGoldfishPreview.height; ++y)
            for (int x = kGoldfishPreview.x; x < kGoldfishPreview.x + kGoldfishPreview.width; ++x) {
                const Rgb c = ColourOf(PixelAt(store, x, y));
                if (std::abs(c[0] - tile[0]) + std::abs(c[1] - tile[1]) + std::abs(c[2] - tile[2]) > 60.0f)
                    preview.push_back(c);
            }
        ASSERT_GT(preview.size(), 300u) << "the store's goldfish";
        // The fish's own share is lit from the tank's light at 0.8 to 1 of its colour.
        const Rgb seen = Mean(fish), behind = Median(water), bought = Mean(preview);
        for (int k = 0; k < 3; ++k) {
            const float expected = (1.0f - fogShare) * 0.9f * bought[k] + fogShare * behind[k];
            EXPECT_NEAR(seen[k], expected, 12.0f)
                << "channel " << k << ": the store's " << bought[k] << " and the water's " << behind[k]
                << " at the fog's share " << fogShare;
        }
        EXPECT_EQ(LoggedLines(copy, {"ERROR"}), "");
    });
}

}  // namespace
