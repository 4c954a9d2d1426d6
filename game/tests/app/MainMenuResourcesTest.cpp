// The main menu uploads what it draws and no more: its background under an
// id of its own and the widget sample's pictures, not the tank's whole
// group, and its screen looks as before (the tank's picture behind it).
#include "app/GameMain.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/ResourceFixture.h"
#include "gui/ScreenImpl.h"
#include "render/Texture.h"
#include "render/image/ImageData.h"
#include "resources/ResourceManager.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Points of the menu where nothing but its background shows: left and right
// of its frame, low and high.
const IPoint kMenuBackgroundPoints[] = {{36, 400}, {120, 60}, {900, 700}, {980, 200}};

// Filled by the steps during the run and checked after it. It lives outside the application, which
// RunGame is handed to own, so the findings do not depend on the application still existing.
struct MenuVisit {
    std::vector<std::uint32_t> picture;
    bool backgroundUploaded = false;
    std::vector<std::string> tankPicturesUploaded;
};

// Waits for the unlocked screen as well as for the layer's name, so that neither the uploads nor
// the picture are taken while the screen is locked.
bool MenuSettled()
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu";
}

// An id without a texture counts as not uploaded, just like a texture that still waits for its
// upload.
bool Uploaded(const char* id)
{
    Render::Texture* texture = Core::resourceManager.GetTexture(id, false);
    return texture && !texture->NeedsUpload();
}

// The pixel of the sample's tank picture at p (bottom row first), as RRGGBB.
std::uint32_t TankPicturePixel(const std::string& dataFolder, const IPoint& p)
{
    Render::ImageData image;
    // Fewer than 3 bytes per pixel would make the read of pixel[2] below leave the pixel.
    // ColourDistance ignores the top byte, so this return value compares as white.
    if (!image.Load(dataFolder + "textures/background.png") || image.bytesPerPixel < 3)
        return 0xFFFFFFFF;
    // The pixels come from the shared buffer, not from image, so they must be read before another
    // picture is loaded.
    const std::uint8_t* pixel =
        Render::SharedPixelBuffer() + (std::size_t(p.y) * image.width + std::size_t(p.x)) * image.bytesPerPixel;
    // The bytes lie in the order blue, green, red: 10 20 30 (hex) becomes 302010.
    return std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[0];
}

// Adds up the differences of the three colour bytes, from 0 for equal colours to 765 for black
// against white. The bytes become int before the subtraction, as unsigned values would wrap below
// zero.
int ColourDistance(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return sum;
}

TEST(MainMenuResources, TheMenuShowsTheTankPictureWithoutTheTanksGroup)
{
    TestSupport::TempDir copy;
    std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    SkipSplashes(copy.Path());
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        // Set before RunGame, so that the per-user folder is created inside the copy.
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        MenuVisit visit;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenGameApplication>(3000, show, fullScreen, key);
            DrivenGameApplication* app = made.get();
            app->fixedStep = 1.0f / 30.0f;
            app->steps.push_back({MenuSettled, [app, &visit] {
                                      visit.backgroundUploaded = Uploaded("MainMenuBackground");
                                      for (const char* id : {"background", "TankSand", "fish", "BackgroundBuyTank"})
                                          if (Uploaded(id))
                                              visit.tankPicturesUploaded.push_back(id);
                                      app->capture = true;
                                  }});
            // The capture asked for in the step before is done once the flag is false again; only
            // then does captured hold a picture.
            app->steps.push_back({[app] { return !app->capture; }, [app, &visit] {
                                      visit.picture = app->captured.at(0);
                                      app->Stop();
                                  }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        ASSERT_EQ(RunGame({"quillar3"}, make), 0);

        EXPECT_TRUE(visit.backgroundUploaded);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(visit.tankPicturesUploaded.empty())
            << "the tank's group is up on the main menu: " << visit.tankPicturesUploaded.front();
        // Ends the test if the menu was never captured, as the loop below indexes rows of 1024
        // pixels: point (36, 400) is entry 400 * 1024 + 36 = 409636.
        ASSERT_EQ(visit.picture.size(), std::size_t(1024) * 768);
        for (const IPoint& p : kMenuBackgroundPoints) {
            const std::uint32_t shown = visit.picture[std::size_t(p.y) * 1024 + std::size_t(p.x)] & 0xFFFFFF;
            const std::uint32_t expected = TankPicturePixel(copy.Path() + "/", p);
            // A sum of 6 allows small rounding differences, such as 2 in each colour.
            EXPECT_LE(ColourDistance(shown, expected), 6)
                << "at " << p.x << "," << p.y << std::hex << ": " << shown << " against " << expected;
        }
    });
}

}  // namespace
