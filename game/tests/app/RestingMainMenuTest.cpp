// End-to-end check of the main menu at rest: the screen frame drawn over it
// leaves out its transparent centre, and the picture must be the one the
// frame with its centre gives, pixel for pixel.
#include "app/CoreLoadScreen.h"
#include "app/GameMain.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/ScreenImpl.h"
#include "gui/StretchBox.h"
#include "render/RenderDeviceImpl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FramePictures {
    bool centreLeftOut = false;
    std::vector<std::uint32_t> withCentre, withoutCentre;
};

// On request, draws one frame twice: first with the screen frame's centre
// drawn, then as the game draws it; each time the back buffer is read after
// the last screen frame of the frame (before the cursor).
class FrameCentreComparingApplication : public DrivenGameApplication {
public:
    FrameCentreComparingApplication(int show, bool fullScreen, const std::string& key, FramePictures& pictures)
        : DrivenGameApplication(3000, show, fullScreen, key), pictures(pictures)
    {
    }

    void DrawLoadScreen() override
    {
        DrivenGameApplication::DrawLoadScreen();
        if (!comparing)
            return;
        auto& device = static_cast<Render::RenderDeviceImpl&>(*Render::device);
        lastRead = RenderTest::ReadBackBuffer(device, device.GetBackBufferWidth(), device.GetBackBufferHeight());
    }

    void DrawFrame() override
    {
        if (!comparing) {
            DrivenGameApplication::DrawFrame();
            return;
        }
        drawEveryFrame = true;
        const GUI::StretchBox gameBox = screenFrameOverlay.frameBox;
        screenFrameOverlay.frameBox =
            GUI::StretchBox(screenFrameOverlay.screenFrame, 25, 25, 25, 25, GUI::StretchBox::Stretch, false);
        DrivenGameApplication::DrawFrame();
        pictures.withCentre = lastRead;
        screenFrameOverlay.frameBox = gameBox;
        DrivenGameApplication::DrawFrame();
        pictures.withoutCentre = lastRead;
        drawEveryFrame = DrawsEveryFrame();
        comparing = false;
    }

    bool comparing = false;
    FramePictures& pictures;

private:
    std::vector<std::uint32_t> lastRead;
};

int CountDifferentPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return count;
}

}  // namespace

TEST(RestingMainMenu, TheScreenFrameLeavesOutItsTransparentCentreAndTheMenuShowsExactlyWhatItShowedWithIt)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        FramePictures pictures;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<FrameCentreComparingApplication>(show, fullScreen, key, pictures);
            FrameCentreComparingApplication* app = made.get();
            app->fixedStep = 1.0f / 10.0f;  // the menu's fade-in in few frames
            app->steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                                  [app] {
                                      app->pictures.centreLeftOut = screenFrameOverlay.frameBox.IsNoCenter();
                                      app->comparing = true;
                                  }});
            app->steps.push_back({[app] { return !app->comparing; }, [app] { app->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        EXPECT_TRUE(pictures.centreLeftOut) << "the sample's screen frame is transparent inside its borders";
        const std::vector<std::uint32_t>& shown = pictures.withoutCentre;
        ASSERT_EQ(pictures.withCentre.size(), 1024u * 768u);
        ASSERT_EQ(shown.size(), pictures.withCentre.size());
        KeepPicture(shown, "MainMenuAtRest.png");
        EXPECT_EQ(CountDifferentPixels(pictures.withCentre, shown), 0);
        EXPECT_GT(CountDifferentPixels(shown, std::vector<std::uint32_t>(shown.size(), shown[0])), 100000)
            << "a picture, not a plain colour";
    });
}
