// End-to-end check of the main menu at rest: the screen frame drawn over it
// leaves out its transparent centre and the menu's background, drawn pixel
// for pixel, is sampled nearest; the picture must be the one the frame with
// its centre over the linearly filtered background gives, pixel for pixel.
#include "app/CoreLoadScreen.h"
#include "app/GameMain.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TwiceDrawnFrame.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/StretchBox.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the run leaves for the test.
struct MenuPictures : FramePair {
    bool centreLeftOut = false, backgroundNearest = false;
};

// Draws the compared frame first as it was drawn before: the screen frame
// with its centre, and the menu's background through its plain Draw, which
// filters linearly.
class MenuComparingApplication : public TwiceDrawnFrameApplication {
public:
    MenuComparingApplication(int show, bool fullScreen, const std::string& key, MenuPictures& pictures)
        : TwiceDrawnFrameApplication(pictures, 3000, show, fullScreen, key), menuPictures(pictures)
    {
    }

    void DrawAsBefore() override
    {
        menu = Core::guiManager.getLayer("MainMenu");
        gameBox = screenFrameOverlay.frameBox;
        screenFrameOverlay.frameBox =
            GUI::StretchBox(screenFrameOverlay.screenFrame, 25, 25, 25, 25, GUI::StretchBox::Stretch, false);
        std::swap(backgroundBefore, menu->background);
    }

    void DrawAsNow() override
    {
        screenFrameOverlay.frameBox = gameBox;
        std::swap(backgroundBefore, menu->background);
    }

    // The menu is the only layer: its background, drawn here, is drawn first
    // as the layer draws it, in the layer's colour (at rest it adds no
    // transform).
    void DrawBackground() override
    {
        DrivenGameApplication::DrawBackground();
        if (backgroundBefore) {
            Render::PushColor(menu->color);
            backgroundBefore->Bind(0, 0);
            backgroundBefore->Draw(IPoint(0, 0));
            Render::PopColor();
        } else if (comparing) {
            Render::Texture* background = menu->background;
            menuPictures.backgroundNearest = background && background->filter != 0 &&
                                             background->HoldsPicturePixelForPixel() &&
                                             Render::device->MapsUnitsOntoPixels();
        }
    }

    MenuPictures& menuPictures;

private:
    Layer* menu = nullptr;
    GUI::StretchBox gameBox;
    Render::Texture* backgroundBefore = nullptr;
};

}  // namespace

TEST(RestingMainMenu, ItsBackgroundIsSampledNearestAndTheFrameLeavesOutItsCentreWithoutChangingAPixel)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        MenuPictures pictures;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<MenuComparingApplication>(show, fullScreen, key, pictures);
            MenuComparingApplication* app = made.get();
            app->fixedStep = 1.0f / 10.0f;  // the menu's fade-in in few frames
            app->steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                                  [app] {
                                      app->menuPictures.centreLeftOut = screenFrameOverlay.frameBox.IsNoCenter();
                                      app->comparing = true;
                                  }});
            app->steps.push_back({[app] { return !app->comparing; }, [app] { app->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        EXPECT_TRUE(pictures.centreLeftOut) << "the sample's screen frame is transparent inside its borders";
        EXPECT_TRUE(pictures.backgroundNearest) << "the screen's transforms put the background on its pixels";
        const std::vector<std::uint32_t>& shown = pictures.shown;
        ASSERT_EQ(pictures.before.size(), 1024u * 768u);
        ASSERT_EQ(shown.size(), pictures.before.size());
        KeepPicture(shown, "MainMenuAtRest.png");
        EXPECT_EQ(CountDifferentPixels(pictures.before, shown), 0);
        EXPECT_GT(CountDifferentPixels(shown, std::vector<std::uint32_t>(shown.size(), shown[0])), 100000)
            << "a picture, not a plain colour";
    });
}
