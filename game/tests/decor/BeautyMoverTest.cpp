// The movable decoration: drags, purchases, the fly-back, the sale and its panel's anchor.
#include "MoverFixture.h"

#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

namespace {

IPoint MoverShifted(const IPoint& p, int dx, int dy)
{
    return IPoint(p.x + dx, p.y + dy);
}

// The states run from kPressed through kDragging to kNormal, and draggedDecorationId follows them:
// it stays -1 while the press is undecided, holds the unique id during the drag and is -1 again
// after the release.
TEST_F(MoverTest, ADragBeginsOnlyBeyondTheMoveOffset)
{
    auto shell = Make();
    const IPoint press = Middle(*shell);
    ASSERT_TRUE(shell->ContainsPoint(press));
    ASSERT_TRUE(shell->MouseDown(press));
    EXPECT_EQ(shell->GetMode(), BeautyMover::kPressed);
    shell->MouseMove(MoverShifted(press, 18, 24));  // exactly 30 pixels
    EXPECT_EQ(shell->GetMode(), BeautyMover::kPressed);
    EXPECT_EQ(draggedDecorationId, -1);
    // One pixel more gives 18² + 25² = 949, a distance of about 30.8. The limit itself does not
    // start a drag, a distance above it does.
    shell->MouseMove(MoverShifted(press, 18, 25));
    EXPECT_EQ(shell->GetMode(), BeautyMover::kDragging);
    EXPECT_EQ(draggedDecorationId, shell->GetUniqueId());
    // A release without a move past the offset puts it back to rest.
    auto other = Make(math::Vector3(300.0f, 0.0f, -600.0f));
    shell->MouseUp(press);
    EXPECT_EQ(shell->GetMode(), BeautyMover::kNormal);
    EXPECT_EQ(draggedDecorationId, -1);
    other->MouseDown(Middle(*other));
    other->MouseUp(Middle(*other));
    EXPECT_EQ(other->GetMode(), BeautyMover::kNormal);
}

// draggedDecorationId is shared by all movers, so while it names one decoration a press on another
// must return false and leave that one at rest.
TEST_F(MoverTest, ASecondDecorationIsNotTakenDuringADrag)
{
    auto dragged = Make();
    auto second = Make(math::Vector3(250.0f, 0.0f, -600.0f));
    // With "Design" among the active widget states the press goes straight to kDragging. The move
    // past the offset that the first test needs is not made here.
    TankScreenState::activeWidgetStates.insert("Design");
    ASSERT_TRUE(dragged->MouseDown(Middle(*dragged)));
    EXPECT_EQ(dragged->GetMode(), BeautyMover::kDragging);
    // A third decoration placed from a record meanwhile leaves the drag alone.
    auto placed = Make(math::Vector3(700.0f, 0.0f, -600.0f));
    EXPECT_EQ(draggedDecorationId, dragged->GetUniqueId());
    EXPECT_FALSE(second->MouseDown(Middle(*second)));
    EXPECT_EQ(second->GetMode(), BeautyMover::kNormal);
}

// Putting a decoration down makes its panel the current one and posts RemoveDecorationPanel, which
// the other decorations answer by hiding theirs.
TEST_F(MoverTest, ADraggedDecorationFollowsTheCursorAndShowsItsPanelWhenPutDown)
{
    auto shell = Make();
    const IPoint press = Middle(*shell);
    Drag(*shell, 100, 0);
    EXPECT_EQ(shell->GetMode(), BeautyMover::kNormal);
    // The tolerance of two pixels covers the way from the screen into tank coordinates and back,
    // which need not return whole pixels.
    EXPECT_NEAR(float(Middle(*shell).x), float(press.x + 100), 2.0f);
    EXPECT_EQ(shell->GetPanel()->GetState(), Panel::kAppearing);
    EXPECT_EQ(currentDecorationPanel, shell->GetPanel().get());
    bool othersHide = false;
    for (const Message& message : Posted())
        othersHide |= message.is("RemoveDecorationPanel");
    EXPECT_TRUE(othersHide);
    // Another decoration's panel showing hides this one; its own does not.
    Message own("RemoveDecorationPanel");
    // exceptionUniqueId names the decoration whose panel stays. The message reaches the sender as
    // well, so without this exception a panel would hide itself as soon as it showed.
    own.getVariables().setInt("exceptionUniqueId", shell->GetUniqueId());
    shell->AcceptMessage(own);
    EXPECT_EQ(shell->GetPanel()->GetState(), Panel::kAppearing);
    Message other("RemoveDecorationPanel");
    other.getVariables().setInt("exceptionUniqueId", shell->GetUniqueId() + 1);
    shell->AcceptMessage(other);
    EXPECT_EQ(shell->GetPanel()->GetState(), Panel::kGoingBack);
}

// The purchase is settled at the release, wherever the cursor is. The position is put right
// afterwards by a flight back to the floor, which must not charge a second time.
TEST_F(MoverTest, ANewDecorationDroppedOffTheFloorIsPaidThenFliesBack)
{
    gameInfo.setLocalInt("Money", 1000);
    auto achievement = Track(24);
    auto shell = Make(math::Vector3(), true);
    // A new decoration hangs on the cursor from the start, without any press on it.
    EXPECT_EQ(shell->GetMode(), BeautyMover::kDragging);
    EXPECT_TRUE(shell->IsNew());
    const IPoint offFloor(512, 760);
    shell->MouseMove(offFloor);
    shell->MouseUp(offFloor);
    EXPECT_EQ(shell->GetMode(), BeautyMover::kNormal);
    EXPECT_EQ(gameInfo.getLocalInt("Money", 0), 900);
    // The achievement counts the coins spent, here the price of 100 that took the money from 1000
    // to 900.
    EXPECT_EQ(achievement->GetProgress(), 100);
    // FindSent answers nullptr for a message that was not sent, so the assertion has to stand
    // before the pointer is used.
    ASSERT_NE(FindSent("AddStar"), nullptr);
    EXPECT_EQ(FindSent("AddStar")->getIntegerParam(), 40);
    EXPECT_EQ(SentCount("SaveTankInfo"), 1);
    EXPECT_EQ(SentCount("LookAtNewDecoration"), 1);
    // The release leaves the mode at kNormal. It is the next update that finds the decoration
    // outside the floor and starts the flight.
    shell->Update(0.01f);
    ASSERT_EQ(shell->GetMode(), BeautyMover::kFlyingBack);
    // These 24 steps add 0.48 s and the decoration is still on its way. The further 0.03 s ends
    // the flight, which therefore lasts about half a second.
    for (int step = 0; step < 24; ++step)
        shell->Update(0.02f);
    EXPECT_EQ(shell->GetMode(), BeautyMover::kFlyingBack);
    shell->Update(0.03f);
    EXPECT_EQ(shell->GetMode(), BeautyMover::kNormal);
    EXPECT_FALSE(TankView().IsOutsideFloorRect(shell->GetPosition()));
    EXPECT_EQ(gameInfo.getLocalInt("Money", 0), 900);
}

// Cancelling must leave no trace of a purchase: the money is unchanged, no star is sent, and the
// mover reports itself finished so that its owner can drop it.
TEST_F(MoverTest, ARightClickCancelsANewDecorationUnpaid)
{
    gameInfo.setLocalInt("Money", 1000);
    auto shell = Make(math::Vector3(), true);
    // The mover learns which button was pressed from the input system and not from MouseDown, so
    // the button state has to be set before the call.
    Core::inputSystem.OnRightButtonDown();
    EXPECT_TRUE(shell->MouseDown(IPoint(512, 300)));
    EXPECT_EQ(shell->GetMode(), BeautyMover::kRemoved);
    EXPECT_TRUE(shell->IsFinished());
    EXPECT_EQ(gameInfo.getLocalInt("Money", 0), 1000);
    EXPECT_EQ(FindSent("AddStar"), nullptr);
    // The end of the drag is announced on a cancel too, so whoever listens for it is not left
    // waiting.
    bool finished = false;
    for (const Message& message : Posted())
        finished |= message.is("DecorationDraggingFinished");
    EXPECT_TRUE(finished);
}

// A shell price replaces the coin price: 10 - 3 = 7 shells remain, the 1000 coins stay, and the
// achievement that counts coins does not move.
TEST_F(MoverTest, ADecorationPaidInShellsLeavesTheCoinAchievement)
{
    GameInfoTestAccess::Decorations().back().shellPrice = 3;
    gameInfo.setLocalInt("Money", 1000);
    gameInfo.setLocalInt("Shells", 10);
    auto achievement = Track(24);
    auto shell = Make(math::Vector3(), true);
    shell->MouseUp(IPoint(512, 200));
    EXPECT_EQ(gameInfo.getLocalInt("Shells", 0), 7);
    EXPECT_EQ(gameInfo.getLocalInt("Money", 0), 1000);
    EXPECT_EQ(achievement->GetProgress(), 0);
}

TEST_F(MoverTest, TheStarCountFallsWithTheRankDifference)
{
    // The pairs sit on both sides of the steps: up to 2 gives five stars, 3 and 4 give four, 5 to
    // 7 three, 8 and 9 two, and from 10 on one. A negative difference is treated like zero.
    const std::vector<std::pair<int, int>> cases = {{-3, 5}, {0, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3},
                                                    {7, 3},  {8, 2}, {9, 2}, {10, 1}, {25, 1}};
    for (const auto& [difference, count] : cases)
        EXPECT_EQ(StarCountForRankDifference(difference), count) << difference;
    // The difference is the player's rank less the decoration's minimum rank: 7 - 2 = 5, which the
    // table above maps to 3 stars.
    GameInfoTestAccess::Decorations().back().minRank = 2;
    gameInfo.setLocalInt("Rank", 7);
    auto shell = Make(math::Vector3(), true);
    shell->MouseUp(IPoint(512, 200));
    ASSERT_NE(FindSent("AddStar"), nullptr);
    EXPECT_EQ(const_cast<Message*>(FindSent("AddStar"))->getVariables().getInt("count"), 3);
}

// The factor shrinks the picture with height and depth but stays at 0.5 or above. With a size
// multiplier of 1 it is the whole scale, which the last line checks.
TEST_F(MoverTest, TheDepthFactorIsOneOnTheFloorAndSmallerHigherUp)
{
    auto low = Make(math::Vector3(512.0f, 1.0f, -600.0f));
    EXPECT_FLOAT_EQ(low->GetDepthFactor(), 1.0f);
    auto high = Make(math::Vector3(512.0f, 300.0f, -1500.0f));
    EXPECT_LT(high->GetDepthFactor(), 1.0f);
    EXPECT_GE(high->GetDepthFactor(), 0.5f);
    EXPECT_FLOAT_EQ(high->GetScale(), high->GetDepthFactor());
}

TEST_F(MoverTest, ThePanelAnchorStaysInsideTheLayout)
{
    // One row per edge: far left, far right, and the middle in the "Design" state, where the
    // anchor must stay higher than in "Tank".
    struct Case {
        math::Vector3 at;
        const char* state;
        float x, y;  // expected; negative: not checked
    };
    // The background is 100 pixels wide: 54 from either side.
    const Case cases[] = {{{-400.0f, 0.0f, -300.0f}, "Tank", 54.0f, 115.0f},
                          {{1500.0f, 0.0f, -300.0f}, "Tank", 970.0f, 115.0f},
                          {{512.0f, 0.0f, -300.0f}, "Design", -1.0f, 180.0f}};
    for (const Case& c : cases) {
        TankScreenState::currentWidgetState = c.state;
        auto shell = Make(c.at);
        // The anchor matters once the panel shows, and putting the decoration down after a drag is
        // what shows it.
        Drag(*shell, 0, 40);
        // An update of zero length brings the anchor up to date without moving any animation on.
        shell->Update(0.0f);
        if (c.x >= 0.0f) {
            EXPECT_FLOAT_EQ(shell->GetPanelAnchor().x, c.x) << c.at.x;
        }
        EXPECT_GE(shell->GetPanelAnchor().y, c.y) << c.state;
        EXPECT_EQ(shell->GetPanel()->GetAnchor().y, shell->GetPanelAnchor().y);
    }
}

// The bubbles depend on the drawn area, while the coins stay at 50 whatever the size is.
TEST_F(MoverTest, ASaleSendsCoinsAndOneBubblePerTwoThousandSquarePixels)
{
    // The drawn picture is 60 x 56 = 3360 square pixels at scale 1.
    const std::vector<std::pair<float, int>> cases = {{4000.5f, 2}, {1999.0f, 0}, {2001.0f, 1}};
    for (const auto& [area, bubbles] : cases) {
        // The coefficient scales both sides, so the area grows with its square. Taking the root of
        // area / 3360 makes the drawn area come out as the wanted one.
        gameInfo.setGlobalFloat("DecorationSizeCoefficient", std::sqrt(area / 3360.0f));
        // The sent messages pile up across the loop, so they are cleared before each sale or the
        // bubbles of the earlier case would be counted again.
        sent.clear();
        auto shell = Make();
        shell->AcceptMessage(Message("Remove"));
        EXPECT_EQ(SentCount("AddBubble"), bubbles) << area;
        ASSERT_NE(FindSent("AddTankCoins"), nullptr);
        EXPECT_EQ(FindSent("AddTankCoins")->getIntegerParam(), 50);
        EXPECT_EQ(shell->GetMode(), BeautyMover::kSelling);
        // A decoration being sold no longer answers hits, so it cannot be grabbed or sold again
        // while it fades.
        EXPECT_FALSE(shell->ContainsPoint(Middle(*shell)));
        // The sale takes half a second: at 0.49 s it still runs, at 0.51 s the mover is finished.
        shell->Update(0.49f);
        EXPECT_EQ(shell->GetMode(), BeautyMover::kSelling);
        shell->Update(0.02f);
        EXPECT_TRUE(shell->IsFinished());
    }
    // One sale per case, three in all. The counter is kept in the game info and outlives the
    // movers.
    EXPECT_EQ(gameInfo.getLocalInt("numOfSellItem", 0), 3);
}

// The answer to the sale question reaches all decorations, so uid_beauty decides which of them is
// sold. An answer for another id changes neither the mode nor the count.
TEST_F(MoverTest, AConfirmedSaleLowersTheThemeCount)
{
    // Two purchases set the count to 2, so the one sale below must bring it to 1.
    player->AddBuyingInfo("Shell", "sea");
    player->AddBuyingInfo("Shell", "sea");
    auto shell = Make();
    Message answer("RemoveDecoration");
    answer.getVariables().setInt("uid_beauty", shell->GetUniqueId() + 1);
    shell->AcceptMessage(answer);
    EXPECT_EQ(shell->GetMode(), BeautyMover::kNormal);
    answer.getVariables().setInt("uid_beauty", shell->GetUniqueId());
    shell->AcceptMessage(answer);
    EXPECT_EQ(shell->GetMode(), BeautyMover::kSelling);
    EXPECT_EQ(player->buyingInfo.at("Shell").count, 1);
}

// Asking works out what a sale would do without doing it. Only a later RemoveDecoration sells, so
// a declined question needs nothing undone.
TEST_F(MoverTest, DeclinedSaleQuestionsLeaveTheTankRecordAsItWas)
{
    gameInfo.setGlobalFloat("PriceToPulch", 1.0f);
    TankInfo& record = player->GetCurrentTankInfo();
    // At level 1 the total must not fall below thresholds[1] = 50, or the tank would lose that
    // level.
    record.thresholds = {0, 50, 1000, 2000};
    record.totalPulchritude = 120;
    record.level = 1;
    auto shell = Make();
    shell->AcceptMessage(Message("CheckRemoveDecoration", "net"));
    // Asking twice shows that the first question took nothing off: had it left 20 in the record,
    // the total checked next would not be 120.
    shell->AcceptMessage(Message("CheckRemoveDecoration", "net"));
    EXPECT_EQ(record.totalPulchritude, 120);
    std::vector<Message> questions = Posted();
    ASSERT_EQ(questions.size(), 2u);
    // 120 - 100 falls below the threshold of 50: the capacity would drop.
    EXPECT_TRUE(questions[0].is("InitQuestion", "QuestionSellBeauty_net"));
    EXPECT_EQ(questions[0].getVariables().getInt("uid_beauty"), shell->GetUniqueId());
    EXPECT_EQ(gameInfo.getScopedString("temp:SellPulch", ""), "-100") << "the capacity question shows the figures too";
    gameInfo.setScopedString("temp:SellPulch", "");
    // Now 500 - 100 = 400 stays above the threshold of 50, so the plain question is asked instead
    // of the one about the capacity.
    record.totalPulchritude = 500;
    shell->AcceptMessage(Message("CheckRemoveDecoration", "net"));
    questions = Posted();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].is("InitQuestion", "QuestionSellBeauty_realy"));
    EXPECT_EQ(gameInfo.getScopedString("temp:SellCoin", ""), "50");
    EXPECT_EQ(gameInfo.getScopedString("temp:SellPulch", ""), "-100");
    EXPECT_EQ(record.totalPulchritude, 500);
}

// An alpha of -1 means that no tip is shown, while 0 means a tip that is just starting to fade in.
TEST_F(MoverTest, TheCancelTipShowsForTheFirstThreePurchasesOnly)
{
    Core::resourceManager.SetText("CancelToBuy", new TText("Right click: cancel", ""));
    for (int purchase = 1; purchase <= 4; ++purchase) {
        auto shell = Make(math::Vector3(), true);
        EXPECT_FLOAT_EQ(shell->GetCancelTipAlpha(), purchase <= 3 ? 0.0f : -1.0f) << purchase;
        if (purchase == 1) {
            // The tip fades at 2 per second both ways: 0.25 s brings it to 0.5. After the release
            // 0.2 s takes 0.4 off, and the next 0.1 s carries it past zero, where it ends at -1.
            shell->Update(0.25f);
            EXPECT_FLOAT_EQ(shell->GetCancelTipAlpha(), 0.5f);
            shell->MouseUp(IPoint(512, 200));
            shell->Update(0.2f);
            EXPECT_NEAR(shell->GetCancelTipAlpha(), 0.1f, 1e-5f);
            shell->Update(0.1f);
            EXPECT_FLOAT_EQ(shell->GetCancelTipAlpha(), -1.0f);
        }
    }
    // The counter rises when a new decoration appears and not when it is paid: the second and
    // third are never put down here, yet they count. The fourth adds nothing.
    EXPECT_EQ(gameInfo.getLocalInt("cancelTipShown", 0), 3);
    // The resource manager outlives the test, so the text is taken out again for the tests that
    // follow.
    Core::resourceManager.SetText("CancelToBuy", nullptr);
}

TEST_F(MoverTest, AFishPointOutsideTheListIsAnsweredEmpty)
{
    auto shell = Make();
    EXPECT_EQ(shell->GetFishPointDescriptionsSize(), 2);
    const Beauty::FishPointDescription inside = shell->GetFishPointDescription(0);
    EXPECT_EQ(inside.eventName, "Feeding");
    EXPECT_NEAR(inside.GetDirection().z, 1.0f, 1e-6f);
    // The sample has two points, so 0 and 1 are valid and 2 is the first index past the end.
    // Scripts pass such indices, and they get a default description instead of a failure.
    for (int index : {-1, 2, 1000}) {
        const Beauty::FishPointDescription outside = shell->GetFishPointDescription(index);
        EXPECT_TRUE(outside.eventName.empty());
        EXPECT_FLOAT_EQ(outside.GetPos().x, 0.0f);
    }
}

TEST_F(MoverTest, ThePanelsPlusEnlargesTheDecoration)
{
    auto shell = Make();
    Drag(*shell, 40, 0);
    const float before = shell->GetScale();
    // The button's name carries the unique id, which ties the message to this decoration's panel.
    // One "down" is one step of 0.05.
    shell->AcceptMessage(Message("PlusButton" + std::to_string(shell->GetUniqueId()), "down"));
    // The 0.4 s outlast the glide of the size, so the final value is compared and not one on the
    // way.
    for (int step = 0; step < 20; ++step)
        shell->Update(0.02f);
    EXPECT_FLOAT_EQ(shell->GetSizeMultiplier(), 1.05f);
    EXPECT_NEAR(shell->GetScale(), before * 1.05f, 1e-5f);
}

}  // namespace

namespace {

// Entering the tank starts a drag without a press, so draggedDecorationId must be set here as it
// is for a drag begun with the mouse.
TEST_F(MoverTest, FromTheInventoryIntoTheTankItHangsOnTheCursor)
{
    auto shell = Make();
    shell->AcceptMessage(Message("ChangeMode", "2D"));
    EXPECT_TRUE(shell->IsFlat());
    Message enter("ChangeMode", "3D");
    // The message hands over the size shown in the inventory and the point where the cursor holds
    // the picture. The growth begins at that size.
    enter.getVariables().setFloat("currentSizeMultiplier", 0.5f);
    enter.getVariables().setFPoint("fixingPoint", FPoint(30.0f, 10.0f));
    shell->AcceptMessage(enter);
    EXPECT_FALSE(shell->IsFlat());
    EXPECT_EQ(shell->GetMode(), BeautyMover::kDragging);
    EXPECT_EQ(draggedDecorationId, shell->GetUniqueId());
    // It grows from the inventory's size to its tank size in a quarter of a second.
    shell->Update(0.01f);
    const float start = shell->GetScale();
    EXPECT_LT(start, 0.9f);
    for (int step = 0; step < 10; ++step)
        shell->Update(0.05f);
    EXPECT_FLOAT_EQ(shell->GetScale(), 1.0f);
}

TEST_F(MoverTest, TheDeveloperFrameIsDottedOnlyWithTheFramesShownInDeveloperMode)
{
    auto mover = Make();
    // The width is rounded down to an even number because the frame is laid out from half the
    // width to either side. A width of 61 is drawn as 60.
    const int width = int(mover->GetWidth() / 2.0f) * 2, height = int(mover->GetHeight());
    struct Case {
        bool frames, devMode;
        std::size_t dots;
    };
    // Both ends of a side are dotted, so the corners count twice: a frame of 60 x 56 takes 2 * 61
    // + 2 * 57 = 236 dots.
    const std::size_t all = std::size_t(2 * (width + 1) + 2 * (height + 1));
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, all}}) {
        showDecorationFrames = c.frames;
        gameInfo.setGlobalBool("devMode", c.devMode);
        device.device.calls.clear();
        mover->DrawDebugFrame();
        EXPECT_EQ(device.Calls({"DrawQuad"}).size(), c.dots) << c.frames << c.devMode;
    }
    // The calls are cleared for each case, so this looks at the last one, which drew. Texturing
    // left off would spoil whatever is drawn next.
    EXPECT_EQ(device.Calls({"SetTexturing(true)"}).size(), 1u) << "texturing comes back on";
    showDecorationFrames = false;
    gameInfo.setGlobalBool("devMode", false);
}

}  // namespace
