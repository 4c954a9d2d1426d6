// A background bought in the store flies into the tank, end to end with fed
// input: in developer mode the wheel over the water, with M (its second
// press, the first shows the cartoon) and E held, pays coins and experience
// enough for the coral reef; the rank-up popups are closed; the store's
// tutorial fish is bought; the scenery tab sells the reef and its question
// puts it in the tank. The frames of the flight read back the new scene (the
// tank's water with its fish, decorations and dirt) zoomed through the
// flight's mask, not the store's flat picture of the reef (whose red ribbon
// runs across its middle); after the flight the tank stands in the reef.
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "fixtures/SpongeRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "core/math/IRect.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "store/BuyPopup.h"
#include "store/StoreWidget.h"
#include "support/TempDir.h"
#include "tank/TankTutorial.h"
#include "tankscreen/TankWidget.h"
#include "widgets/PopupGroupWidget.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kFlightStep = 1.0f / 30.0f;
const IPoint kOpenWater(700, 450);
const IPoint kStoreSceneryTab(600, 642);
const IPoint kCoralReefTile(172, 204);        // the scenery tab's third tile: first column, lower row
const IPoint kBackgroundBuyButton(720, 180);  // the scenery popup's buy button

// A key goes down or up as the keyboard reports it, so that it counts as held.
void Key(SDL_Scancode scancode, SDL_Keycode symbol, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = symbol;
    SDL_PushEvent(&event);
}

void WheelNotch()
{
    Platform::PostMessage({Platform::WM_MOUSEWHEEL, static_cast<std::uintptr_t>(120) << 16, 0});
}

// The red of the store picture's ribbon, in the middle of the screen (rows
// from the bottom).
int RibbonRedPixels(const std::vector<std::uint32_t>& picture)
{
    int red = 0;
    for (int y = 150; y < 620; ++y)
        for (int x = 150; x < 870; ++x) {
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            red += ((p >> 16) & 255) > 170 && ((p >> 8) & 255) < 90 && (p & 255) < 90 ? 1 : 0;
        }
    return red;
}

std::string ShownBackground()
{
    const auto player = gameInfo.GetActivePlayerInfo();
    return player ? player->GetCurrentTankInfo().background : std::string();
}

TEST(BackgroundFlight, ABoughtReefFliesInShowingTheNewSceneThroughTheMask)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 120);
        app.fixedStep = kFlightStep;
        int mark = 0;
        int moneyPaid = -1, rank = -1;
        FedClick click;
        std::vector<std::vector<std::uint32_t>> flight;
        std::string afterFlight;
        OpenAquarium(app, copy, true);
        app.steps.push_back({[&, settled = SettledIn(app, mark, "Tank")] {
                                 return settled() && Core::screen.GetMainLayerName() == "TankLayer";
                             },
                             [&] {
                                 // As the developer settings file sets it at start.
                                 gameInfo.setGlobalBool("devMode", true);
                                 PostMouseMove(kOpenWater);
                                 Key(SDL_SCANCODE_E, SDLK_e, true);
                                 Key(SDL_SCANCODE_M, SDLK_m, true);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 2; }, [&] {
                                 Key(SDL_SCANCODE_M, SDLK_m, false);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 2; }, [&] {
                                 Key(SDL_SCANCODE_M, SDLK_m, true);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 2 && Core::screen.GetMainLayerName() == "TankLayer"; },
                             [&] {
                                 for (int notch = 0; notch < 3; ++notch)
                                     WheelNotch();
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 2; }, [&] {
                                 Key(SDL_SCANCODE_M, SDLK_m, false);
                                 Key(SDL_SCANCODE_E, SDLK_e, false);
                                 mark = app.frame;
                             }});
        // The rank-up popups come one by one; each is closed with its Ok.
        app.steps.push_back({[&] {
                                 if (PopupFullyShown("RankUpPopupLayer", "RankUpPopupWidget") && app.frame % 20 == 0) {
                                     PopupGroupWidget* popup = ShownPopupGroup("RankUpPopupLayer", "RankUpPopupWidget");
                                     Click(PopupButtonPointIn(popup, popup->GetPopupName() + "Ok"));
                                     mark = app.frame;
                                 }
                                 return app.frame >= mark + 150 && Core::screen.GetMainLayerName() == "TankLayer" &&
                                        StateShown("Tank");
                             },
                             [&] {
                                 rank = gameInfo.getLocalInt("Rank", -1);
                                 Click(kStoreHudButton);
                             }});
        // The store's tutorial asks for a fish first.
        BuyTheNeon(app);
        app.steps.push_back({[] { return ShownTankWidget() && !ShownTankWidget()->IsStoreOpened(); },
                             [&] { mark = app.frame; }});
        app.steps.push_back({[&, settled = SettledIn(app, mark, "Tank")] {
                                 const int tutorial = TankTutorialState();
                                 if (tutorial == TankTutorial::kActive && app.frame % 30 == 0)
                                     Click(IPoint(700, 200));
                                 return tutorial == TankTutorial::kIdle && settled();
                             },
                             [&] { Click(kStoreHudButton); }});
        app.steps.push_back({StoreAtRest, [&] {
                                 Click(kStoreSceneryTab);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 20; },
                             [&] { click = FedClick{kCoralReefTile, app.frame + 1}; }});
        app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
        app.steps.push_back({[] { return ShownBuyPopup("Background", Bookmark::BuyPopup::kShown); },
                             [&] {
                                 moneyPaid = gameInfo.getLocalInt("Money", -1);
                                 Click(kBackgroundBuyButton);
                             }});
        app.steps.push_back({[&] { return PopupFullyShown("PopupGroupLayer", "PopupGroupWidget"); },
                             [&] {
                                 moneyPaid -= gameInfo.getLocalInt("Money", -1);
                                 PopupGroupWidget* question = ShownPopupGroup();
                                 Click(PopupButtonPointIn(question, question->GetPopupName() + "Ok"));
                             }});
        // Every other frame of the flight is read back, until the reef stands.
        app.steps.push_back({[&] {
                                 if (ShownTankWidget() && !ShownTankWidget()->IsStoreOpened() &&
                                     ShownBackground() != "CoralReef" && app.frame % 2 == 0)
                                     app.capture = true;
                                 return ShownBackground() == "CoralReef";
                             },
                             [&] {
                                 flight = app.captured;
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; }, [&] {
                                 app.capture = true;
                                 afterFlight = ShownBackground();
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        for (std::size_t i = 0; i < app.captured.size(); ++i)
            KeepPicture(app.captured[i], "BackgroundFlight" + std::to_string(i) + ".png");
        EXPECT_GE(rank, 2) << "the reef's rank";
        EXPECT_EQ(moneyPaid, 1500) << "the reef's price";
        ASSERT_GE(flight.size(), 3u) << "frames of the flight";
        for (std::size_t i = 0; i < flight.size(); ++i)
            EXPECT_LT(RibbonRedPixels(flight[i]), 50) << "flight frame " << i << ": the scene, not the flat picture";
        EXPECT_GT(ChangedPixelsIn(flight.front(), flight.back(), IRect(0, 0, 1024, 768)), 50000) << "the scene zooms in through the mask";
        EXPECT_EQ(afterFlight, "CoralReef");
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "Resource not found", "Tooltip error", "Bind Error"}), "");
    });
}

}  // namespace
