// End-to-end check of the load screen at rest: waiting for its click, it
// hides everything under it, so its frames draw the load screen alone. The
// picture must be the one the whole frame gives, pixel for pixel.
#include "app/CoreLoadScreen.h"
#include "app/GameMain.h"
#include "app/LoadScreenWidget.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/RenderTestSupport.h"
#include "render/RenderDeviceImpl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the run leaves for the test.
struct Comparison {
    bool coveredAtRest = false, coveredWhileZooming = true;
    std::vector<std::uint32_t> whole, covered;
};

// On request, draws one frame twice: first whole (as if nothing were
// covered), then as the game draws it; each time the back buffer is read
// after the last load screen of the frame.
class CoverComparingApplication : public DrivenGameApplication {
public:
    CoverComparingApplication(int show, bool fullScreen, const std::string& key, Comparison& comparison)
        : DrivenGameApplication(6000, show, fullScreen, key), comparison(comparison)
    {
    }

    bool LoadScreenCoversScreen() override { return !drawEverything && GameApplication::LoadScreenCoversScreen(); }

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
        drawEverything = true;
        DrivenGameApplication::DrawFrame();
        comparison.whole = lastRead;
        drawEverything = false;
        DrivenGameApplication::DrawFrame();
        comparison.covered = lastRead;
        drawEveryFrame = DrawsEveryFrame();
        comparing = false;
    }

    bool comparing = false;
    Comparison& comparison;

private:
    bool drawEverything = false;
    std::vector<std::uint32_t> lastRead;
};

LoadScreenWidget* WaitingLoadScreen()
{
    LoadScreenWidget* widget = screenFrameOverlay.currentWidget;
    return widget && widget->state == LoadScreenWidget::kClickToContinue && widget->clickTextAlpha >= 1.0f ? widget
                                                                                                       : nullptr;
}

int CountDifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return count;
}

}  // namespace

TEST(RestingLoadScreen, WaitingForItsClickItDrawsAloneAndShowsExactlyWhatTheWholeFrameShows)
{
    RunGameOnDataCopy([](const TestSupport::TempDir&) {
        Comparison comparison;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<CoverComparingApplication>(show, fullScreen, key, comparison);
            CoverComparingApplication* app = made.get();
            app->fixedStep = 1.0f / 10.0f;  // the splashes and the bar's fill in few frames
            app->steps.push_back({[] { return WaitingLoadScreen() != nullptr; }, [app] {
                                      app->comparison.coveredAtRest = app->LoadScreenCoversScreen();
                                      app->comparing = true;
                                  }});
            app->steps.push_back({[app] { return !app->comparing; }, [] { Click(IPoint(100, 100)); }});
            app->steps.push_back({[] {
                                      LoadScreenWidget* widget = screenFrameOverlay.currentWidget;
                                      return widget && widget->fadeProgress > 0.0f;
                                  },
                                  [app] {
                                      app->comparison.coveredWhileZooming = app->LoadScreenCoversScreen();
                                      app->Stop();
                                  }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        EXPECT_TRUE(comparison.coveredAtRest) << "the sample's load screen has an opaque background wider than the screen";
        EXPECT_FALSE(comparison.coveredWhileZooming) << "the zoom after the click draws the whole frame";
        const std::vector<std::uint32_t>& covered = comparison.covered;
        ASSERT_EQ(comparison.whole.size(), 1024u * 768u);
        ASSERT_EQ(covered.size(), comparison.whole.size());
        KeepPicture(covered, "LoadScreenAtRest.png");
        EXPECT_EQ(CountDifferingPixels(comparison.whole, covered), 0);
        EXPECT_GT(CountDifferingPixels(covered, std::vector<std::uint32_t>(covered.size(), covered[0])), 100000)
            << "a picture, not a plain colour";
    });
}
