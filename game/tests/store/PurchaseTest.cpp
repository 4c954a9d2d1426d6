/*
 * Drives purchases from the store's buy popup to their effects on money, the purchase log, the
 * tank screen and the pending purchase. Each test opens a bookmark, clicks a tile, presses the
 * popup's buy button through Release, and then reads the game state, the message queue and what
 * reached the tank screen. The kinds settle at different moments: a fish is paid when its queued
 * confirmation is delivered, a background or tank on the press itself, and a decoration leaves the
 * store still unpaid. Queued messages and toTankScreen gather entries as they go, so tests empty
 * them before the step they measure.
 */
#include "store/BuyPopupFixture.h"

#include "decor/BeautyMover.h"
#include "state/PendingPurchase.h"
#include "tank/TankBackground.h"
#include "widgets/TextPrinter.h"
#include "store/SpyFish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PurchaseTest : public BuyPopupTest {
protected:
    // The Fish bookmark with the popup open on the first fish (coin price 10).
    Bookmark& OpenFishPopup()
    {
        // The checks here are EXPECTs because gtest's ASSERT macros return without a value, which
        // a function that returns a reference cannot do.
        Bookmark& fish = OpenStoreOn("Fish");
        ClickTile(fish, 0);
        EXPECT_EQ(fish.buyPopup->state, Bookmark::BuyPopup::kAppearing);
        EXPECT_EQ(fish.buyPopup->itemIndex, 0);
        // Drops what opening the store and the popup queued, so a later look at the queue sees the
        // purchase alone.
        TakeQueuedMessages();
        return fish;
    }

    std::vector<std::string> TankScreenSequence() const { return TankScreenNames(); }
};

TEST_F(PurchaseTest, AShellPricedFishIsPaidInShellsOnlyWhenItsConfirmationReachesTheBookmark)
{
    Bookmark& fish = OpenFishPopup();
    // The shells match the price exactly, so 10 - 10 = 0 also shows that a balance equal to the
    // price is enough. The coin price is set to a different number so that a mix-up of the two
    // currencies would show.
    fish.contents[0]->shellPrice = 10;
    fish.contents[0]->coinPrice = 200;
    gameInfo.setLocalInt("Shells", 10);
    SetCurrentTank(1, 0);

    // The press only queues the confirmation and starts closing the popup. Payment waits for
    // Deliver, which hands the queue to the bookmark.
    Release(fish, fish.buyPopup->buyButton);
    EXPECT_EQ(gameInfo.getLocalInt("Shells", -1), 10) << "not paid before the confirmation";
    EXPECT_EQ(fish.buyPopup->state, Bookmark::BuyPopup::kDisappearing);
    EXPECT_EQ(TankScreenSequence(), (std::vector<std::string>{"NeedShowSpeshialTutorials/"}))
        << "the first fish gives no stars";
    // The first fish leaves this flag set. A test that wants the AddStar message has to set it
    // beforehand.
    EXPECT_TRUE(gameInfo.getLocalBool("FirstStars", false));
    EXPECT_EQ(samples.back(), "fish_buy");

    EXPECT_EQ(Deliver(fish), (std::vector<std::string>{"StoreBuyFishPopupOk/"}));
    EXPECT_EQ(gameInfo.getLocalInt("Shells", -1), 0);
    EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 0) << "the coins stay";
    const Message* bought = SentToTankScreen("StoreBuyButtonPressed");
    ASSERT_NE(bought, nullptr);
    // The pointer leads to a const message, so its variables are read through a copy.
    Message copy = *bought;
    EXPECT_EQ(copy.getVariables().getString("type"), "fish");
    EXPECT_EQ(copy.getVariables().getString("name"), "kind0");
    // The tank screen is told the coin price of 200 even though the fish was paid for with 10
    // shells.
    EXPECT_EQ(copy.getVariables().getInt("price"), 200);
    EXPECT_EQ(copy.getVariables().getInt("id"), 0);
    EXPECT_EQ(gameInfo.getLocalString("BetalogPurchased", ""), "Fish[kind0]");
}

TEST_F(PurchaseTest, WithoutShellsTheNotEnoughMoneyTextShowsAndNothingElseHappens)
{
    // The 500 coins would cover the fish many times over, so the refusal shows that coins do not
    // stand in for missing shells.
    Bookmark& fish = OpenFishPopup();
    fish.contents[0]->shellPrice = 10;
    gameInfo.setLocalInt("Money", 500);
    Release(fish, fish.buyPopup->buyButton);
    EXPECT_EQ(fish.buyPopup->noMoneyTimer, 1.0f);
    // The popup is still in the state it had after the click: a refused purchase neither closes it
    // nor records a buy type.
    EXPECT_EQ(fish.buyPopup->state, Bookmark::BuyPopup::kAppearing);
    EXPECT_TRUE(TakeQueuedMessages().empty());
    EXPECT_TRUE(toTankScreen.empty());
    EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 500);
    EXPECT_EQ(gameInfo.getLocalString("LastBuyType", ""), "");
}

TEST_F(PurchaseTest, AFullTankAsksForABiggerOneAndTheFishIsNotBought)
{
    struct Case {
        int level;
        int fish;
        std::string popup;
    };
    // Each case fills the tank for its level: 6 fish at level 1, 12 at level 3, 3 at level 0.
    // Level 3 leads to the offer of a new tank, the two lower levels to the popup about the small
    // tank.
    for (const Case& c : {Case{1, 6, "TankIsVerySmall"}, Case{3, 12, "BuyNewTankPopup"}, Case{0, 3, "TankIsVerySmall"}}) {
        Bookmark& fish = OpenFishPopup();
        gameInfo.setLocalInt("Money", 100);
        SetCurrentTank(c.level, c.fish);
        Release(fish, fish.buyPopup->buyButton);
        // OpenFishPopup emptied the queue at the start of this turn, so the popup request is the
        // only message and no confirmation was queued beside it.
        EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"PopupGroupLayer/Init:" + c.popup})) << c.level;
        EXPECT_NE(fish.buyPopup->state, Bookmark::BuyPopup::kDisappearing) << "the popup stays open";
        EXPECT_TRUE(toTankScreen.empty());
        EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 100);
    }
}

TEST_F(PurchaseTest, LaterFishGiveFewerStarsTheFurtherTheRankLiesAboveTheFishs)
{
    // The fish costs 10 coins, so the experience is 10 * 1.5 = 15 in each case. Only the star
    // count changes with the rank.
    gameInfo.setGlobalFloat("FishPriceToExp", 1.5f);
    // Pairs of player rank and expected stars for a fish of rank 0. Ranks 10 and 14 both give 1,
    // so the count stays at one star however far the rank has moved on.
    for (const auto& c : {std::make_pair(0, 5), std::make_pair(6, 3), std::make_pair(10, 1), std::make_pair(14, 1)}) {
        Bookmark& fish = OpenFishPopup();
        // Without this flag the purchase would count as the first one, which sends a tutorial
        // message in place of the stars.
        gameInfo.setLocalBool("FirstStars", true);
        gameInfo.setLocalInt("Rank", c.first);
        gameInfo.setLocalInt("Money", 100);
        SetCurrentTank(3, 0);
        Release(fish, fish.buyPopup->buyButton);
        const Message* star = SentToTankScreen("AddStar");
        ASSERT_NE(star, nullptr) << c.first;
        Message copy = *star;
        EXPECT_EQ(copy.getIntegerParam(), 15) << "the experience the popup shows";
        EXPECT_EQ(copy.getVariables().getInt("count"), c.second) << "rank " << c.first << " above";
    }
}

TEST_F(PurchaseTest, TheConfirmedFishIsPlacedByTheNumberOfFishAlreadyInTheTank)
{
    // Places run in rows of four, 120 apart across and 150 apart down, starting at (150, 0). With
    // 7 fish present the next one takes row 1, column 3: x = 150 + 3 * 120 = 510, y = 150.
    const std::vector<std::pair<int, FPoint>> cases = {
        {0, FPoint(150.0f, 0.0f)}, {1, FPoint(270.0f, 0.0f)}, {4, FPoint(150.0f, 150.0f)}, {7, FPoint(510.0f, 150.0f)}};
    for (const auto& c : cases) {
        Bookmark& fish = OpenFishPopup();
        // Reset on each turn, since the previous turn spent 10 coins; every case must end at 100 -
        // 10 = 90.
        gameInfo.setLocalInt("Money", 100);
        SetCurrentTank(3, c.first);
        Release(fish, fish.buyPopup->buyButton);
        Deliver(fish);
        const Message* bought = SentToTankScreen("StoreBuyButtonPressed");
        ASSERT_NE(bought, nullptr);
        Message copy = *bought;
        EXPECT_EQ(copy.getVariables().getFPoint("pos").x, c.second.x) << c.first << " fish";
        EXPECT_EQ(copy.getVariables().getFPoint("pos").y, c.second.y) << c.first << " fish";
        EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 90) << "paid once";
    }
}

TEST_F(PurchaseTest, AConfirmationThatReachesAnInactiveBookmarkPaysNothing)
{
    Bookmark& fish = OpenFishPopup();
    gameInfo.setLocalInt("Money", 100);
    SetCurrentTank(3, 0);
    Release(fish, fish.buyPopup->buyButton);
    // The bookmark is switched off between the press and the delivery, the one moment when a fish
    // is chosen but not yet paid for. The late confirmation must then neither take money nor send
    // the fish to the tank.
    fish.SetActive(false);
    Deliver(fish);
    EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 100);
    EXPECT_EQ(SentToTankScreen("StoreBuyButtonPressed"), nullptr);
}

TEST_F(PurchaseTest, AFishThenABackgroundDeclinedLogBothAndTheBackgroundStaysOwnedWithItsExperience)
{
    // Renamed before the store opens. The store file still calls this tile "kind0", so the
    // "Fish[guppy]" in the log follows the fish list of the game state.
    GameInfoTestAccess::Fishes()[0].name = "guppy";
    GameInfoTestAccess::BuyableBackgrounds() = {"Reef", "sea", "Cave"};
    gameInfo.GetBackgroundDescription("sea").buyingExperience = 7;
    gameInfo.GetBackgroundDescription("sea").price = 30;
    Bookmark& fish = OpenFishPopup();
    gameInfo.setLocalInt("Money", 100);
    SetCurrentTank(3, 0);
    Release(fish, fish.buyPopup->buyButton);
    // The fish has to be confirmed before the tab changes: a confirmation that reaches an inactive
    // bookmark pays nothing, and the sum below counts on its 10 coins being gone.
    Deliver(fish);

    store->AcceptMessage(Message("bookmarkBackground", "up"));
    Bookmark& backgrounds = Mark("Background");
    ASSERT_TRUE(backgrounds.active);
    const std::string before = player->GetCurrentTankInfo().background;
    int sea = -1;
    // Looked up by name, so the test does not depend on the order in which the bookmark lists its
    // backgrounds.
    for (std::size_t i = 0; i < backgrounds.contents.size(); ++i)
        if (backgrounds.contents[i]->name == "sea")
            sea = int(i);
    ASSERT_GE(sea, 0);
    // Lifts the rank requirement so that the click opens the popup instead of meeting a locked
    // tile.
    backgrounds.contents[std::size_t(sea)]->minRank = 0;
    ClickTile(backgrounds, sea);
    ASSERT_EQ(backgrounds.buyPopup->itemIndex, sea);
    TakeQueuedMessages();
    // From here on toTankScreen holds the background's messages alone. It is not cleared again, so
    // the second sequence below still begins with the first one's message.
    toTankScreen.clear();

    // Unlike a fish, a background is paid for, owned and logged on the press. What stays open is
    // whether to install it, and the stars and the closing of the popup wait for that answer.
    Release(backgrounds, backgrounds.buyPopup->buyButton);
    EXPECT_EQ(gameInfo.getLocalString("BetalogPurchased", ""), "Fish[guppy], Back[sea]");
    EXPECT_TRUE(player->IsBackgroundBought("sea"));
    EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 100 - 10 - backgrounds.contents[std::size_t(sea)]->coinPrice);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"PopupGroupLayer/Init:InstallNewBackgroundPopup"}));
    EXPECT_EQ(TankScreenSequence(), (std::vector<std::string>{"UpdateBackgroundsPanel/"}));
    EXPECT_NE(backgrounds.buyPopup->state, Bookmark::BuyPopup::kDisappearing) << "open until the answer";

    Message declined("Close", "InstallNewBackgroundPopup");
    // The spelling matters, as this is the string that the bookmark receives as the answer.
    declined.getVariables().setString("result", "Cancle");
    backgrounds.AcceptMessage(declined);
    EXPECT_EQ(TankScreenSequence(), (std::vector<std::string>{"UpdateBackgroundsPanel/", "AddStar/", "StoreOk/up"}));
    EXPECT_EQ(SentToTankScreen("AddStar")->getIntegerParam(), 7);
    EXPECT_EQ(samples.back(), "BackgroundBuy");
    EXPECT_TRUE(player->IsBackgroundBought("sea"));
    EXPECT_EQ(player->GetCurrentTankInfo().background, before);
    EXPECT_FALSE(gameInfo.GetPendingPurchase().background.background) << "nothing flies";
    EXPECT_EQ(backgrounds.buyPopup->state, Bookmark::BuyPopup::kDisappearing);
}

// Adds a catalogue of one plant, "Weed", given twice: as the XML element and as the description
// that carries its type, price and experience.
class DecorationPurchaseTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so that this catalogue goes on top of the state it prepares.
        PurchaseTest::SetUp();
        decorations = std::make_unique<XmlTestDocument>("<Decorations>" + StoreDecorationElement("Weed") +
                                                        "</Decorations>");
        GameInfoTestAccess::DecorationsRoot() = decorations->Root();
        DecorationDescription weed;
        weed.name = "Weed";
        weed.type = "plant";
        weed.price = 100;
        weed.buyExp = 4;
        GameInfoTestAccess::Decorations() = {weed};
    }
    void TearDown() override
    {
        // The order counts: the pending decoration and the store's tiles are released while the
        // catalogue's XML is still in place, and only then is the root cleared.
        gameInfo.GetPendingPurchase() = PendingPurchase();
        store.reset();
        GameInfoTestAccess::DecorationsRoot() = nullptr;
        PurchaseTest::TearDown();
    }
    // Owns the XML behind DecorationsRoot, so it has to live until TearDown has cleared that root.
    std::unique_ptr<XmlTestDocument> decorations;
};

TEST_F(DecorationPurchaseTest, ADecorationIsHandedToItsFlightUnpaidAsANewOneAndItsTileKeepsOffering)
{
    Bookmark& plants = OpenStoreOn("Plant");
    ASSERT_EQ(plants.contents.size(), 1u);
    ClickTile(plants, 0);
    ASSERT_EQ(plants.buyPopup->itemIndex, 0);
    EXPECT_EQ(plants.buyPopup->experience->text, " 4");
    TakeQueuedMessages();
    // 150 coins cover the price of 100, so an unchanged balance after the press means payment was
    // put off, not refused.
    gameInfo.setLocalInt("Money", 150);
    // Holding the tile's decoration keeps it alive, so its address cannot be reused and the
    // pointer comparisons below stay meaningful.
    const std::shared_ptr<BeautyMover> offered = plants.contents[0]->preview;

    Release(plants, plants.buyPopup->buyButton);
    const auto bought = std::dynamic_pointer_cast<BeautyMover>(gameInfo.GetPendingPurchase().decoration);
    ASSERT_NE(bought, nullptr);
    EXPECT_NE(bought, offered) << "the tank gets a copy of its own";
    EXPECT_EQ(bought->GetId(), "Weed");
    EXPECT_TRUE(bought->IsNew()) << "paid when first put down";
    EXPECT_EQ(plants.contents[0]->preview, offered) << "the tile keeps offering its decoration";
    EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 150) << "paid when placed";
    EXPECT_EQ(gameInfo.getLocalString("LastBuyType", ""), "Plant");
    EXPECT_EQ(gameInfo.getLocalString("BetalogPurchased", ""), "Beauty[Weed]");
    EXPECT_TRUE(gameInfo.TutorialWasShow("NoBeauty"));
    EXPECT_EQ(TankScreenSequence(), (std::vector<std::string>{"AddStoreShift/", "StoreOk/up"}));
    EXPECT_EQ(plants.buyPopup->state, Bookmark::BuyPopup::kDisappearing);
}

TEST_F(DecorationPurchaseTest, AFreeItemGoesToTheFreeItemPopupThroughTheTankScreensScript)
{
    // Stands in for the tank screen's script and writes down each message it gets as
    // publisher/data:name,item_name,item_type,link, so one string comparison covers the whole
    // offer.
    ASSERT_EQ(luaL_dostring(L, "offers = {}\n"
                               "function TankWidgetFunc(m) local v = m:getVariables()\n"
                               "  offers[#offers + 1] = m:getPublisher() .. '/' .. m:getData() .. ':' ..\n"
                               "    v:getString('name') .. ',' .. v:getString('item_name') .. ',' ..\n"
                               "    v:getString('item_type') .. ',' .. v:getString('link') end"),
              0);
    Bookmark& plants = OpenStoreOn("Plant");
    // Set before the click, because the click is what chooses between the buy popup and the free
    // item popup.
    plants.contents[0]->freePending = true;
    plants.contents[0]->freeBanner = "OtherGameOffer";
    ClickTile(plants, 0);
    EXPECT_TRUE(plants.buyPopup->IsHidden()) << "no buy popup for a free item";
    EXPECT_EQ(TankScreenSequence(), (std::vector<std::string>{"WidgetOnScreen/", "StoreOk/up"}));
    // Copies the first record and the number of records into globals, which the C side can fetch
    // by name.
    ASSERT_EQ(luaL_dostring(L, "offer = offers[1]; count = #offers"), 0);
    lua_getglobal(L, "count");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_getglobal(L, "offer");
    EXPECT_STREQ(lua_tostring(L, -1), "FreeItemPopupWidget/Init:FreeItemPopup,Weed,plant,OtherGameOffer");
    // Popped only after the comparison, since the text from lua_tostring is sure to stay valid
    // only while its value is on the stack.
    lua_pop(L, 2);
    Release(plants, plants.buyPopup->buyButton);
    EXPECT_EQ(gameInfo.GetPendingPurchase().decoration, nullptr) << "the buy button does nothing for it";
    // Takes the test's globals out of the script state again.
    ASSERT_EQ(luaL_dostring(L, "TankWidgetFunc = nil; offers = nil; offer = nil; count = nil"), 0);
}

TEST_F(PurchaseTest, AnInstalledBackgroundFliesIntoTheTankAndStillGivesItsExperience)
{
    gameInfo.GetBackgroundDescription("Wreck").buyingExperience = 9;
    Bookmark& backgrounds = OpenStoreOn("Background");
    for (const auto& content : backgrounds.contents)
        content->minRank = 0;
    // Index 1 is "Wreck" in the fixture's list of Reef, Wreck and Cave, the background whose
    // experience was set above.
    ClickTile(backgrounds, 1);
    ASSERT_EQ(backgrounds.buyPopup->itemIndex, 1);
    gameInfo.setLocalInt("Money", 1000);
    Release(backgrounds, backgrounds.buyPopup->buyButton);
    // Clears the traces of the press, so the sequence below shows what the answer alone sets off:
    // the flight first, then the stars, then the closing of the store.
    TakeQueuedMessages();
    toTankScreen.clear();

    Message ok("Close", "InstallNewBackgroundPopup");
    ok.getVariables().setString("result", "Ok");
    backgrounds.AcceptMessage(ok);
    EXPECT_EQ(TankScreenSequence(),
              (std::vector<std::string>{"AddStoreShiftForBackground/", "AddStar/", "StoreOk/up"}));
    EXPECT_EQ(SentToTankScreen("AddStar")->getIntegerParam(), 9);
    EXPECT_FALSE(backgrounds.buyPopup->showBackground);
    ASSERT_TRUE(gameInfo.GetPendingPurchase().background.background);
    EXPECT_EQ(gameInfo.GetPendingPurchase().background.background->GetName(), "Wreck");
    EXPECT_NE(gameInfo.GetPendingPurchase().background.background->GetRenderTarget(), nullptr)
        << "the new scene is drawn into it, to show through the flight's mask";
    // PurchaseTest adds no teardown of its own for the pending purchase, so the test empties it
    // here.
    gameInfo.GetPendingPurchase() = PendingPurchase();
}

class TankPurchaseTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        gameInfo.setGlobalString("DefaultBackground", "Sand");
        gameInfo.setLocalInt("Rank", 2);  // the second tank (500) is offered
        // With no owned background left, a new tank has to fall back on "Sand".
        player->backgrounds.clear();
    }
    void TearDown() override
    {
        gameInfo.GetPendingPurchase() = PendingPurchase();
        PurchaseTest::TearDown();
    }
};

TEST_F(TankPurchaseTest, TheLastTankBoughtWithoutAnOwnedBackgroundTakesTheDefaultAndOffersAnotherTank)
{
    Bookmark& tanks = OpenStoreOn("Tank");
    // One bought tank and one on offer. Buying the second makes the list grow to three.
    ASSERT_EQ(player->tanks.size(), 2u);
    ClickTile(tanks, 1);
    ASSERT_EQ(tanks.buyPopup->itemIndex, 1);
    TakeQueuedMessages();
    toTankScreen.clear();
    gameInfo.setLocalInt("Money", 600);

    Release(tanks, tanks.buyPopup->buyButton);
    // 600 - 500 = 100: the tank is paid for on the press, with no confirmation to deliver.
    EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 100);
    EXPECT_TRUE(player->tanks[1].bought);
    EXPECT_EQ(player->tanks[1].background, "Sand");
    EXPECT_EQ(player->tanks.size(), 3u) << "a further tank is offered";
    EXPECT_FALSE(tanks.buyPopup->showTank);
    // The tank at index 1 is number 2 here, while the log entry below carries its index,
    // "Aquarium1".
    EXPECT_EQ(gameInfo.GetPendingPurchase().newTankNumber, 2);
    ASSERT_TRUE(gameInfo.GetPendingPurchase().tank.background);
    EXPECT_NE(gameInfo.GetPendingPurchase().tank.background->GetRenderTarget(), nullptr)
        << "the new tank is drawn into it, to show through the flight's mask";
    EXPECT_EQ(gameInfo.getLocalString("BetalogPurchased", ""), "Aquarium1");
    // The order is part of the check: the background is uploaded before the flight is announced,
    // and the tank info is saved last.
    EXPECT_EQ(TankScreenSequence(), (std::vector<std::string>{"UploadNewTankBackground/Sand", "AddStoreShiftForTank/",
                                                              "StoreOk/up", "InitChooseButtons/",
                                                              "SaveTankInfo/no_turn"}));
    EXPECT_EQ(samples.back(), "buy_aquarium");
    EXPECT_EQ(tanks.buyPopup->state, Bookmark::BuyPopup::kDisappearing);
}

TEST_F(TankPurchaseTest, ABoughtTankIsNeitherChargedNorChanged)
{
    Bookmark& tanks = OpenStoreOn("Tank");
    ClickTile(tanks, 0);  // the current tank, already bought
    ASSERT_EQ(tanks.buyPopup->itemIndex, 0);
    TakeQueuedMessages();
    toTankScreen.clear();
    // The money would be enough for the second tank, so an unchanged balance is not down to a lack
    // of coins.
    gameInfo.setLocalInt("Money", 600);
    const std::string background = player->tanks[0].background;

    // For a tank already owned the button just closes the popup, with no charge, no log entry and
    // no message to the tank screen.
    Release(tanks, tanks.buyPopup->buyButton);
    EXPECT_EQ(gameInfo.getLocalInt("Money", -1), 600);
    EXPECT_EQ(player->tanks[0].background, background);
    EXPECT_EQ(player->tanks.size(), 2u);
    EXPECT_TRUE(toTankScreen.empty());
    EXPECT_EQ(gameInfo.getLocalString("BetalogPurchased", ""), "");
    EXPECT_EQ(tanks.buyPopup->state, Bookmark::BuyPopup::kDisappearing);
}

}  // namespace
