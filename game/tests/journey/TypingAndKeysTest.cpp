// What the keyboard and a quick hand meet on the way, by fed input alone: a
// player's name with an "m" is typed whole (the key map's M is a developer
// key), the store opened right after skipping the tank's greeting still
// answers, and M over a level changes nothing, with or without the
// developer settings, while with them it opens the layered animation over
// the main menu.
#include "Journey.h"
#include "TankSteps.h"

#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "platform/WindowMessages.h"
#include "support/TempDir.h"
#include "tankscreen/TankWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTutorialStoreHintFrames = 60;  // the store hint comes 2 s after the greeting is skipped

std::string LogOf(const TestSupport::TempDir& copy)
{
    return TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"));
}

bool StoreOpen()
{
    TankWidget* tank = ShownTankWidget();
    return tank && tank->IsStoreOpened();
}

// A new player "Mira" is made from the tank screen's menu, her name typed
// key by key, skips the greeting and goes straight for the store, which she
// leaves by its close button after a few seconds.
TEST(TypingAndKeys, ANameWithAnMIsTypedWholeAndTheStoreOpenedRightAfterTheSkipAnswers)
{
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        int skipped = -1, storeOpened = -1;
        bool closed = false;
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunJourney(
            {"quillar3"},
            [&](Journey& journey, DrivenGameApplication& app) {
                ReachMainMenu(journey);
                journey.ClickOn("the main menu's Aquarium", MainMenuReady, WidgetOf("MainMenu", "Aquarium"));
                OpenTheMenu(journey, app);
                MakeAPlayer(journey, "Mira");
                SkipTheGreeting(journey, "Mira", "Mira");
                journey.ClickOn("the menu's Start", [&app, &skipped] {
                    if (skipped < 0)
                        skipped = app.frame;
                    return TankInState("MainMenu");
                }, HudButton("StartPanel"));
                journey.ClickOn("the HUD's store button at once", [] { return TankInState("Tank"); },
                                HudButton("StorePanel"));
                journey.Then("the store opens", StoreAtRest, [&app, &storeOpened] { storeOpened = app.frame; });
                journey.Wait("the store stays open past the tutorial's store hint", 2 * kTutorialStoreHintFrames);
                journey.ClickOn("the store's close button", StoreAtRest, At(kStoreCloseButton));
                WaitAtMost(journey, app, "the store has gone", 90, [] { return !StoreOpen(); }, closed);
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "stopped after \"" << journey->reached << "\"";
        EXPECT_GE(skipped, 0);
        EXPECT_LT(storeOpened - skipped, kTutorialStoreHintFrames) << "the store opened before the store hint was due";
        EXPECT_TRUE(closed) << "the store answers its close button";
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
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
