// Purchases in the store of the running tank screen: a click on a tile opens
// its buy popup over the list; a bought fish swims in while the HUD answers
// at once.
#include "aquarium/BaseTankItem.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "state/GameInfo.h"
#include "state/PendingPurchase.h"
#include "store/BuyPopup.h"
#include "store/StoreWidget.h"
#include "support/TempDir.h"
#include "tank/Tank.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Buys from the store by clicking through the running tank screen and compares the player's money,
// fish and tank items before and after. Each step waits for a state of the store or popup, or for
// a number of frames since a stored mark, before it clicks, so no click is sent to something not
// yet shown. In the first test a plant is followed from its popup through the closing store to its
// place in the tank. In the second a fish is bought and the HUD is used a second later. Values are
// noted during the run and checked after shutdown.
constexpr float kPurchaseRunStep = 1.0f / 30.0f;
const IPoint kPlantPlace(570, 140);  // on the sand between two posts
const IPoint kFoodJar(130, 50);      // the "food" panel's button
const IPoint kWaterToFeed(600, 450);

// The fish's popup is looked at and declined; a plant is bought, flies in
// as the store closes and is paid when a click places it.
TEST(StorePurchase, AFishPopupIsDeclinedAndABoughtPlantIsPaidWhenPlacedInTheTank)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 90);
        app.fixedStep = kPurchaseRunStep;
        int mark = 0;
        int moneyBefore = -1, moneyAtClose = -1, moneyPlaced = -1;
        bool handedOver = false;
        // Starts at -2 so that a popup that was never reached is told apart from the expected
        // items 3 and 0.
        int fishItem = -2, plantItem = -2;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] { Click(kStoreHudButton); }});
        app.steps.push_back({StoreAtRest, [&] {
                                 // Noted before any popup opens, as the amount that both later
                                 // readings are measured against.
                                 moneyBefore = gameInfo.getLocalInt("Money", -1);
                                 Click(kStoreNeonTile);
                             }});
        // The buttons of the popup are clicked only after it reports that it is shown. The item
        // index is read in the same step, while the popup is still open.
        app.steps.push_back({[] { return ShownBuyPopup("Fish", Bookmark::BuyPopup::kShown); },
                             [&] {
                                 app.capture = true;
                                 fishItem = ShownStoreBookmark("Fish")->buyPopup->itemIndex;
                                 Click(kBuyPopupNoButton);
                             }});
        // The declined popup has to be hidden before the plant tab is clicked, as it opens over
        // the list.
        app.steps.push_back({[] { return ShownBuyPopup("Fish", Bookmark::BuyPopup::kHidden); },
                             [&] { Click(kStorePlantTab); }});
        app.steps.push_back({[] { return ShownStore()->GetCurrentBookmark() == "Plant"; },
                             [&] { mark = app.frame; }});
        // Half a second, 15 frames at 1/30, passes between the change of bookmark and the click on
        // one of its tiles.
        app.steps.push_back({[&] { return app.frame >= mark + 15; }, [&] { Click(kStoreFirstPlantTile); }});
        app.steps.push_back({[] { return ShownBuyPopup("Plant", Bookmark::BuyPopup::kShown); },
                             [&] {
                                 app.capture = true;
                                 plantItem = ShownStoreBookmark("Plant")->buyPopup->itemIndex;
                                 Click(kBuyPopupBuyButton);
                             }});
        app.steps.push_back({[] { return ShownTankWidget() && !ShownTankWidget()->IsStoreOpened(); },
                             [&] {
                                 // Read as soon as the store no longer counts as opened and before
                                 // the plant is placed, which separates paying in the store from
                                 // paying in the tank.
                                 moneyAtClose = gameInfo.getLocalInt("Money", -1);
                                 // An empty decoration in the pending purchase is taken as the
                                 // sign that the tank has received the plant.
                                 handedOver = !gameInfo.GetPendingPurchase().decoration;
                                 mark = app.frame;
                             }});
        // The plant gets one second to fly in. Only then is the third picture asked for and the
        // click sent that puts it down.
        app.steps.push_back({[&] { return app.frame >= mark + 30; },
                             [&] {
                                 app.capture = true;
                                 Click(kPlantPlace);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; },
                             [&] {
                                 app.capture = true;
                                 // Read a second after the placing click, so that the payment has
                                 // had time to reach the game info.
                                 moneyPlaced = gameInfo.getLocalInt("Money", -1);
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        const char* names[] = {"StoreFishBuyPopup.png", "StorePlantBuyPopup.png", "StorePlantFlownIn.png",
                               "StorePlantPlaced.png"};
        // Runs over the shorter of the two lists, so a run that stopped early still keeps the
        // pictures it made. The count itself is checked afterwards and does not end the test.
        for (std::size_t i = 0; i < app.captured.size() && i < 4; ++i)
            KeepPicture(app.captured[i], names[i]);
        EXPECT_EQ(app.captured.size(), 4u);
        EXPECT_EQ(fishItem, 3) << "the popup shows the clicked neon";
        EXPECT_EQ(plantItem, 0);
        EXPECT_EQ(moneyAtClose, moneyBefore) << "a plant is not paid in the store";
        // With 1000 at the start, the reading at the store's close must still be 1000 and the one
        // after placing 960.
        EXPECT_EQ(moneyPlaced, moneyBefore - 40) << "plant0's price, paid when placed";
        EXPECT_TRUE(handedOver) << "the closing store hands the plant to the tank";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// The store closes behind a bought fish, and the player acts at once: a
// second later the food jar takes a click and the next click drops food.
TEST(StorePurchase, AfterBuyingAFishTheHudTakesTheNextClicksAtOnce)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kPurchaseRunStep;
        int mark = 0;
        std::size_t fishBefore = 0, fishAfter = 0;
        std::string tool;
        int foodDropped = 0;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 // Counted before the store opens, so that the one new fish can be
                                 // told from those already in the tank.
                                 fishBefore = ShownTank()->GetFishes().size();
                                 Click(kStoreHudButton);
                             }});
        // Adds its own steps to the list, so it has to be called between the click on the store
        // button and the wait for the closed store.
        BuyTheNeon(app);
        app.steps.push_back({[] { return ShownTankWidget() && !ShownTankWidget()->IsStoreOpened(); },
                             [&] { mark = app.frame; }});
        // The fish are counted one second after the store closed, and the jar is clicked in the
        // same step. The bought fish must therefore be in the tank by then.
        app.steps.push_back({[&] { return app.frame >= mark + 30; }, [&] {
                                 fishAfter = ShownTank()->GetFishes().size();
                                 Click(kFoodJar);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 3; }, [&] {
                                 // Read three frames after the click on the jar and before the
                                 // water is clicked, so it shows which tool the first click alone
                                 // selected.
                                 tool = gameInfo.getGlobalString("CursorMode", "");
                                 Click(kWaterToFeed);
                                 mark = app.frame;
                             }});
        // The jar tips over and pours within a second.
        app.steps.push_back({[&] {
                                 // The condition is asked again while waiting, so the count starts
                                 // from zero each time. Otherwise the same pieces would be added
                                 // up over several frames.
                                 foodDropped = 0;
                                 for (const auto& item : ShownTank()->GetItems())
                                     foodDropped += item->GetName() == "foodPiece" ? 1 : 0;
                                 // Also ends after 30 frames without food. The run then quits in
                                 // the usual way and the check on foodDropped reports the failure.
                                 return foodDropped > 0 || app.frame >= mark + 30;
                             },
                             [&] {
                                 app.capture = true;
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        // A run that never reached its last step has no picture, and the checks below should still
        // be made.
        if (!app.captured.empty())
            KeepPicture(app.captured[0], "StoreFishBoughtThenFed.png");
        EXPECT_EQ(fishAfter, fishBefore + 1) << "the neon swims in";
        EXPECT_EQ(tool, "FoodPanel") << "a second after the store closed the jar took the click";
        EXPECT_GT(foodDropped, 0) << "and the next click dropped food";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
