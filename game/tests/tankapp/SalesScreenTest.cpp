// End-to-end run of the sales on the tank screen: the landing net sells a
// fish through the sell-fish popup, then, pressed on two decorations, asks
// their sale questions, one answered Ok and one Cancle. After quitting, the
// saved files hold the fish and the first decoration gone, the second kept,
// and more coins.
#include "aquarium/ThreeD.h"
#include "core/math/IRect.h"
#include "decor/BeautyMover.h"
#include "fish/Fish.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "tank/Tank.h"
#include "tank/TankCoin.h"
#include "widgets/Popup.h"
#include "widgets/PopupGroupWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kSalesStep = 1.0f / 30.0f;
// The landing net's HUD button at the "LandingNetPanel" panel's place,
// (290, 50), where its round picture is opaque.
const IPoint kLandingNetButton(290, 50);
// The left part of the sale question's text line, and the water right of
// its frame (y up, as the read-back's rows).
const IRect kQuestionTextLeft(330, 392, 170, 24);
const IRect kRightOfTheQuestion(716, 392, 70, 24);

PopupGroupWidget* ShownSellFishPopup()
{
    return ShownPopupGroup("SellFishPopupLayer", "SellFishPopupWidget");
}

// The group's top popup has come fully into view.
bool GroupReady(PopupGroupWidget* group, const char* layer)
{
    return Core::screen.IsLayerOnScreen(layer) && group && group->IsActive() && group->GetAppearance() >= 1.0f;
}

// Presses on a fish once the tank reads its pick colour under the mouse,
// which follows the fish until then.
struct FedFishPress {
    Fish* fish = nullptr;
    int pressedAt = -1;
    IPoint pressedPoint;

    bool Step(int now)
    {
        if (pressedAt < 0) {
            const IPoint at = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition()).ToIPoint();
            if (!fish->IsPicked()) {
                PostMouseMove(at);
                return false;
            }
            Platform::PostMessage({Platform::WM_LBUTTONDOWN, 1, WindowPoint(at)});
            pressedAt = now;
            pressedPoint = at;
            return false;
        }
        if (now == pressedAt + 2)
            Platform::PostMessage({Platform::WM_LBUTTONUP, 0, WindowPoint(pressedPoint)});
        return now > pressedAt + 3;
    }
};

// The fish nearest the middle of the water, seen on the screen.
Fish* FishToSell()
{
    Fish* best = nullptr;
    float bestDistance = 1e9f;
    for (Fish* fish : ShownTank()->GetFishes()) {
        const FPoint at = TankView().Get2DScreenPosFrom3DSpacePos(fish->GetPosition());
        const float distance = std::abs(at.x - 512.0f) + std::abs(at.y - 420.0f);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = fish;
        }
    }
    return best;
}

// Light pixels (the questions' text) in the rectangle of the picture.
int LightPixelsIn(const std::vector<std::uint32_t>& picture, const IRect& rect)
{
    int count = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            count += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200 ? 1 : 0;
        }
    return count;
}

bool NetInHand()
{
    return gameInfo.getGlobalString("CursorMode", "") == "LandingNetPanel";
}

// The sale question on the popup layer, fully shown; null while there is none.
Popup* ShownSaleQuestion()
{
    PopupGroupWidget* group = ShownPopupGroup();
    if (!GroupReady(group, "PopupGroupLayer") || group->GetPopups().empty())
        return nullptr;
    Popup* top = group->GetPopups().back().get();
    return top->GetName().rfind("QuestionSellBeauty_", 0) == 0 ? top : nullptr;
}

}  // namespace

// The net stays in the hand after the fish sale; pressed on a decoration it
// asks the decoration's sale question (through the popup layer for the tank
// screen): Ok sells the chest, Cancle keeps the rabbit.
TEST(SalesScreen, TheLandingNetSellsAFishAndADecorationAndKeepsTheDecorationWhoseSaleIsCancelled)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        std::size_t fishBefore = 0;
        int moneyBefore = -1, moneyAfterFish = -1, moneyAfterChest = -1, moneyAfterCancel = -1;
        bool netTaken = false, fishSold = false, chestGone = false, rabbitKept = false;
        std::string soldQuestion, keptQuestion;
        std::vector<std::vector<std::uint32_t>> captured;
        {
        DrivenGameApplication app(30 * 150);
        app.fixedStep = kSalesStep;
        int mark = 0;
        FedClick click;
        FedFishPress press;
        std::size_t fishAtSale = 0;
        auto settledIn = [&](const char* state) { return SettledIn(app, mark, state); };
        // The sale's coins are collected by the hand; it keeps moving
        // meanwhile, as the HUD hides after 20 s without input.
        auto settledWithoutCoins = [&, settled = settledIn("Tank")] {
            PostMouseMove(WaitingHand(app.frame));
            return settled() && CoinsInTheTank() == 0;
        };
        // Takes the net from the HUD unless it is in the hand already.
        auto takeNet = [&] { click = FedClick{kLandingNetButton, NetInHand() ? -100 : app.frame + 2}; };
        // Once the net is taken, it is pressed on the decoration, and the
        // sale question (seen, and named in question) is answered by the button.
        auto offerWithTheNet = [&](const char* decoration, const char* button, std::string& question) {
            std::string* named = &question;
            app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
            app.steps.push_back({NetInHand, [&, decoration] {
                                     click = FedClick{DecorationMiddle(*ShownDecoration(decoration)), app.frame + 2};
                                 }});
            app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
            app.steps.push_back({[] { return ShownSaleQuestion() != nullptr; }, [&, button, named] {
                                     *named = ShownSaleQuestion()->GetName();
                                     app.capture = true;
                                     click = FedClick{PopupButtonPointIn(ShownPopupGroup(), *named + button),
                                                      app.frame + 2};
                                 }});
            app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
        };
        OpenAquarium(app, copy, true);
        app.steps.push_back({settledIn("Tank"), [&] {
                                 moneyBefore = gameInfo.getLocalInt("Money", 0);
                                 fishBefore = ShownTank()->GetFishes().size();
                                 takeNet();
                             }});
        app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
        app.steps.push_back({NetInHand, [&] {
                                 netTaken = true;
                                 press = FedFishPress{FishToSell(), -1, IPoint()};
                             }});
        app.steps.push_back({[&] { return press.Step(app.frame); }, [] {}});
        app.steps.push_back({[] { return GroupReady(ShownSellFishPopup(), "SellFishPopupLayer"); },
                             [&] {
                                 fishAtSale = ShownTank()->GetFishes().size();
                                 click = FedClick{PopupButtonPointIn(ShownSellFishPopup(), "SellFishPopupOk"),
                                                  app.frame + 2};
                             }});
        app.steps.push_back({[&] { return click.Step(app.frame); }, [] {}});
        app.steps.push_back({[&] {
                                 return !Core::screen.IsLayerOnScreen("SellFishPopupLayer") &&
                                        ShownTank()->GetFishes().size() < fishAtSale;
                             },
                             [&] { fishSold = true; }});
        // The fish's coins paid, the net on the chest and the question's Ok.
        app.steps.push_back({settledWithoutCoins, [&] {
                                 moneyAfterFish = gameInfo.getLocalInt("Money", 0);
                                 takeNet();
                             }});
        offerWithTheNet("Pirate_Chest", "Ok", soldQuestion);
        app.steps.push_back({[] { return ShownDecoration("Pirate_Chest") == nullptr; }, [&] { chestGone = true; }});
        // Its coins paid, the net on the rabbit and the question's Cancle.
        app.steps.push_back({settledWithoutCoins, [&] {
                                 moneyAfterChest = gameInfo.getLocalInt("Money", 0);
                                 takeNet();
                             }});
        offerWithTheNet("Misc_Rabbit", "Cancle", keptQuestion);
        app.steps.push_back({settledWithoutCoins, [&] {
                                 BeautyMover* rabbit = ShownDecoration("Misc_Rabbit");
                                 rabbitKept = rabbit && rabbit->GetMode() == BeautyMover::kNormal;
                                 moneyAfterCancel = gameInfo.getLocalInt("Money", 0);
                                 app.capture = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        // As the program ends: the tank is saved, and the game state with the application.
        gameInfo.SaveTankInfo();
        app.Shutdown();
        EXPECT_LT(app.frame, app.frameLimit) << "every step was reached";
        captured = app.captured;
        }

        ASSERT_EQ(captured.size(), 3u);
        KeepPicture(captured[0], "SalesScreenSoldQuestion.png");
        KeepPicture(captured[1], "SalesScreenKeptQuestion.png");
        KeepPicture(captured[2], "SalesScreenAfterSales.png");
        // The question's text line, justified from the popup's left margin,
        // stays inside its 400-pixel frame (centred at 512).
        for (std::size_t question : {0u, 1u}) {
            EXPECT_GT(LightPixelsIn(captured[question], kQuestionTextLeft), 100) << question;
            EXPECT_LT(LightPixelsIn(captured[question], kRightOfTheQuestion), 5) << question;
        }

        EXPECT_TRUE(netTaken) << "the net button takes the tool";
        EXPECT_TRUE(fishSold);
        EXPECT_GT(moneyAfterFish, moneyBefore) << "the fish's coins are paid";
        EXPECT_EQ(soldQuestion.rfind("QuestionSellBeauty_", 0), 0u);
        EXPECT_TRUE(chestGone) << "Ok sells the chest";
        EXPECT_GT(moneyAfterChest, moneyAfterFish) << "the chest's coins are paid";
        EXPECT_EQ(keptQuestion.rfind("QuestionSellBeauty_", 0), 0u);
        EXPECT_TRUE(rabbitKept) << "Cancle keeps the rabbit where it stands";
        EXPECT_EQ(moneyAfterCancel, moneyAfterChest);
        // The saved files: one fish fewer, the chest gone, the rabbit kept, the money paid.
        EXPECT_EQ(SavedFishRecords(copy).size() + 1, fishBefore) << "one fish fewer is saved";
        std::string beauties;
        for (const std::string& record : SavedRecords(copy, "beauty"))
            beauties += record + "\n";
        EXPECT_EQ(beauties.find("name=\"Pirate_Chest\""), std::string::npos) << beauties;
        EXPECT_NE(beauties.find("name=\"Misc_Rabbit\""), std::string::npos) << beauties;
        EXPECT_EQ(SavedMoney(copy), moneyAfterCancel);
        EXPECT_GT(SavedMoney(copy), moneyBefore) << "the sales bring coins";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}
