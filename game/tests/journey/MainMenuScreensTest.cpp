// The main menu's sample screens, walked by fed input alone in both modes:
// Widgets, Movies and Animation each open their screen, and each comes back
// to the main menu by its own control (the widget sample's and the video
// screen's Back, the Animation button again under the input-transparent
// animation).
#include "Journey.h"

#include "fixtures/DrivenGameApplication.h"
#include "gui/ScreenImpl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// These calls only queue the steps; they run later in this order, so each condition is asked when
// its step's turn comes. Every screen is left for the main menu before the next is opened, because
// the next click waits on MainMenuReady.
void WalkTheSampleScreens(Journey& journey)
{
    journey.ClickOn("the main menu's Widgets", MainMenuReady, WidgetOf("MainMenu", "Widgets"));
    journey.Keep("MainMenuWidgets.png", [] { return Settled("WidgetSample"); });
    journey.ClickOn("the widget sample's Back", [] { return Settled("WidgetSample"); }, WidgetOf("WidgetSample", "Back"));
    journey.Then("the main menu after the widgets", MainMenuReady);
    journey.ClickOn("the main menu's Movies", MainMenuReady, WidgetOf("MainMenu", "Movies"));
    // 30 frames at the fixed 1/30 s step give the movie one second of game time before its picture
    // is kept.
    journey.Wait("the movie plays", 30);
    journey.Keep("MainMenuMovies.png", [] { return Settled("VideoScreen"); });
    journey.ClickOn("the video screen's Back", [] { return Settled("VideoScreen"); }, WidgetOf("VideoScreen", "Back"));
    journey.Then("the main menu after the movies", MainMenuReady);
    journey.ClickOn("the main menu's Animation", MainMenuReady, WidgetOf("MainMenu", "Animation"));
    journey.Wait("the animation plays", 30);
    // Asks only that the layer is on screen, not Settled: the main menu's own button must still
    // take the next click while this layer shows.
    journey.Keep("MainMenuAnimation.png", [] { return Core::screen.IsLayerOnScreen("MultScreen"); });
    journey.ClickOn("the Animation button again", [] { return Core::screen.IsLayerOnScreen("MultScreen"); },
                    WidgetOf("MainMenu", "Animation"));
    // MainMenuReady alone would not prove that the second click did anything, so the step also
    // waits for the animation's layer to go.
    journey.Then("the main menu after the animation",
                 [] { return MainMenuReady() && !Core::screen.IsLayerOnScreen("MultScreen"); });
}

}  // namespace

TEST(FirstHour, TheMainMenusSampleScreensOpenAndComeBackInBothModes)
{
    // The log path is relative to the data copy and differs by mode, as each mode writes to its
    // own user folder.
    struct Mode {
        const char* argument;
        const char* log;
    };
    for (const Mode& mode : {Mode{"-Match3Mode", "home/Tolmane/Quillar 3/log.htm"},
                             Mode{"-ISpyMode", "home/Tolmane/Velmorrand/log.htm"}}) {
        SCOPED_TRACE(mode.argument);
        OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
            bool ended = false;
            const std::shared_ptr<Journey> journey = RunJourney(
                {"quillar3", mode.argument},
                [](Journey& journey, DrivenGameApplication&) {
                    ReachMainMenu(journey);
                    WalkTheSampleScreens(journey);
                },
                ended);
            ASSERT_NE(journey, nullptr);
            // No step here ends the game, so the run must get through all of them; otherwise the
            // name of the last step that acted tells where it stuck.
            EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
            EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
            EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File(mode.log))), "");
        });
    }
}
