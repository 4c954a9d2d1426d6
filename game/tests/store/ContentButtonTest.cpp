/*
 * Checks how a store tile reacts to frame updates, presses and pointer moves, without opening a
 * store screen. The shared fixture builds a tile with Content, and Update runs one frame on it for
 * a named bookmark kind; a test then reads the price labels, the timers or the recorded sound
 * names. Most state changes show up after the next Update, so the order of flag change, Update and
 * check matters. The tank tests go through Bookmark::AddTankContent instead, because adding a tank
 * tile can also add a record to the player's tank list.
 */
#include "StoreFixture.h"

#include "gui/ButtonFace.h"
#include "render/anim/Animation.h"
#include "widgets/Price.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

namespace {

using ContentButtonTest = StoreTest;

const IPoint kOnStoreTile(100, 100);
const IPoint kOffStoreTile(400, 400);

TEST_F(ContentButtonTest, AFreeDecorationShowsItsFreeTextsUntilItsFlagIsSet)
{
    // The third argument makes the tile a free offer. Its label reads "Free!" from construction,
    // before any Update has run.
    const auto content = Content("Shell", 0, "FreeBanner");
    EXPECT_TRUE(content->freePending);
    EXPECT_EQ(content->price->GetShownStartText()->text, "Free!");
    Update(*content, "Beauty");
    EXPECT_EQ(content->price->GetShownStartText()->text, "Free!") << "still pending";

    // The flag's key ends in the tile's name, here "Shell". Setting it does not touch the tile at
    // once; the following Update clears freePending and brings back the coin price.
    gameInfo.setLocalBool("FreeItemIsGetShell", true);
    Update(*content, "Beauty");
    EXPECT_FALSE(content->freePending);
    EXPECT_EQ(content->price->GetShownStartText()->text, " 100");

    const auto taken = Content("Shell", 0, "FreeBanner");
    EXPECT_FALSE(taken->freePending) << "built after the flag: never free";
    EXPECT_EQ(taken->price->GetShownStartText()->text, " 100");
}

TEST_F(ContentButtonTest, AShellPriceIsShownUnlessAFreeCopyIsPending)
{
    // The fourth argument is the shell price. With no free offer, 3 shells replace the coin price
    // of 100 on the label.
    EXPECT_EQ(Content("Shell", 0, "", 3)->price->GetShownStartText()->text, " 3");
    const auto free = Content("Shell", 0, "FreeBanner", 3);
    EXPECT_EQ(free->price->GetShownStartText()->text, "Free!") << "the coin label in its free texts";
    // The pending offer hides both prices, yet the start text underneath remains the coin price "
    // 100", not " 3".
    EXPECT_EQ(free->price->GetStartText()->text, " 100");
}

TEST_F(ContentButtonTest, ALockedTilePressedTwiceWithinASecondShakesOnceAndPlaysTheLockSound)
{
    const auto content = Content("Shell", 5);
    content->button->SetState(3);
    ASSERT_TRUE(content->IsLocked());
    // lockShakeTime counts up from the press that started the shake: a press resets it to 0, a
    // frame of 0.5 s brings it to 0.5, and a further 0.6 s takes it past the one second after
    // which a new shake may start.
    Update(*content, "Beauty", 0.1f);
    EXPECT_FALSE(content->MouseDown(kOnStoreTile, "Beauty"));
    EXPECT_EQ(content->lockShakeTime, 0.0f) << "the first press shakes (the last shake had ended)";

    Update(*content, "Beauty", 0.5f);
    content->MouseDown(kOnStoreTile, "Beauty");
    EXPECT_FLOAT_EQ(content->lockShakeTime, 0.5f) << "within the second: no new shake";

    Update(*content, "Beauty", 0.6f);
    content->MouseDown(kOnStoreTile, "Beauty");
    EXPECT_EQ(content->lockShakeTime, 0.0f) << "after the shake ended: a new one";
    // The sound does not share the shake's limit: three presses give three sounds, although the
    // second one started no shake.
    EXPECT_EQ(samples, (std::vector<std::string>{"LockClickStore", "LockClickStore", "LockClickStore"}));

    content->MouseDown(kOffStoreTile, "Beauty");
    EXPECT_EQ(samples.size(), 3u) << "a press beside the tile is not its press";
}

TEST_F(ContentButtonTest, AnOwnedBackgroundPlaysButtonDownAndStartsItsTick)
{
    // Ownership has to be recorded before the tile is pressed, since the press chooses between the
    // lock sound and the ordinary button sound.
    player->SetBackgroundBought("Lagoon");
    const auto owned = Content("Lagoon", 0);
    owned->button->SetState(3);
    owned->MouseDown(kOnStoreTile, "Background");
    EXPECT_EQ(samples, std::vector<std::string>{"ButtonDown"});
    EXPECT_EQ(owned->ownedTickTime, 0.0f);
    EXPECT_EQ(owned->lockShakeTime, 1.0f) << "not locked: no shake";
}

TEST_F(ContentButtonTest, ABoughtTankPricedZeroNeverLocksAndItsPressStartsTheTick)
{
    Bookmark tanks(true, "Tank");
    tanks.AddTankContent(0, coinLayout->Root());
    ASSERT_EQ(tanks.contents.size(), 1u);
    Bookmark::ContentButton& tank = *tanks.contents[0];
    EXPECT_EQ(tank.minRank, -1);
    EXPECT_EQ(tank.name, "1");
    EXPECT_EQ(tank.button->GetName(), "TankContentButton0");
    Update(tank, "Tank");
    // Update refreshes the rank limit of a tank tile, so the -1 is checked again after a frame and
    // not just after construction.
    EXPECT_EQ(tank.minRank, -1) << "the frame's refresh keeps it";
    tank.button->SetState(3);
    // This tile was not placed at (100, 100) as those from Content are, so the subtraction moves
    // the press to (0, 0).
    tank.MouseDown(kOnStoreTile - IPoint(100, 100), "Tank");
    EXPECT_EQ(tank.ownedTickTime, 0.0f);
}

TEST_F(ContentButtonTest, ATankBeyondTheListAtItsRankAddsExactlyOneRecord)
{
    Bookmark tanks(true, "Tank");
    tanks.AddTankContent(1, coinLayout->Root());
    // The list holds one tank, so index 1 is the first one past its end. At rank 0 the tile is
    // made without a record.
    EXPECT_EQ(player->tanks.size(), 1u) << "rank 0 is below the tank's 2";
    Bookmark::ContentButton& tank = *tanks.contents[0];
    EXPECT_EQ(tank.minRank, 2);
    EXPECT_EQ(tank.price->GetStartText()->text, " 500");

    gameInfo.setLocalInt("Rank", 2);
    // Raising the rank changes nothing by itself; the next frame sees that rank 2 meets the limit
    // of 2 and appends the record. The second Update guards against one new tank per frame.
    Update(tank, "Tank");
    EXPECT_EQ(player->tanks.size(), 2u);
    Update(tank, "Tank");
    EXPECT_EQ(player->tanks.size(), 2u) << "in the list now: nothing more";
    EXPECT_FALSE(tank.IsLocked());

    tanks.AddTankContent(2, coinLayout->Root());
    EXPECT_EQ(player->tanks.size(), 2u) << "rank 2 is below the third tank's 3";
    gameInfo.setLocalInt("Rank", 3);
    // Here no Update runs: AddTankContent itself appends the record once rank 3 is reached.
    tanks.AddTankContent(2, coinLayout->Root());
    EXPECT_EQ(player->tanks.size(), 3u) << "adding the tile adds the record";
}

TEST_F(ContentButtonTest, TheBadgeFollowsTheButtonOneMoveLateAndTheCoinsFollowThePointer)
{
    // The badge textures live in state shared by all bookmarks, so the test puts null back at its
    // end to keep them from reaching later tests.
    Bookmark::Shared().collectorsActive = Core::resourceManager.GetTexture("StoreTileOver");
    Bookmark::Shared().collectorsNormal = Core::resourceManager.GetTexture("StoreTileUp");
    const auto content = Content("Shell", 0);
    EXPECT_FALSE(content->MouseMove(kOnStoreTile, "Beauty", true)) << "only fish tiles ask for excitement";
    EXPECT_TRUE(content->collectorsBadge->GetPending().empty() ||
                content->collectorsBadge->GetPending().back().texture == Bookmark::Shared().collectorsNormal)
        << "the button was not over before this move";
    // The badge is chosen from the button's state before the current move. The first move made the
    // button hovered, so this second one, at the same point, is the first to give the active
    // texture.
    EXPECT_TRUE(content->MouseMove(kOnStoreTile, "Fish", true));
    EXPECT_EQ(content->collectorsBadge->GetPending().back().texture, Bookmark::Shared().collectorsActive);
    content->price->Update(0.3f);
    EXPECT_TRUE(content->price->GetStartCoin()->playing) << "the coins start 0.25 s after the pointer came";

    EXPECT_FALSE(content->MouseMove(kOffStoreTile, "Beauty", false));
    content->price->Update(0.3f);
    EXPECT_FALSE(content->price->GetStartCoin()->playMode & 4) << "stopped: they run out";
    Bookmark::Shared().collectorsActive = Bookmark::Shared().collectorsNormal = nullptr;
}

}  // namespace
