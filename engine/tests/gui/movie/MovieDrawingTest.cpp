/*
 * Draws a movie scene with one picture on a real device and judges it by the pixels read back.
 * SetUp writes a plain red bar, and DrawBar builds a movie around it from the given tracks, runs
 * it to half a second and draws one frame. The tests then probe points inside and outside the
 * place where the bar should be, and can advance the same scene further.
 */
#include "MovieTestSupport.h"

#include "core/Xml.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/movie/MovieResources.h"
#include "gui/movie/MovieScene.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>

using MovieText::Key;
using MovieText::Track;

namespace {

class MovieDrawingTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        // The movie names bar.png by a relative path, so the test's folder must be the current
        // one.
        folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        // A red bar of 20 x 10.
        std::vector<uint8_t> pixels(20 * 10 * 4);
        // The buffer starts as zeros, so setting the first and fourth byte of each pixel gives
        // opaque red.
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 255;
            pixels[i + 3] = 255;
        }
        PictureWriters::WritePng(dir.File("bar.png"), 20, 10, PNG_COLOR_TYPE_RGBA, 8, pixels);
    }
    void TearDown() override
    {
        // The scene goes before the resources it was built on, and both go before the base class
        // takes down the device.
        scene.reset();
        resources.reset();
        folder.reset();
        RenderTest::DeviceTest::TearDown();
    }

    // Draws the bar object (its tracks given) in a started scene, origin (20, 30).
    void DrawBar(const std::string& tracks, const std::string& triggers = "<triggers/>")
    {
        const std::string object = "<picture id=\"bar\" resId=\"bar\">" + triggers + tracks + "</picture>";
        Xml::TiXmlDocument document;
        document.Parse(MovieText::Movie(1, 11, object, "<texture id=\"bar\" path=\"bar.png\"/>").c_str());
        resources = std::make_shared<MoviePlayer::ResourceManager>();
        scene = std::make_unique<MoviePlayerScene>(resources);
        scene->Load(document.RootElement());
        scene->SetOrigin(IPoint(20, 30));
        scene->Start();
        scene->SetPaused(false);
        // The tracks have a single key at 0, so their values still hold at this time.
        scene->Advance(0.5f);
        BeginFrame();
        scene->Draw();
        EndFrame();
    }

    // The tolerance allows for small differences in blending and filtering.
    bool Red(int x, int y) { return RenderTest::ColourNear(Pixel(x, y), 0xFF0000, 40); }

    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
    std::shared_ptr<MoviePlayer::ResourceManager> resources;
    std::unique_ptr<MoviePlayerScene> scene;
};

TEST_F(MovieDrawingTest, ThePivotLandsOnTheTrackPositionAndTheObjectTurnsAndZoomsAboutIt)
{
    // Pivot (10, 5) at (100, 100) + origin (20, 30) = (120, 130); a quarter turn
    // stands the bar upright, zoom 2 along its length: 10 wide, 40 high.
    DrawBar(Track("x", {{0, 100}}) + Track("y", {{0, 100}}) + Track("centerX", {{0, 10}}) +
            Track("centerY", {{0, 5}}) + Track("xZoom", {{0, 2}}) + Track("yZoom", {{0, 1}}) +
            Track("alpha", {{0, 1}}) + Track("red", {{0, 1}}) + Track("green", {{0, 1}}) + Track("blue", {{0, 1}}) +
            Track("angle", {{0, 90}}));
    // The upright bar covers x from 115 to 125 and y from 110 to 150. The points at y 112 and 148
    // need the zoom, since without it the bar would end at 120 and 140; 153 and 127 lie just
    // outside.
    EXPECT_TRUE(Red(120, 130));
    EXPECT_TRUE(Red(120, 148));
    EXPECT_TRUE(Red(120, 112));
    EXPECT_TRUE(Red(123, 130));
    EXPECT_FALSE(Red(120, 153));
    EXPECT_FALSE(Red(127, 130));
    EXPECT_FALSE(Red(135, 130));  // where the bar would lie unturned
}

TEST_F(MovieDrawingTest, ColourAndAlphaTracksTintTheObjectAndAHiddenOneIsNotDrawn)
{
    // Red factor 0.5 at half opacity over black.
    DrawBar(Track("x", {{0, 0}}) + Track("y", {{0, 0}}) + Track("alpha", {{0, 0.5f}}) + Track("red", {{0, 0.5f}}) +
                Track("green", {{0, 1}}) + Track("blue", {{0, 1}}),
            "<triggers><trigger t=\"8\" command=\"hide\"/></triggers>");
    // The bar starts at the origin (20, 30), so this pixel is inside it. Its red is 255 * 0.5 *
    // 0.5, about 64 or 0x40. The hide trigger has not been reached yet.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(25, 35), 0x400000, 12)) << std::hex << Pixel(25, 35);
    // The scene is now at 0.5 + 0.4 = 0.9 seconds.
    scene->Advance(0.4f);  // past frame 8
    BeginFrame();
    scene->Draw();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(25, 35), 0x000000, 8)) << std::hex << Pixel(25, 35);
}

}  // namespace
