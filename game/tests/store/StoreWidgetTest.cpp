/*
 * Drives a store widget built from a store file and checks what it shows and what it sends out.
 * MakeStore reads the file and the game state, so a test that changes either does so first; OpenOn
 * then opens the store on a bookmark, and messages, mouse calls and updates move it on. Results
 * are read from the widget itself, from the messages collected for the tank screen in
 * toTankScreen, from the names in samples, from the message queue and from the log. These records
 * keep growing, so a test clears them before a step whose output it compares exactly.
 */
#include "store/StoreScreenFixture.h"

#include "gui/InputSystemImpl.h"
#include "state/PendingPurchase.h"
#include "tank/TankBackground.h"
#include "widgets/MessageVariables.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using StoreMessages = std::vector<std::string>;

// A pair can be compared and printed whole, so one EXPECT_EQ covers both coordinates. The
// comparison is exact, without a tolerance.
std::pair<float, float> At(const FPoint& p)
{
    return {p.x, p.y};
}

// The catalogue as the store file lays it out.

TEST_F(StoreScreenTest, TabsStandInFileOrderWhileTheBookmarksIterateByName)
{
    MakeStore();
    std::vector<std::string> order;
    for (const auto& entry : store->GetBookmarks())
        order.push_back(entry.first);
    EXPECT_EQ(order, (StoreMessages{"Background", "Beauty", "Fish", "Plant", "Tank"}));
    // The file order shows in the x positions, which start at 10 and grow by 100 per tab; the name
    // order of the iteration above plays no part in them.
    const std::pair<const char*, float> tabs[] = {{"Fish", 10.0f}, {"Plant", 110.0f}, {"Beauty", 210.0f},
                                                  {"Background", 310.0f}, {"Tank", 410.0f}};
    for (const auto& [name, x] : tabs) {
        EXPECT_EQ(At(Mark(name).tabPos), std::make_pair(x, 700.0f)) << name;
        // The button keeps a fixed offset of (20, 10) from its tab: Fish at (10, 700) has its
        // button at (30, 710).
        EXPECT_EQ(At(Mark(name).tabButton->GetPosition()), std::make_pair(x + 20.0f, 710.0f)) << name;
        EXPECT_EQ(Mark(name).tabButton->GetName(), std::string("bookmark") + name);
        // The std::string is needed here, because == on two const char* compares addresses and not
        // letters.
        EXPECT_EQ(Mark(name).active, std::string(name) == "Fish") << name;
    }
    EXPECT_EQ(store->GetCurrentBookmark(), "Fish");
    EXPECT_EQ(Mark("Fish").popupName, "StoreBuyFishPopup");
    EXPECT_EQ(Mark("Plant").popupName, "none") << "a bookmark without its popup element keeps no popup";
}

TEST_F(StoreScreenTest, TheVisibleItemsFollowTheListsWholeColumn)
{
    MakeStore();
    Bookmark& fish = Mark("Fish");
    ASSERT_EQ(fish.contents.size(), 12u);
    // Two items share a column and the list counts columns, so 12 items make 6.
    EXPECT_EQ(fish.list->GetItemCount(), 6);
    EXPECT_EQ(fish.contents[3]->button->GetName(), "FishContentButton3");
    // Item 3 stands in column 3 / 2 = 1 and row 3 % 2 = 1. Columns start at x = 100 and go right
    // by 100, rows start at y = 350 and go down by 150, which gives (200, 200).
    EXPECT_EQ(At(fish.contents[3]->button->GetPosition()), std::make_pair(200.0f, 200.0f)) << "second row of column 1";

    // The qualified call runs SmoothScrollable's own ScrollTo even if the list overrides it. The
    // scroll then advances through Update, whereas list->ScrollTo(1) further down arrives at once.
    fish.list->SmoothScrollable::ScrollTo(1);
    while (fish.list->GetPosition() < 0.85f)
        fish.list->SmoothScrollable::Update(0.01f);
    // Makes sure that the last step of the loop did not already arrive at column 1, which would
    // leave nothing between two columns to check.
    ASSERT_LT(fish.list->GetPosition(), 1.0f);
    // A position between 0.85 and 1 still counts as column 0, so the first item is 0 * 2 = 0.
    // Rounding to the nearest column would already give item 2.
    EXPECT_EQ(fish.GetFirstVisibleItem(), 0);
    EXPECT_EQ(fish.GetLastVisibleItem(), 9);

    fish.list->ScrollTo(1);
    EXPECT_EQ(fish.GetFirstVisibleItem(), 2);
    EXPECT_EQ(fish.GetLastVisibleItem(), 11) << "cut to the last item";
}

TEST_F(StoreScreenTest, ACategoryLaysItsThemeOutFromColumnZeroAndScrollsBack)
{
    XmlTestDocument file("<Decorations>" + StoreDecorationElement("Hen") + StoreDecorationElement("Flag") +
                         StoreDecorationElement("Mill") + StoreDecorationElement("Chest") +
                         StoreDecorationElement("Barn") + "</Decorations>");
    // The root element is part of file, so file has to stay alive while the store is built and
    // used.
    GameInfoTestAccess::DecorationsRoot() = file.Root();
    // Without earlier descriptions the indices below are those of the five made here: farm has
    // items 0, 2 and 4, pirate has items 1 and 3.
    GameInfoTestAccess::Decorations().clear();
    for (const auto& [name, theme] : {std::pair<const char*, const char*>{"Hen", "farm"}, {"Flag", "pirate"},
                                      {"Mill", "farm"}, {"Chest", "pirate"}, {"Barn", "farm"}}) {
        DecorationDescription d;
        d.name = name;
        d.type = "beauty";
        d.theme = theme;
        GameInfoTestAccess::Decorations().push_back(d);
    }
    MakeStore();
    Bookmark& beauty = Mark("Beauty");
    ASSERT_EQ(beauty.categories.size(), 2u);
    EXPECT_EQ(beauty.categoryFilter, "farm") << "category 0 applies after loading";
    EXPECT_TRUE(beauty.categories[0].button->IsInactive());
    // Places are counted within the applied theme. Place 1 of farm is item 2, and place 3 does not
    // exist because farm has three items.
    EXPECT_EQ(beauty.GetItemIndexInTheme(1), 2);
    EXPECT_EQ(beauty.GetItemIndexInTheme(3), -1);

    // The list has to be away from 0 first, or its return to 0 after the change of category would
    // prove nothing.
    beauty.list->ScrollTo(1);
    beauty.Update(0.02f, Identity(), true);  // a button changes its state once a frame
    beauty.SelectCategory(1);
    EXPECT_EQ(beauty.categoryFilter, "pirate");
    EXPECT_EQ(beauty.list->GetPosition(), 0.0f);
    // The two pirate items fill a single column.
    EXPECT_EQ(beauty.list->GetItemCount(), 1);
    EXPECT_FALSE(beauty.categories[0].button->IsInactive());
    ASSERT_EQ(beauty.GetItemIndexInTheme(0), 1);
    // The contents keep their indices when the category changes; it is the positions that are
    // counted anew. Item 1 becomes place 0 and item 3 becomes place 1, the second row of the same
    // column.
    EXPECT_EQ(At(beauty.contents[1]->button->GetPosition()), std::make_pair(100.0f, 350.0f)) << "the first place";
    EXPECT_EQ(At(beauty.contents[3]->button->GetPosition()), std::make_pair(100.0f, 200.0f)) << "under it";
    // The number in the name is the index in contents, not the place in the theme, which is 1 for
    // this item.
    EXPECT_EQ(beauty.contents[3]->button->GetName(), "BeautyContentButton3");

    beauty.list->ScrollTo(1);
    beauty.SelectCategory(1);
    EXPECT_EQ(beauty.list->GetPosition(), 1.0f) << "the applied category changes nothing";
    // Two categories allow the indices 0 and 1; an index beyond them leaves the filter as it was.
    beauty.SelectCategory(7);
    EXPECT_EQ(beauty.categoryFilter, "pirate");
}

TEST_F(StoreScreenTest, SpedUpLoadingBuildsOneFish)
{
    gameInfo.SetSpeedUpLoading(true);
    MakeStore();
    // The flag takes effect while the store is built, so it can be switched off before the check
    // and does not stay set in gameInfo.
    gameInfo.SetSpeedUpLoading(false);
    EXPECT_EQ(Mark("Fish").contents.size(), 1u);
}

TEST_F(StoreScreenTest, TheTankListHasEightTilesAfterLoadingAndThenFollowsThePlayersListOneTileAFrame)
{
    MakeStore();
    Bookmark& tanks = Mark("Tank");
    ASSERT_EQ(player->tanks.size(), 1u);
    // Loading makes eight tiles although the player has one tank; the updates then take the
    // surplus away.
    ASSERT_EQ(tanks.contents.size(), 8u);
    const std::size_t loaded = tanks.contents.size();
    tanks.Update(0.02f, Identity(), true);
    EXPECT_EQ(tanks.contents.size(), loaded - 1);
    // Six surplus tiles are left at this point. The frames beyond the sixth show that the count
    // settles at the player's one tank and does not go on falling.
    for (int frame = 0; frame < 20; ++frame)
        tanks.Update(0.02f, Identity(), true);
    EXPECT_EQ(tanks.contents.size(), 1u);
    EXPECT_EQ(tanks.list->GetItemCount(), 1);
    player->AddTankInfo();
    player->AddTankInfo();
    tanks.Update(0.02f, Identity(), true);
    EXPECT_EQ(tanks.contents.size(), 2u) << "one tile a frame";
    tanks.Update(0.02f, Identity(), true);
    EXPECT_EQ(tanks.contents.size(), 3u);
    // Three tiles need two columns, the second of them half full.
    EXPECT_EQ(tanks.list->GetItemCount(), 2);
}

TEST_F(StoreScreenTest, AReloadRebuildsTheStoreOnItsStartBookmark)
{
    MakeStore();
    // The store must first leave Fish, its start bookmark, or the reload's return to it could not
    // be seen.
    OpenOn("Plant");
    ASSERT_EQ(store->GetCurrentBookmark(), "Plant");
    store->AcceptMessage(Message("Store", "ReloadPanel"));
    EXPECT_EQ(store->GetCurrentBookmark(), "Fish");
    EXPECT_TRUE(Mark("Fish").active);
    EXPECT_FALSE(Mark("Plant").active);
}

// Opening and closing.

TEST_F(StoreScreenTest, PreviousReopensTheLastBookmarkAndTheStartBookmarkRequestGoesBack)
{
    MakeStore();
    // Nothing has been opened before, so there is no last bookmark and the start bookmark takes
    // its place.
    OpenOn("Previous");
    EXPECT_EQ(store->GetCurrentBookmark(), "Fish");
    EXPECT_EQ(samples, (StoreMessages{"StoreOpen"}));
    // A click on a tab arrives as the name of its button, "bookmark" plus the bookmark's name,
    // with "up" as the data.
    store->AcceptMessage(Message("bookmarkBeauty", "up"));
    EXPECT_EQ(store->GetCurrentBookmark(), "Beauty");
    EXPECT_TRUE(Mark("Beauty").active);
    EXPECT_FALSE(Mark("Fish").active);
    OpenOn("Previous");
    EXPECT_EQ(store->GetCurrentBookmark(), "Beauty");
    store->AcceptMessage(Message("SetStartBookmark"));
    EXPECT_EQ(store->GetCurrentBookmark(), "Fish");
}

TEST_F(StoreScreenTest, StoreOkDoesNothingWhileClosed)
{
    MakeStore();
    store->AcceptMessage(Message("StoreOk", "up"));
    store->AcceptMessage(Message("CloseStoreButton", "up"));
    EXPECT_EQ(store->GetStoreState(), StoreWidget::kHidden);
    EXPECT_TRUE(toTankScreen.empty());
    EXPECT_TRUE(samples.empty());
}

// Each way of closing: what the tank screen hears at once and when the veil
// has gone, and the result posted.
TEST_F(StoreScreenTest, ClosingTellsTheTankScreenAndPostsTheResult)
{
    struct Case {
        Message request;
        // The data sent with StoreClosing. The close button sends none, which the recorded form
        // shows as "StoreClosing/" with nothing after the slash.
        std::string closingData;
        // Compared letter for letter with the posted text, so the spelling in the table has to
        // match what the widget posts.
        std::string result;
    };
    for (const Case& c : {Case{Message("StoreOk", "up"), "Ok", "Ok"},
                          Case{Message("CloseStoreButton", "up"), "", "Cancle"}}) {
        MakeStore();
        OpenOn("Fish");
        ASSERT_EQ(store->GetStoreState(), StoreWidget::kShown);
        EXPECT_FLOAT_EQ(store->GetVeilAlpha(), 0.3f);
        // What the opening sent, played and queued is dropped here, so that the exact comparisons
        // below see the closing alone.
        toTankScreen.clear();
        samples.clear();
        TakeQueuedMessages();
        store->AcceptMessage(c.request);
        EXPECT_EQ(TankScreenNames(), (StoreMessages{"StoreClosing/" + c.closingData}));
        EXPECT_EQ(store->GetStoreState(), StoreWidget::kDisappearing);
        EXPECT_EQ(samples, (StoreMessages{"StoreClose"}));
        // 20 updates of 0.05 s make one second, which is enough for the veil to go and the store
        // to reach kHidden.
        for (int i = 0; i < 20; ++i)
            store->UpdateStore(0.05f, true);
        // The list was not cleared after the first check, so StoreClosing stands in it again,
        // ahead of StoreClose.
        EXPECT_EQ(TankScreenNames(), (StoreMessages{"StoreClosing/" + c.closingData, "StoreClose/"}));
        EXPECT_EQ(store->GetStoreState(), StoreWidget::kHidden);
        EXPECT_FALSE(store->IsOpen());
        const std::vector<Message> posted = TakeQueuedMessages();
        // The queue may hold other messages as well, so CloseStore is searched for and not
        // expected at a fixed place.
        const auto closed = std::find_if(posted.begin(), posted.end(), [](const Message& m) { return m.is("CloseStore"); });
        // An ASSERT and not an EXPECT: the next lines dereference the iterator, which is not
        // allowed for end().
        ASSERT_NE(closed, posted.end());
        std::string result;
        EXPECT_TRUE(TryGetString(closed->getVariables(), "result", result));
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(StoreScreenTest, EachPurchaseStillFlyingIsHandedToTheTankOnceTheStoreHasClosed)
{
    // A reference, so that filling it here and resetting it below act on the purchase held by
    // gameInfo itself.
    PendingPurchase& pending = gameInfo.GetPendingPurchase();
    // A background and a tank are both on their way, each with its own background object, and each
    // leads to one StoreBuyButtonPressed after StoreClose.
    pending.background.background = std::make_shared<TankBackground>("Reef", false);
    pending.tank.background = std::make_shared<TankBackground>("Cave", false);
    MakeStore();
    OpenOn("Fish");
    toTankScreen.clear();
    store->AcceptMessage(Message("CloseStoreButton", "up"));
    for (int i = 0; i < 20; ++i)
        store->UpdateStore(0.05f, true);
    // Resets both purchases in gameInfo, so that the two backgrounds set above do not carry over
    // into a later test.
    pending = PendingPurchase();
    EXPECT_EQ(TankScreenNames(),
              (StoreMessages{"StoreClosing/", "StoreClose/", "StoreBuyButtonPressed/", "StoreBuyButtonPressed/"}));
    std::string type;
    EXPECT_TRUE(TryGetString(toTankScreen.back().getVariables(), "type", type));
    EXPECT_EQ(type, "none");
}

TEST_F(StoreScreenTest, ADoubleClickInsideTheOpenStoreIsASecondPress)
{
    MakeStore();
    EXPECT_FALSE(store->MouseDoubleClick(IPoint(100, 100))) << "closed: no press";
    EXPECT_FALSE(Core::inputSystem.IsLeftButtonDown());
    OpenOn("Fish");
    EXPECT_TRUE(store->MouseDoubleClick(IPoint(100, 100)));
    EXPECT_TRUE(Core::inputSystem.IsLeftButtonDown()) << "the input system holds the second press";
    // The input system exists apart from the store. Without this release the button would still
    // count as pressed after the test.
    Core::inputSystem.OnLeftButtonUp();
    store->UpdateStore(0.02f, true);
    EXPECT_FALSE(Core::inputSystem.IsLeftButtonDown());
}

TEST_F(StoreScreenTest, MouseInputReachesTheTankScreenWhileTheStoreIsNotShown)
{
    MakeStore();
    store->MouseDown(IPoint(5, 5));
    store->MouseMove(IPoint(5, 5));
    store->MouseUp(IPoint(5, 5));
    // A closed store passes the three calls on in the order they came; once it is shown, a press
    // stays with the store, as the end of this test checks.
    EXPECT_EQ(TankScreenNames(),
              (StoreMessages{"MouseDownStoreButton/", "MouseMoveStoreButton/", "MouseUpStoreButton/"}));
    OpenOn("Fish");
    toTankScreen.clear();
    store->MouseDown(IPoint(5, 5));
    EXPECT_TRUE(toTankScreen.empty());
}

// Names from messages and from the file that the store does not know.

TEST_F(StoreScreenTest, UnknownNamesChangeNothingButTheLog)
{
    LogCapture log;
    MakeStore();
    OpenOn("Nowhere");
    EXPECT_EQ(store->GetCurrentBookmark(), "Fish");
    store->AcceptMessage(Message("bookmarkNowhere", "up"));
    EXPECT_EQ(store->GetCurrentBookmark(), "Fish");
    EXPECT_TRUE(Mark("Fish").active);
    store->AcceptMessage(Message("bookmarkBeauty", "up"));
    // What follows "CatButton" has to be a number. Neither "x1" nor an empty rest changes the
    // category, while "1" further down selects category 1.
    store->AcceptMessage(Message("CatButtonx1", "up"));
    store->AcceptMessage(Message("CatButton", "up"));
    EXPECT_EQ(Mark("Beauty").currentCategory, 0);
    store->AcceptMessage(Message("CatButton1", "up"));
    EXPECT_EQ(Mark("Beauty").currentCategory, 1);
    // count looks the name up without inserting it, so the check itself cannot create the entry it
    // looks for.
    EXPECT_EQ(store->GetBookmarks().count("Nowhere"), 0u) << "no empty bookmark is made";
    const std::string text = log.Text();
    EXPECT_NE(text.find("no bookmark \"Nowhere\""), std::string::npos);
    EXPECT_NE(text.find("\"CatButtonx1\" has no number"), std::string::npos);
}

TEST_F(StoreScreenTest, UnknownAndRepeatedBookmarksOfTheFileAreLeftOut)
{
    // The capture starts before MakeStore because the complaint about the bookmark is logged while
    // the file is loaded.
    LogCapture log;
    // The two added tabs are an unknown name and a second Plant. Neither adds a bookmark, so the
    // store ends up with its usual five.
    WriteStoreFile(Bookmarks(Tab("Nowhere", "") + Tab("Plant", "")), "Nowhere");
    MakeStore();
    EXPECT_EQ(store->GetBookmarks().size(), 5u);
    EXPECT_EQ(store->GetCurrentBookmark(), "Fish") << "an unknown start bookmark gives way to the first";
    EXPECT_TRUE(Mark("Fish").active);
    EXPECT_NE(log.Text().find("the bookmark \"Nowhere\" is unknown or repeated"), std::string::npos);
}

TEST_F(StoreScreenTest, AStoreFileThatCannotBeReadLeavesAnEmptyStoreThatStillOpens)
{
    LogCapture log;
    // The path has to be set before MakeStore, which loads from it. Nothing has been written under
    // this name.
    gameInfo.setGlobalString("StoreFilename", folder.File("Missing.xml"));
    MakeStore();
    EXPECT_TRUE(store->GetBookmarks().empty());
    // Fish does not exist in an empty store, yet opening on it still has to reach kShown.
    OpenOn("Fish");
    EXPECT_EQ(store->GetStoreState(), StoreWidget::kShown);
    EXPECT_NE(log.Text().find("cannot be read"), std::string::npos);
}

}  // namespace
