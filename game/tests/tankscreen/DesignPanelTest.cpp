/*
 * Checks a panel that shows the player's stored decorations as stacks and swaps them with the
 * tank. Tests fill the records first and then build the panel, which turns player->itemInfosBuffer
 * into stacks. A pick leaves its stack and waits as the pending element until
 * TakeDecorationForTank collects it; AddDecorationFromTank brings one in, and MouseUp stores it.
 * After a step the tests compare the stacks, the records and the messages, because a move has to
 * change them together. A bare Posted() call discards the messages of the steps before it.
 */
#include "DesignPanelFixture.h"

#include "support/LogCapture.h"

TEST_F(DesignPanelTest, RunsOfEqualNamesBecomeStacksWithCountLabels)
{
    struct Case {
        std::vector<std::string> inventory;
        std::vector<std::size_t> stacks;
        std::vector<std::string> labels;
    };
    // Stacks join neighbours, not all records of a name: Shell, Rock, Shell stays three stacks of
    // one. A label appears from two items on, so a single has an empty one.
    const std::vector<Case> cases = {
        {{"Shell", "Shell", "Shell", "Rock"}, {3, 1}, {"x3", ""}},
        {{"Shell", "Rock", "Shell"}, {1, 1, 1}, {"", "", ""}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        Inventory(c.inventory);
        auto panel = LoadedPanel();
        EXPECT_EQ(Stacks(*panel), c.stacks);
        EXPECT_EQ(Labels(*panel), c.labels);
        // An id of -1 means that the record is not tied to a decoration. Loading has to fill it
        // in, since the next test finds the picked decoration through its record's id.
        for (const auto& record : player->itemInfosBuffer)
            EXPECT_NE(record->runtimeId, -1) << "each record names its decoration";
    }
}

TEST_F(DesignPanelTest, PickingTakesTheLastOfAStackAndItsRecord)
{
    Inventory({"Shell", "Shell", "Shell", "Rock"});
    auto panel = LoadedPanel();
    Posted();
    // Index 2 is the end of the run of three Shells. The id is read before the pick because the
    // pick erases that record.
    const int lastShell = player->itemInfosBuffer[2]->runtimeId;
    const auto picked = Pick(*panel, 0);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->decoration->GetUniqueId(), lastShell);
    EXPECT_TRUE(picked->dragged);
    EXPECT_EQ(Stacks(*panel), (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(Labels(*panel)[0], "x2");
    // The record goes at the pick itself, not at the drop, so records and stacks agree while the
    // drag is still running.
    EXPECT_EQ(InventoryNames(), (std::vector<std::string>{"Shell", "Shell", "Rock"}));
    EXPECT_TRUE(WasPosted(Posted(), "DecorationDraggingStarted", "NoText"));
    EXPECT_FLOAT_EQ(panel->GetGrabOffset().x, 30.0f) << "the middle of the picture, in its own pixels";
}

TEST_F(DesignPanelTest, PickingASingleLeavesAGapThatClosesWhenTheDragEndsElsewhere)
{
    Inventory({"Shell", "Rock"});
    auto panel = LoadedPanel();
    ASSERT_NE(Pick(*panel, 1), nullptr);
    // Rock was alone, so its stack drops to 0 but stays in the list, and the gap keeps its place
    // at index 1 open.
    EXPECT_EQ(Stacks(*panel), (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(panel->GetList()->GetGapIndex(), 1);
    Posted();
    // No move comes before this release, so MouseUp alone has to close the gap and offer the
    // decoration to the tank. The element changes from dragged to pending and stays there until
    // the tank collects it.
    panel->MouseUp(Mouse(300, 600));
    EXPECT_EQ(Stacks(*panel), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(WasPosted(Posted(), "ReturnDecorationToTank"));
    EXPECT_NE(panel->GetPendingElement(), nullptr);
    EXPECT_EQ(panel->GetDraggedElement(), nullptr);
}

TEST_F(DesignPanelTest, APickDraggedOverTheTopGoesToTheTankButBelowTheScreenItStays)
{
    Inventory({"Shell", "Shell", "Rock"});
    auto panel = LoadedPanel();
    const auto picked = Pick(*panel, 0);
    ASSERT_NE(picked, nullptr);
    Posted();
    // Y grows upwards: -5 is under the screen's lower edge, where the drag goes on, and 400 is
    // above the panel, where the tank is offered the decoration.
    panel->MouseMove(Mouse(400, -5));
    EXPECT_EQ(panel->GetDraggedElement(), picked) << "below the screen's edge inside the panel's width";
    EXPECT_FALSE(WasPosted(Posted(), "ReturnDecorationToTank"));
    panel->MouseMove(Mouse(400, 400));
    EXPECT_EQ(panel->GetDraggedElement(), nullptr);
    EXPECT_TRUE(WasPosted(Posted(), "ReturnDecorationToTank"));
    // Zeroed after the drag, so the 1 expected below can come from TakeDecorationForTank alone.
    gameInfo.setLocalInt("numOfGetItem", 0);
    const std::shared_ptr<BeautyMover> back = panel->TakeDecorationForTank();
    ASSERT_EQ(back, picked->decoration);
    EXPECT_FALSE(back->IsFlat());
    EXPECT_EQ(back->GetMode(), BeautyMover::kDragging) << "it hangs on the cursor in the tank";
    EXPECT_EQ(gameInfo.getLocalInt("numOfGetItem", 0), 1);
    EXPECT_EQ(panel->TakeDecorationForTank(), nullptr) << "taken once";
    EXPECT_EQ(InventoryNames(), (std::vector<std::string>{"Shell", "Rock"}));
}

TEST_F(DesignPanelTest, ATankDecorationJoinsTheStackOfItsNameOrOpensAGap)
{
    Inventory({"Rock", "Shell"});
    auto panel = LoadedPanel();
    auto shell = DraggedInTank("Shell");
    panel->AddDecorationFromTank(shell);
    EXPECT_TRUE(shell->IsFlat());
    EXPECT_TRUE(panel->GetList()->IsInDragMode());
    EXPECT_EQ(panel->GetList()->GetSourceIndex(), 1) << "the stack of its name";
    Posted();
    panel->MouseMove(Mouse(400, 75));
    panel->MouseUp(Mouse(400, 75));
    EXPECT_EQ(Stacks(*panel), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(InventoryNames(), (std::vector<std::string>{"Rock", "Shell", "Shell"}));
    // A drop enters its record at the start of the run, here index 1 before the older Shell,
    // whereas a pick takes from the run's end.
    EXPECT_EQ(player->itemInfosBuffer[1]->runtimeId, shell->GetUniqueId()) << "it heads its run";
    EXPECT_TRUE(WasPosted(Posted(), "DecorationDraggingFinished"));
    EXPECT_EQ(SentCount("SaveTankInfo"), 1);
    EXPECT_EQ(draggedDecorationId, -1) << "its drag in the tank has ended";

    // The records change under a living panel, so it has to be rebuilt or it would still show the
    // old stacks. With no Shell stack left, the list has no source index and opens a gap instead.
    Inventory({"Rock"});
    panel->RebuildFromInventory();
    auto second = DraggedInTank("Shell");
    panel->AddDecorationFromTank(second);
    EXPECT_EQ(panel->GetList()->GetSourceIndex(), SmoothInsertableList::kNone);
    panel->MouseMove(Mouse(150, 75));
    EXPECT_GE(panel->GetList()->GetGapIndex(), 0) << "a gap under the cursor";
}

TEST_F(DesignPanelTest, ADropThatLowersTheCapacityAsksAndARefusalPutsTheDecorationBack)
{
    gameInfo.setGlobalFloat("PriceToPulch", 1.0f);
    TankInfo& tank = player->GetCurrentTankInfo();
    tank.thresholds = {0, 100, 200, 300};
    tank.level = 2;
    // With the tank at level 2, 350 lies above the last threshold and 250 between 200 and 300. The
    // drop costs capacity from 250 and raises the question; from 350 it passes without one.
    for (const int pulchritude : {350, 250}) {
        tank.totalPulchritude = pulchritude;
        Inventory({"Rock"});
        auto panel = LoadedPanel();
        auto shell = DraggedInTank("Shell");
        const math::Vector3 moved = shell->GetPosition();
        panel->AddDecorationFromTank(shell);
        Posted();
        panel->MouseUp(Mouse(400, 75));
        const bool asked = WasPosted(Posted(), "InitQuestion", "QuestionSellBeauty_invent");
        EXPECT_EQ(asked, pulchritude == 250) << "capacity 9 -> " << (pulchritude == 250 ? 6 : 9);
        if (!asked)
            continue;
        // The record is already stored while the question is open, so a "No" has to take it out
        // again as well as return the decoration.
        EXPECT_EQ(InventoryNames(), (std::vector<std::string>{"Rock", "Shell"}));
        panel->AcceptMessage(Message("InsertSavedItem", "No"));
        EXPECT_TRUE(WasPosted(Posted(), "ReturnDecorationToTank"));
        EXPECT_EQ(InventoryNames(), (std::vector<std::string>{"Rock"}));
        EXPECT_EQ(Stacks(*panel), (std::vector<std::size_t>{1}));
        ASSERT_EQ(panel->TakeDecorationForTank(), shell);
        EXPECT_FALSE(shell->IsFlat());
        EXPECT_EQ(shell->GetMode(), BeautyMover::kNormal) << "set down, not hanging on the cursor";
        EXPECT_FLOAT_EQ(shell->GetPosition().x, 512.0f) << "where it stood before the drag, not " << moved.x;
    }
}

TEST_F(DesignPanelTest, AYesKeepsTheDecorationInTheInventory)
{
    gameInfo.setGlobalFloat("PriceToPulch", 1.0f);
    TankInfo& tank = player->GetCurrentTankInfo();
    tank.thresholds = {0, 100, 200, 300};
    tank.level = 2;
    // The total that raises the question in the test above; the pending element then waits for the
    // answer.
    tank.totalPulchritude = 250;
    Inventory({});
    auto panel = LoadedPanel();
    panel->AddDecorationFromTank(DraggedInTank("Shell"));
    panel->MouseUp(Mouse(400, 75));
    ASSERT_NE(panel->GetPendingElement(), nullptr);
    panel->AcceptMessage(Message("InsertSavedItem", "Yes"));
    EXPECT_EQ(panel->GetPendingElement(), nullptr);
    EXPECT_EQ(InventoryNames(), (std::vector<std::string>{"Shell"}));
}

TEST_F(DesignPanelTest, ClosingCountsWhatWasTakenAndWhatWasPutIn)
{
    Inventory({"Shell", "Shell", "Shell", "Rock", "Rock"});
    auto panel = LoadedPanel();
    panel->AcceptMessage(Message("designMode", "up"));
    // Three Shells and two Rocks: neither pick empties its stack, so index 1 still means Rock in
    // the second pass.
    for (int stack : {0, 1}) {
        ASSERT_NE(Pick(*panel, stack), nullptr);
        panel->MouseMove(Mouse(400, 400));
        panel->TakeDecorationForTank();
        Settle(*panel);
    }
    EXPECT_EQ(SentCount("FinishTutorial"), 1) << "the first drag only";
    Message free("AddFreeItem");
    free.getVariables().setString("item_name", "Wide");
    free.getVariables().setString("item_type", "beauty");
    panel->AcceptMessage(free);
    sent.clear();
    panel->AcceptMessage(Message("closeDesignMode", "up"));
    // TakeDecorationForTank also raises numOfGetItem, as the single take above shows, so closing
    // has to store its own counts: 2 for the two picks, 1 for the free item.
    EXPECT_EQ(gameInfo.getLocalInt("numOfTakeItem", -1), 2);
    EXPECT_EQ(gameInfo.getLocalInt("numOfGetItem", -1), 1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].is("SetWidgetState", "Tank"));
    EXPECT_TRUE(sent[1].is("OnCloseDesignMode"));
}

TEST_F(DesignPanelTest, AFreeItemJoinsItsStackOrEndsTheListAndKeepsItsMirror)
{
    Inventory({"Shell", "Rock"});
    auto panel = LoadedPanel();
    const auto addFree = [&panel](const std::string& name, bool mirrored) {
        Message free("AddFreeItem");
        free.getVariables().setString("item_name", name);
        free.getVariables().setString("item_type", "beauty");
        free.getVariables().setBool("item_mirror", mirrored);
        panel->AcceptMessage(free);
    };
    addFree("Rock", false);
    EXPECT_EQ(InventoryNames(), (std::vector<std::string>{"Shell", "Rock", "Rock"}));
    EXPECT_EQ(Stacks(*panel), (std::vector<std::size_t>{1, 2}));
    addFree("Wide", true);
    EXPECT_EQ(Stacks(*panel), (std::vector<std::size_t>{1, 2, 1}));
    EXPECT_TRUE(panel->GetStackHead(2)->decoration->IsMirrored());
    EXPECT_TRUE(panel->GetStackHead(2)->decoration->IsFlat());
}

TEST_F(DesignPanelTest, ADecorationPutAwayMirroredComesBackMirroredAfterARebuild)
{
    Inventory({"Rock"});
    auto panel = LoadedPanel();
    auto shell = DraggedInTank("Shell");
    // Flipped before it enters the panel. The rebuild makes its decorations from the records, so
    // the flag survives only if the drop wrote it to the record.
    shell->ToggleMirror();
    panel->AddDecorationFromTank(shell);
    panel->MouseUp(Mouse(400, 75));
    ASSERT_TRUE(player->itemInfosBuffer.back()->mirrored);
    panel->RebuildFromInventory();
    EXPECT_TRUE(panel->GetStackHead(1)->decoration->IsMirrored());
}

TEST_F(DesignPanelTest, AMirrorMismatchWithTheStackFlipsTheDecorationOnTheDrop)
{
    // The record is set directly because Inventory takes names without a mirror flag. The stack
    // wins: the dropped Shell turns to match it, and the stored flag stays.
    player->itemInfosBuffer = {Record("Shell", true)};
    auto panel = LoadedPanel();
    auto shell = DraggedInTank("Shell");
    panel->AddDecorationFromTank(shell);
    panel->MouseUp(Mouse(400, 75));
    EXPECT_TRUE(shell->IsMirrored());
    EXPECT_TRUE(player->itemInfosBuffer.front()->mirrored);
}

TEST_F(DesignPanelTest, TheLargestInventorySeenIsAchievement21)
{
    // Tracked before the panel exists because loading already reports the size. The 3 counts
    // records, not the 2 stacks, and the pick that leaves two records must not lower it.
    auto largest = Track(DesignPanel::kAchievementLargestInventory);
    Inventory({"Shell", "Shell", "Rock"});
    auto panel = LoadedPanel();
    EXPECT_EQ(largest->GetProgress(), 3);
    Pick(*panel, 0);
    panel->MouseMove(Mouse(400, 400));
    Settle(*panel);
    EXPECT_EQ(largest->GetProgress(), 3) << "never lowered";
}

TEST_F(DesignPanelTest, BadDataIsLoggedAndSkipped)
{
    // The unknown name is left out before stacks are formed, so the Shells around it become
    // neighbours and share one stack of 2.
    Inventory({"Shell", "Ghost", "Shell"});
    {
        LogCapture log;
        auto panel = LoadedPanel();
        EXPECT_EQ(Stacks(*panel), (std::vector<std::size_t>{2}));
        EXPECT_NE(log.Text().find("no decoration \"Ghost\""), std::string::npos);
    }
    LogCapture log;
    // Without its "bottom" element the panel turns inert, and each entry point tried below has to
    // return without effect, including the closing message that otherwise sends OnCloseDesignMode.
    auto inert = LoadedPanel("<panel name=\"Design\" x=\"0\" y=\"0\"><top textureId=\"DesignTop\"/></panel>");
    EXPECT_TRUE(inert->IsInert());
    EXPECT_NE(log.Text().find("no \"bottom\" element"), std::string::npos);
    EXPECT_FALSE(inert->HitTest(Mouse(10, 10)));
    EXPECT_FALSE(inert->MouseDown(Mouse(10, 10)));
    inert->AcceptMessage(Message("closeDesignMode", "up"));
    inert->DrawContent(IPoint(0, 0), 1.0f);
    EXPECT_EQ(SentCount("OnCloseDesignMode"), 0);
}
