// What the keyboard meets on the way, by fed input alone: the key map's M
// is a developer key: a player's name with an "m" is typed whole, and M over
// a level changes nothing, with or without the developer settings, while
// with them it opens the layered animation over the main menu.
#include "Journey.h"
#include "TankSteps.h"

#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "platform/WindowMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string LogOf(const TestSupport::TempDir& copy)
{
    return TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"));
}

// A new player "Mira" is made from the tank screen's menu, her name typed
// key by key, and the tank greets her.
TEST(TypingAndKeys, ANameWithAnMIsTypedWhole)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3"},
            [&](Journey& journey, DrivenGameApplication& app) {
                ReachMainMenu(journey);
                journey.ClickOn("the main menu's Aquarium", MainMenuReady, WidgetOf("MainMenu", "Aquarium"));
                OpenTheMenu(journey, app);
                MakeAPlayer(journey, "Mira");
                SkipTheGreeting(journey, "Mira", "Mira");
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "stopped after \"" << journey->reached << "\"";
        EXPECT_EQ(FaultLines(LogOf(copy)), "");
    });
}

// M over a running level: the board stays on top and nothing opens over it;
// with the developer settings M over the main menu opens the layered
// animation (the key still works where it belongs).
TEST(TypingAndKeys, MDuringALevelChangesNothingAndWithTheDeveloperSettingsOpensTheAnimationOverTheMenu)
{
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "with the developer settings" : "without the developer settings");
        OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
            if (developer)
                TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"),
                                            TestSupport::ReadWholeFile(copy.File("dev/Settings_pers.xml")));
            bool animationOverTheBoard = true, boardOnTop = false, animationOverTheMenu = false;
            bool ended = false;
            const std::shared_ptr<Journey> journey = RunJourney(
                {"quillar3"},
                [&](Journey& journey, DrivenGameApplication&) {
                    ReachMainMenu(journey);
                    journey.Then("M over the main menu", MainMenuReady, [] { PressKey('M', 'm'); });
                    journey.Wait("the key's answer", 10);
                    journey.Then("the menu as M left it", [] { return true; }, [&animationOverTheMenu] {
                        animationOverTheMenu = Core::screen.IsLayerOnScreen("MultScreen");
                    });
                    journey.Then("M again", [] { return true; }, [] { PressKey('M', 'm'); });
                    journey.Wait("the key's second answer", 10);
                    journey.ClickOn("Play", MainMenuReady, WidgetOf("MainMenu", "Play"));
                    journey.Then("M over the board", [] { return ScreenField() && Settled("RifGameFieldLayer"); },
                                 [] { PressKey('M', 'm'); });
                    journey.Wait("the key's answer over the board", 10);
                    journey.Then("the board as M left it", [] { return true; }, [&] {
                        animationOverTheBoard = Core::screen.IsLayerOnScreen("MultScreen");
                        boardOnTop = Core::screen.GetMainLayerName() == RifGameFieldWidget::kLayerName;
                    });
                },
                ended);
            ASSERT_NE(journey, nullptr);
            EXPECT_TRUE(ended) << "stopped after \"" << journey->reached << "\"";
            EXPECT_FALSE(animationOverTheBoard) << "M opened the layered animation over the level";
            EXPECT_TRUE(boardOnTop);
            EXPECT_EQ(animationOverTheMenu, developer) << "M over the main menu";
            EXPECT_EQ(FaultLines(LogOf(copy)), "");
        });
    }
}

}  // namespace
