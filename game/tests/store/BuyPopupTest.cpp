/*
 * Takes the store's buy popups through their life: opened by a click on a tile or by an "Open"
 * message, shown, answered, and hidden again. Each flow test opens the store on one bookmark, acts
 * through the fixture's clicks and messages, and checks the popup's state together with the sounds
 * and messages that left it. Items already owned take another path, where a question is queued
 * instead and its "Ok" is played back by hand. The last test swaps the render device and reads the
 * drawing calls.
 */
#include "store/BuyPopupFixture.h"

#include "render/RecordingRenderDevice.h"
#include "support/LogCapture.h"
#include "resources/ResourceManager.h"
#include "store/SpyFish.h"
#include "widgets/Price.h"
#include "widgets/SmoothChangable.h"
#include "widgets/SmoothScrollableList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class StoreFlowTest : public BuyPopupTest {
protected:
    // The texts are numbered from 1 while the vector starts at 0, and the count is stored beside
    // them. Names go in before a popup draws from them.
    void NameMaleFish(const std::vector<std::string>& names)
    {
        gameInfo.setGlobalInt("NumberOfMaleFishNames", int(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i)
            Core::resourceManager.SetText("FishNameMale" + std::to_string(i + 1), new TText(names[i], ""));
    }
};

TEST_F(StoreFlowTest, AMaleNameIsOneNoFishOfTheTankBearsAndNoneWhenAllAreUsed)
{
    NameMaleFish({"Bob", "Jim", "Tom"});
    Bookmark& fish = OpenStoreOn("Fish");
    Bookmark::BuyPopup& popup = *fish.buyPopup;
    popup.gender = "Male";
    NameFishInTank({"Bob", "Tom"});
    // Six draws are twice the number of names, so a pool that runs out and is filled again must
    // still leave out Bob and Tom.
    for (int draw = 0; draw < 6; ++draw)
        EXPECT_EQ(popup.GetRandomFishName(), "Jim") << "draw " << draw;

    NameFishInTank({"Jim"});
    // The pool may still hold a name put there before Jim joined the tank. Emptied, it has to be
    // filled afresh, and with all three names taken the result is an empty string.
    popup.namePool.clear();
    EXPECT_EQ(popup.GetRandomFishName(), "");
}

TEST_F(StoreFlowTest, OpeningAFishPopupNamesTheFishAndChoosingMaleAgainDrawsAnotherMaleName)
{
    NameMaleFish({"Bob", "Jim"});
    gameInfo.setGlobalInt("NumberOfFemaleFishNames", 1);
    Core::resourceManager.SetText("FishNameFemale1", new TText("Ann", ""));
    Bookmark& fish = OpenStoreOn("Fish");
    ClickTile(fish, 0);
    Bookmark::BuyPopup& popup = *fish.buyPopup;
    ASSERT_EQ(popup.itemIndex, 0);
    // The popup picks the gender itself when it opens, so the names to accept depend on which one
    // it took.
    const std::vector<std::string> expected =
        popup.gender == "Male" ? std::vector<std::string>{"Bob", "Jim"} : std::vector<std::string>{"Ann"};
    EXPECT_NE(std::find(expected.begin(), expected.end(), popup.fishName), expected.end()) << popup.fishName;
    EXPECT_TRUE((popup.gender == "Male" ? popup.maleButton : popup.femaleButton)->IsInactive())
        << "the chosen gender's button shows it";

    Release(fish, popup.maleButton);
    // The male button is inactive by now, but Release sends the message straight to the bookmark,
    // so the choice is made a second time all the same.
    Release(fish, popup.maleButton);
    EXPECT_EQ(popup.gender, "Male");
    EXPECT_TRUE(popup.fishName == "Bob" || popup.fishName == "Jim") << popup.fishName;
    EXPECT_TRUE(popup.maleButton->IsInactive());
    EXPECT_FALSE(popup.femaleButton->IsInactive());
}

TEST_F(StoreFlowTest, NoPlaysItsSoundPostsTheNoMessageAndHidesInFourTenthsOfASecond)
{
    Bookmark& fish = OpenStoreOn("Fish");
    ClickTile(fish, 0);
    Bookmark::BuyPopup& popup = *fish.buyPopup;
    // Half a second is enough for the popup to finish appearing; the queue is then emptied so that
    // the answer's message stands alone.
    popup.Update(0.5f);
    ASSERT_EQ(popup.state, Bookmark::BuyPopup::kShown);
    TakeQueuedMessages();

    Release(fish, popup.noButton);
    EXPECT_EQ(samples.back(), "PanelMoveOut");
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"StoreBuyFishPopupNo/"}));
    EXPECT_EQ(popup.state, Bookmark::BuyPopup::kDisappearing);
    // 0.38 falls just short of the 0.4 seconds and 0.41 just beyond them, which pins the length of
    // the hiding from both sides.
    popup.Update(0.38f);
    EXPECT_EQ(popup.state, Bookmark::BuyPopup::kDisappearing);
    popup.Update(0.03f);
    EXPECT_EQ(popup.state, Bookmark::BuyPopup::kHidden);
    // -1 means that no item is chosen. It is set only once the popup is fully hidden, and the
    // price must have returned to its tile by then.
    EXPECT_EQ(popup.itemIndex, -1);
    EXPECT_EQ(fish.contents[0]->price->GetTransition(), 0.0f) << "the price is back on its tile";
}

TEST_F(StoreFlowTest, WhileThePopupShowsAClickOnAnotherTileOpensNothing)
{
    Bookmark& fish = OpenStoreOn("Fish");
    ClickTile(fish, 0);
    fish.buyPopup->Update(0.5f);
    // Sounds of the first opening are dropped, so a "PanelMoveIn" found afterwards could only come
    // from the second click.
    samples.clear();
    ClickTile(fish, 1);
    EXPECT_EQ(fish.buyPopup->itemIndex, 0);
    EXPECT_TRUE(std::find(samples.begin(), samples.end(), "PanelMoveIn") == samples.end());
}

TEST_F(StoreFlowTest, AClickOnAnOwnedBackgroundAsksAndOkInstallsItThenClosesTheStore)
{
    Bookmark& backgrounds = OpenStoreOn("Background");
    player->SetBackgroundBought("Wreck");
    // The fixture sets the rank to 0, so the rank demanded of each background is lowered to 0 to
    // keep it from getting in the way of the click.
    for (const auto& content : backgrounds.contents)
        content->minRank = 0;
    ClickTile(backgrounds, 1);
    ASSERT_EQ(backgrounds.contents[1]->name, "Wreck");
    // An owned background doesn't open the buy popup: the click queues a question for the popup
    // layer, and the buy popup stays hidden.
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"PopupGroupLayer/Init:InstallThisBackgroundPopup"}));
    EXPECT_TRUE(backgrounds.buyPopup->IsHidden());

    Message other("Close", "InstallThisBackgroundPopup");
    // Only "Ok" counts as consent; any other text, like this one, has to leave the tank screen's
    // list empty.
    other.getVariables().setString("result", "Cancle");
    backgrounds.AcceptMessage(other);
    EXPECT_TRUE(toTankScreen.empty()) << "any other answer does nothing";
    Message ok("Close", "InstallThisBackgroundPopup");
    ok.getVariables().setString("result", "Ok");
    backgrounds.AcceptMessage(ok);
    EXPECT_EQ(TankScreenNames(), (std::vector<std::string>{"SetTankBackground/Wreck", "StoreOk/up"}));
}

TEST_F(StoreFlowTest, AnOkToAnOwnedTankMovesToItInOrder)
{
    gameInfo.setLocalInt("Rank", 2);
    Bookmark& tanks = OpenStoreOn("Tank");
    player->tanks[1].bought = true;
    ClickTile(tanks, 1);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"PopupGroupLayer/Init:InstallThisTankPopup"}));
    Message ok("Close", "InstallThisTankPopup");
    ok.getVariables().setString("result", "Ok");
    tanks.AcceptMessage(ok);
    // The order is part of the check: the tank's info is saved first, and the store is closed
    // last.
    EXPECT_EQ(TankScreenNames(), (std::vector<std::string>{"SaveTankInfo/", "BlockDirtUpdate/", "ReleaseResource/",
                                                           "InitChooseButtons/", "StoreOk/up"}));
    EXPECT_EQ(player->GetCurrentTankId(), 1);
    // Loading goes through the queue, not straight to the tank screen like the five messages
    // above.
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"LoadTank/"}));
}

TEST_F(StoreFlowTest, AnOpenRequestForTankSevenScrollsItInAndShowsItsPopupFully)
{
    gameInfo.setLocalInt("Rank", 10);
    // The price list and the player's tanks are both brought to 30, the new prices being copies of
    // the last one, so that the list is long enough to scroll.
    GameInfoTestAccess::TankPrices().resize(30, GameInfoTestAccess::TankPrices().back());
    while (player->tanks.size() < 30)
        player->AddTankInfo();
    Bookmark& tanks = OpenStoreOn("Tank");
    ASSERT_EQ(tanks.list->GetTargetIndex(), 10) << "the last page";

    Message open("StoreLayer", "Open");
    open.getVariables().setString("bookmark", "Tank");
    open.getVariables().setString("popup", "StoreBuyTankPopup");
    open.getVariables().setInt("tankIndex", 7);
    store->AcceptMessage(open);
    // The list had opened at 10, past tank 7, so the request has to scroll it back, here to 3.
    EXPECT_EQ(tanks.list->GetTargetIndex(), 3);
    EXPECT_EQ(tanks.selectedIndex, 7);
    EXPECT_EQ(tanks.buyPopup->itemIndex, 7);
    // No Update has run since the message, so a popup opened by request is fully shown at once
    // instead of moving in.
    EXPECT_EQ(tanks.buyPopup->state, Bookmark::BuyPopup::kShown);
}

TEST_F(StoreFlowTest, AnOpenRequestOutsideTheListIsLoggedAndIgnored)
{
    Bookmark& tanks = OpenStoreOn("Tank");
    LogCapture log;
    // One index below the list and one beyond its end; both must leave the popup hidden.
    for (int index : {-1, 99}) {
        Message open("StoreLayer", "Open");
        open.getVariables().setString("bookmark", "Tank");
        open.getVariables().setString("popup", "StoreBuyTankPopup");
        open.getVariables().setInt("tankIndex", index);
        store->AcceptMessage(open);
        EXPECT_TRUE(tanks.buyPopup->IsHidden()) << index;
    }
    EXPECT_NE(log.Text().find("\"tankIndex\" 99 is outside"), std::string::npos) << log.Text();
}

TEST_F(StoreFlowTest, DeactivatingTheFishBookmarkHidesItsPopupAndCalmsTheFish)
{
    Bookmark& fish = OpenStoreOn("Fish");
    auto spy = std::make_shared<SpyFish>();
    // The spy takes the fish's place before the click, so it goes through the opening like the
    // real one. Its calls are cleared afterwards, leaving only those made by the hiding.
    fish.contents[0]->fish = spy;
    ClickTile(fish, 0);
    fish.buyPopup->Update(0.5f);
    spy->calls.clear();

    // Choosing another bookmark is what makes this one inactive. Its popup must be hidden straight
    // away, with no Update to play the hiding.
    store->AcceptMessage(Message("bookmarkPlant", "up"));
    EXPECT_FALSE(fish.active);
    EXPECT_TRUE(fish.buyPopup->IsHidden());
    EXPECT_EQ(fish.contents[0]->pictureOffset.z, 0.0f) << "the fish is back in its tile";
    EXPECT_NE(std::find(spy->calls.begin(), spy->calls.end(), "SetFinsWaitPose"), spy->calls.end()) << "calmed";
    EXPECT_NE(std::find(spy->calls.begin(), spy->calls.end(), "FaceNormal"), spy->calls.end());
    // 0.2 fog and 0.9 size are the values of a fish at rest in its tile.
    EXPECT_FLOAT_EQ(fish.contents[0]->fogAlpha->GetValue(), 0.2f);
    EXPECT_FLOAT_EQ(fish.contents[0]->fishSize->GetValue(), 0.9f);
}

// Records the popup's drawing.
class BuyPopupDrawingTest : public BuyPopupTest {
protected:
    void SetUp() override
    {
        BuyPopupTest::SetUp();
        // The device is swapped after the base SetUp and put back before the base TearDown, so
        // both run with the device they expect and the global never points at a destroyed
        // recorder.
        previous = Render::device;
        Render::device = &device;
    }
    void TearDown() override
    {
        Render::device = previous;
        BuyPopupTest::TearDown();
    }
    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = nullptr;
};

TEST_F(BuyPopupDrawingTest, AtTheStartThePanelIsATransparentSquareOfAFifthOfItsWidthOnTheTile)
{
    Bookmark& fish = OpenStoreOn("Fish");
    ClickTile(fish, 0);
    Bookmark::BuyPopup& popup = *fish.buyPopup;
    // No Update has run since the click, so the opening is at its very first step.
    ASSERT_EQ(popup.eased, 0.0f);
    const FPoint tile = fish.contents[0]->button->GetPosition();
    device.ClearCalls();
    popup.Draw();
    ASSERT_GE(device.calls.size(), 4u);
    EXPECT_EQ(device.calls[0].rfind("SetCurrentColor", 0), 0u);
    EXPECT_NE(device.calls[0].find("0x00"), std::string::npos) << "transparent: " << device.calls[0];
    const auto translate = std::find(device.calls.begin(), device.calls.end(),
                                     "Translate([" + std::to_string(int(tile.x)) + " " + std::to_string(int(tile.y)) +
                                         " 0])");
    // Asserted rather than expected, because the next check reads the call that follows this one.
    ASSERT_NE(translate, device.calls.end()) << "centred on the tile";
    // The 100 x 50 board: 0.22 of its width across and as tall as that.
    EXPECT_EQ(*(translate + 1), "Scale(0.22, 0.44, 0.22)");

    // At the start 0.22 * 100 and 0.44 * 50 both give 22 px, hence the square. One second carries
    // the popup past its opening, and the board is drawn at its full size.
    popup.Update(1.0f);
    device.ClearCalls();
    popup.Draw();
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "Scale(1, 1, 1)"), device.calls.end());
}

}  // namespace
