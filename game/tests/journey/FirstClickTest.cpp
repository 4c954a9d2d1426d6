// The main menu takes the first click a player gives it: Play clicked on the
// first frame the menu shows it, right after the load screen's click to
// continue, opens the board; in both modes Play and Extras take a click that
// arrives as a hand gives it, seconds after the click to continue.
#include "Journey.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(FirstClick, PlayClickedAtTheMenusFirstFrameOpensTheBoard)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3"},
            [&](Journey& journey, DrivenGameApplication&) {
                journey.ClickOn("the load screen asks for a click", LoadScreenAsksForAClick, At(IPoint(512, 384)));
                journey.ClickOn("Play as soon as the menu shows it",
                                [] { return Core::screen.IsLayerOnScreen("MainMenu"); },
                                WidgetOf("MainMenu", "Play"));
                journey.Then("the board", [] { return ScreenField() != nullptr; });
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "stopped after \"" << journey->reached << "\"";
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"))), "");
    });
}

constexpr int kGlideFrames = 8;  // a move a frame on the way to the button
constexpr int kHoldFrames = 3;   // the button held down

// A click as a hand gives it: the pointer glides from where it was, a move
// a frame, and presses with its last move, never resting on the target; the
// release follows a few frames later.
void HandClickOn(Journey& journey, DrivenGameApplication& app, const std::string& name, const IPoint& from,
                 std::function<bool(IPoint&)> target)
{
    auto to = std::make_shared<IPoint>();
    auto start = std::make_shared<int>(-1);
    journey.Then(name, [target, to] { return target(*to); }, [&app, start] { *start = app.frame; });
    journey.Then(name + ": the glide and the press", [&app, from, to, start] {
        const int step = std::min(app.frame - *start, kGlideFrames);
        const IPoint at(from.x + (to->x - from.x) * step / kGlideFrames, from.y + (to->y - from.y) * step / kGlideFrames);
        Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(at)});
        if (step < kGlideFrames)
            return false;
        Platform::PostMessage({Platform::WM_LBUTTONDOWN, 1, WindowPoint(at)});
        return true;
    });
    journey.Wait(name + ": the button held", kHoldFrames);
    journey.Then(name + ": the release", [] { return true; },
                 [to] { Platform::PostMessage({Platform::WM_LBUTTONUP, 0, WindowPoint(*to)}); });
}

TEST(FirstClick, PlayAndExtrasTakeTheFirstClickAsAHandGivesItInBothModes)
{
    const IPoint kContinuePoint(512, 384);
    const struct {
        const char* mode;
        const char* folder;  // the per-user folder of the mode
        const char* button;
        const char* screen;  // the layer the button opens
        int restFrames;      // after the click to continue
    } cases[] = {
        {"-Match3Mode", "Quillar 3", "Play", "RifGameFieldLayer", 120},
        {"-Match3Mode", "Quillar 3", "Extras", "ExtrasLayer", 180},
        {"-ISpyMode", "Velmorrand", "Play", "ISpyLayer", 150},
        {"-ISpyMode", "Velmorrand", "Extras", "ExtrasLayer", 165},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.button + " after " + std::to_string(c.restFrames) + " frames");
        OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
            std::string shown;
            bool ended = false;
            const std::shared_ptr<Journey> journey = RunJourney(
                {"quillar3", c.mode},
                [&](Journey& journey, DrivenGameApplication& app) {
                    journey.ClickOn("the load screen asks for a click", LoadScreenAsksForAClick, At(kContinuePoint));
                    journey.Wait("the player looks at the menu", c.restFrames);
                    HandClickOn(journey, app, std::string("the menu's ") + c.button, kContinuePoint,
                                WidgetOf("MainMenu", c.button));
                    journey.Wait("the button's answer", 60);
                    journey.Then("the screen it opened", [] { return true; },
                                 [&shown] { shown = Core::screen.GetMainLayerName(); });
                },
                ended);
            ASSERT_NE(journey, nullptr);
            EXPECT_TRUE(ended) << "stopped after \"" << journey->reached << "\"";
            EXPECT_EQ(shown, c.screen) << "the first click opens its screen";
            EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File(std::string("home/Tolmane/") + c.folder + "/log.htm"))), "");
        });
    }
}

}  // namespace
