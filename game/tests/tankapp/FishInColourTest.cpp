// The sample tank's fish and decorations in colour, end to end. The items'
// fog runs from 800 to 2600 of water behind the glass along the line of
// sight, so that half way back they keep the colours the store shows: a new
// player's goldfish swimming at mid-depth, read back through its picking
// silhouette, is the store's goldfish, neither greyed nor of another hue, and
// the new player's cream rabbit, half way back on the floor, keeps the colour
// of its picture.
#include "aquarium/TankProjectionScope.h"
#include "aquarium/ThreeD.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "decor/BeautyMover.h"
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
#include <memory>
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

// The share of the fog colour in an item at that tank point: the water
// before it, from the glass (the plane through the origin facing the eye)
// along the line of sight, between the fog's borders.
float FogShare(const math::Vector3& p)
{
    const auto [eye, target] = TankView().GetEyeAndTarget();
    math::Vector3 sight = target - eye;
    sight.Normalize();
    const float water = p.x * sight.x + p.y * sight.y + p.z * sight.z;
    const std::array<float, 4> border = TankView().GetFogBorder(false);
    return std::clamp((water - border[0]) / (border[1] - border[0]), 0.0f, 1.0f);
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
    // Inside, with every pixel within that distance inside too.
    bool Inside(int x, int y, int distance) const
    {
        for (int dy = -distance; dy <= distance; ++dy)
            for (int dx = -distance; dx <= distance; ++dx)
                if (!At(x + dx, y + dy))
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

TEST(FishInColour, TheTanksGoldfishAtMidDepthReadsAsTheStoresGoldfish)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 120);
        app.fixedStep = 1.0f / 30.0f;
        int mark = 0;
        float fogShare = -1.0f;
        Silhouette silhouette;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [] {}});
        // The goldfish in open water at mid-depth (its depths run from the
        // glass to 1800 behind it), clear of the HUD.
        app.steps.push_back({[] {
                                 Fish* fish = ShownGoldfish();
                                 if (!fish)
                                     return false;
                                 const FPoint at = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition());
                                 const float z = fish->GetPosition().z;
                                 return z < -600.0f && z > -1200.0f && at.x > 150 && at.x < 870 && at.y > 260 &&
                                        at.y < 600;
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

        std::vector<Rgb> fish;
        for (int y = silhouette.box.y; y < silhouette.box.y + silhouette.box.height; ++y)
            for (int x = silhouette.box.x; x < silhouette.box.x + silhouette.box.width; ++x)
                if (silhouette.Inside(x, y, 1))
                    fish.push_back(ColourOf(PixelAt(tank, x, y)));
        ASSERT_GT(fish.size(), 300u) << "the goldfish's silhouette";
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
        // The fish is lit from the tank's light at 0.8 to 1 of its colour, and
        // at mid-depth the fog has only begun: it reads as the store's
        // goldfish, within the light's tenth of its colour and a few levels,
        // orange as the store's is.
        const Rgb seen = Mean(fish), bought = Mean(preview);
        EXPECT_LT(fogShare, 0.25f);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(seen[k], 0.9f * bought[k], 0.1f * bought[k] + 12.0f)
                << "channel " << k << " at mid-depth, the fog's share " << fogShare;
        EXPECT_GT(seen[0], seen[1] + 20.0f) << "more red than green";
        EXPECT_GT(seen[1], seen[2] + 20.0f) << "more green than blue";
        EXPECT_EQ(LoggedLines(copy, {"ERROR"}), "");
    });
}

// The rabbit's cream, as its picture ("Misc_Rabbit.png", 96 x 96) and the
// store's tile show it, and a point in the middle of its body, in the
// picture's pixels from its top left corner.
constexpr float kRabbitCream[3] = {232.0f, 224.0f, 208.0f};
constexpr float kRabbitPictureSide = 96.0f;
const FPoint kRabbitBody(52.0f, 74.0f);

// The screen point of a point of the rabbit's upright picture, given in the
// picture's pixels from its top left corner.
IPoint RabbitPicturePoint(BeautyMover& rabbit, const FPoint& picturePoint)
{
    const float tilt = TankView().GetTilt();
    const float scale = rabbit.GetScale();
    const float across = (picturePoint.x / kRabbitPictureSide - 0.5f) * rabbit.GetWidth() * scale;
    const float up = (1.0f - picturePoint.y / kRabbitPictureSide) * rabbit.GetHeight() * scale;
    const math::Vector3 point = rabbit.GetPosition() + math::Vector3(rabbit.IsMirrored() ? -across : across,
                                                                     up * std::cos(tilt), up * std::sin(tilt));
    return TankView().Get2DScreenPosFrom3DSpacePos(point).ToIPoint();
}

// No fish is drawn within that many pixels of the screen point.
bool NoFishNear(const IPoint& point, float distance)
{
    std::shared_ptr<Tank> tank = ShownTank();
    if (!tank)
        return false;
    for (Fish* fish : tank->GetFishes()) {
        const FPoint at = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition());
        if (std::hypot(at.x - float(point.x), at.y - float(point.y)) < distance)
            return false;
    }
    return true;
}

TEST(FishInColour, ACreamDecorationHalfWayBackOnTheFloorKeepsTheColourOfItsPicture)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 120);
        app.fixedStep = 1.0f / 30.0f;
        int mark = 0;
        IPoint body;
        float fogShare = -1.0f;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [] {}});
        app.steps.push_back({[&] {
                                 BeautyMover* rabbit = ShownDecoration("Misc_Rabbit");
                                 if (!rabbit)
                                     return false;
                                 body = RabbitPicturePoint(*rabbit, kRabbitBody);
                                 return NoFishNear(body, 160.0f);
                             },
                             [&] {
                                 fogShare = FogShare(ShownDecoration("Misc_Rabbit")->GetPosition());
                                 app.capture = true;
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "CreamRabbitInTank.png");
        // The rabbit stands at z -800 of a floor that reaches 1407 behind the glass.
        EXPECT_LT(fogShare, 0.05f);
        std::vector<Rgb> patch;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                patch.push_back(ColourOf(PixelAt(app.captured[0], body.x + dx, body.y + dy)));
        const Rgb seen = Median(patch);
        // Lit from the tank's light at 0.8 to 1 of its colour, and no more
        // than a few levels of the water's fog: cream, not teal-grey.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(seen[k], 0.9f * kRabbitCream[k], 0.1f * kRabbitCream[k] + 6.0f)
                << "channel " << k << " of the rabbit's body at " << body.x << ", " << body.y;
        EXPECT_GT(seen[0], seen[2] + 10.0f) << "more red than blue, as cream is";
        EXPECT_EQ(LoggedLines(copy, {"ERROR"}), "");
    });
}

}  // namespace
