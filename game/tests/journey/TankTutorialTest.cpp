// A new player's tank tutorial, by fed input alone: the player is made in
// the players popup ("Not you? Click here...", New, the name typed), greeted,
// and led to the step that asks for Play. The button the step asks for looks
// pressable and takes a press anywhere on it; the HUD's other buttons, which
// the step holds, look faded. Before, the hand rests on Play until its
// tooltip shows ("TankPlayTooltip.png": beside the button, not over it).
#include "Journey.h"
#include "TankSteps.h"

#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/SpongeRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "tank/Tank.h"
#include "tank/TankTutorial.h"
#include "tankscreen/PlayPanel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The middle of the greeting's rectangle, under its arrow (TankTutorial.xml).
const IPoint kUnderTheGreetingsArrow(510, 390);
// Patches of the HUD's buttons (Panels.xml), clear of the step's arrow over
// Play's right half: Play's left part, the store button and the plain cursor.
const IRect kPlayLeftPart(770, 40, 50, 40);
const IRect kStoreButton(905, 635, 50, 40);
const IRect kCursorButton(25, 30, 50, 40);
// Each patch's pixels: a faded patch has nearly all changed, one drawn as
// before less than half (Play's bubbles rise over it).
constexpr int kPatchPixels = 50 * 40;

// The shown tank's tutorial shows that step, active for more than the
// second in which it refuses presses and its Play pulse has ended.
bool StepActiveAWhile(const std::string& step)
{
    const std::shared_ptr<Tank> tank = ShownTank();
    if (!tank)
        return false;
    const TankTutorial& tutorial = tank->GetTutorial();
    return tutorial.GetCurrentStep() == step && tutorial.GetState() == TankTutorial::kActive &&
           tutorial.GetTimer() > 1.5f;
}

const std::vector<std::uint32_t>* Picture(const Journey& journey, const std::string& name)
{
    for (const auto& [kept, picture] : journey.pictures)
        if (kept == name)
            return &picture;
    return nullptr;
}

}  // namespace

TEST(TankTutorial, ThePlayStepShowsPlayPressableAndOnePressAtItsCentreStartsTheLevel)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        bool ended = false, levelOpened = false;
        int mark = 0;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3"},
            [&](Journey& journey, DrivenGameApplication& app) {
                ReachMainMenu(journey);
                journey.ClickOn("the main menu's Aquarium", MainMenuReady, WidgetOf("MainMenu", "Aquarium"));
                journey.Keep("TutorialHudBefore.png", HandInTheTank(app, SettledIn(app, mark, "Tank")));
                // The hand rests on Play until its tooltip shows, beside it.
                auto rest = std::make_shared<int>(-1);
                journey.Keep("TankPlayTooltip.png", [&app, rest] {
                    PlayPanel* play = ShownTankPlay();
                    if (!play)
                        return false;
                    PostMouseMove(play->GetPlayButton()->GetPosition().ToIPoint());
                    if (*rest < 0)
                        *rest = app.frame;
                    return app.frame >= *rest + 30;
                });
                OpenTheMenu(journey, app);
                MakeAPlayer(journey, "Nia");
                journey.ClickOn("a click under the greeting's arrow", [] { return StepActiveAWhile("NewPlayer"); },
                                At(kUnderTheGreetingsArrow));
                journey.Keep("TutorialPlayStep.png", [] { return StepActiveAWhile("FirstPlay"); });
                journey.ClickOn("one press at Play's centre", [] { return StepActiveAWhile("FirstPlay"); },
                                [](IPoint& point) {
                                    PlayPanel* play = ShownTankPlay();
                                    if (play)
                                        point = play->GetPlayButton()->GetPosition().ToIPoint();
                                    return play != nullptr;
                                });
                WaitAtMost(journey, app, "the level opens", 150, [] { return ScreenField() != nullptr; },
                           levelOpened);
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        EXPECT_TRUE(levelOpened) << "one press at Play's centre starts the level";
        const std::vector<std::uint32_t>* before = Picture(*journey, "TutorialHudBefore.png");
        const std::vector<std::uint32_t>* step = Picture(*journey, "TutorialPlayStep.png");
        ASSERT_TRUE(before && step);
        EXPECT_LT(ChangedPixelsIn(*before, *step, kPlayLeftPart), kPatchPixels / 2) << "Play at full strength";
        for (const IRect& held : {kStoreButton, kCursorButton})
            EXPECT_GT(ChangedPixelsIn(*before, *step, held), kPatchPixels / 2)
                << "the button at " << held.x << ", " << held.y << " faded";
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"))), "");
    });
}
