// End-to-end check of the load screen at rest: waiting for its click, it
// hides everything under it, so its frames draw the load screen alone. The
// picture must be the one the whole frame gives, pixel for pixel.
#include "app/CoreLoadScreen.h"
#include "app/GameMain.h"
#include "app/LoadScreenWidget.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TwiceDrawnFrame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the run leaves for the test.
struct Comparison : FramePair {
    // Both start at the opposite of what the test expects, so a run that never reaches the steps
    // fails both checks.
    bool coveredAtRest = false, coveredWhileZooming = true;
};

// Draws the compared frame first whole, as if nothing were covered.
class CoverComparingApplication : public TwiceDrawnFrameApplication {
public:
    CoverComparingApplication(int show, bool fullScreen, const std::string& key, Comparison& comparison)
        : TwiceDrawnFrameApplication(comparison, 6000, show, fullScreen, key), comparison(comparison)
    {
    }

    // While drawEverything is set the answer is no, whatever the state of the load screen;
    // otherwise the game's own answer stands. The steps below ask through this override too, so
    // they get the game's answer only while the flag is false.
    bool LoadScreenCoversScreen() override { return !drawEverything && GameApplication::LoadScreenCoversScreen(); }
    void DrawAsBefore() override { drawEverything = true; }
    void DrawAsNow() override { drawEverything = false; }

    // Refers to the test's local object, which therefore has to outlive the application; the base
    // class is given the same one.
    Comparison& comparison;

private:
    bool drawEverything = false;
};

// Null unless the overlay's current widget is waiting for its click and its click text has reached
// full alpha: the state with an alpha of 0.5 does not count yet.
LoadScreenWidget* WaitingLoadScreen()
{
    LoadScreenWidget* widget = screenFrameOverlay.currentWidget;
    return widget && widget->state == LoadScreenWidget::kClickToContinue && widget->clickTextAlpha >= 1.0f ? widget
                                                                                                       : nullptr;
}

}  // namespace

TEST(RestingLoadScreen, WaitingForItsClickItDrawsAloneAndShowsExactlyWhatTheWholeFrameShows)
{
    RunGameOnDataCopy([](const TestSupport::TempDir&) {
        Comparison comparison;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<CoverComparingApplication>(show, fullScreen, key, comparison);
            // Stays valid after the move at the end, which hands over ownership but leaves the
            // object where it is; the steps capture this pointer.
            CoverComparingApplication* app = made.get();
            app->fixedStep = 1.0f / 10.0f;  // the splashes and the bar's fill in few frames
            app->steps.push_back({[] { return WaitingLoadScreen() != nullptr; }, [app] {
                                      // Asked before the comparison starts, while drawEverything
                                      // still has its initial false.
                                      app->comparison.coveredAtRest = app->LoadScreenCoversScreen();
                                      app->comparing = true;
                                  }});
            // The click waits until the comparison is over, since it would set off the zoom and
            // change the picture being compared.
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
        const std::vector<std::uint32_t>& covered = comparison.shown;
        // These sizes stop the check before covered[0] is read below from an empty picture.
        ASSERT_EQ(comparison.before.size(), 1024u * 768u);
        ASSERT_EQ(covered.size(), comparison.before.size());
        KeepPicture(covered, "LoadScreenAtRest.png");
        EXPECT_EQ(CountDifferentPixels(comparison.before, covered), 0);
        // Two equally blank frames would pass the comparison above. Here the picture is held
        // against one filled with its own first pixel, and more than 100000 of its 786432 pixels,
        // about an eighth, must differ.
        EXPECT_GT(CountDifferentPixels(covered, std::vector<std::uint32_t>(covered.size(), covered[0])), 100000)
            << "a picture, not a plain colour";
    });
}
