// The main menu takes the first click a player gives it: Play clicked on the
// first frame the menu shows it, right after the load screen's click to
// continue, opens the board.
#include "Journey.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/ScreenImpl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

}  // namespace
