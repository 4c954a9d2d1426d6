/*
 * Drives a Tank with small recording items and checks draw order, removal, saving, script calls,
 * picking and message routing. An Item writes its draw passes to a shared journal and keeps the
 * publishers of the messages it gets, so a test adds items, calls Update, DrawItems or
 * AcceptMessage and compares the records. The TankTest fixture points the global render device at
 * a recording one and makes an active player, whose tank info some tests read back. Tests that
 * need scripts create the Lua runtime themselves before they call the tank, and TearDown destroys
 * it.
 */
#include "tank/Tank.h"
#include "tank/TankItemDrawOrder.h"

#include "aquarium/BaseTankItem.h"
#include "core/math/Random.h"
#include "core/data/VariableSetBindings.h"
#include "core/messages/Message.h"
#include "core/messages/MessageBindings.h"
#include "core/script/LuaBinding.h"
#include "core/script/LuaRuntime.h"
#include "gui/InputSystemImpl.h"
#include "render/RecordingRenderDevice.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "tank/TankBindings.h"
#include "tank/XpStar.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A tank item of any type at a position, that records the passes it drew
// into a shared journal and finishes when told to.
class Item : public BaseTankItem {
public:
    // The journal is borrowed and may be null, in which case drawing leaves no trace; when given,
    // it must outlive the last draw of the item.
    Item(const std::string& type, const math::Vector3& position, std::vector<std::string>* journal = nullptr,
         const std::string& name = "")
        : BaseTankItem(type, name, ""), position(position), journal(journal), name(name)
    {
    }
    void Draw() override { Note("draw"); }
    void DrawOverlay() override { Note("overlay"); }
    void DrawTopOverlay() override { Note("top"); }
    // Counts calls and ignores the time step, so a test can tell whether an item still had an
    // update in the frame that removed it.
    void Update(float) override { ++updates; }
    // Keeps the publisher in order of arrival and drops the variables, so comparisons on this list
    // check routing and order but not payloads.
    void AcceptMessage(const Message& message) override { received.push_back(message.getPublisher()); }
    bool MouseDown(const IPoint&) override { return false; }
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint&) override { return false; }
    int GetCursorState(const IPoint&) override { return 0; }
    bool IsFinished() override { return finished; }
    math::Vector3 GetPosition() override { return position; }

    math::Vector3 position;
    std::vector<std::string> received;
    // Set from outside between two updates; the tank learns of it through IsFinished.
    bool finished = false;
    int updates = 0;

private:
    // Joins pass and name into entries such as "draw:a", the form the frame test compares.
    void Note(const std::string& pass)
    {
        if (journal)
            journal->push_back(pass + ":" + name);
    }
    std::vector<std::string>* journal;
    std::string name;
};

// Height becomes y and depth becomes z, while x stays 0, so two items made here differ in place by
// nothing but the values the draw order looks at.
std::shared_ptr<Item> At(const std::string& type, float height, float depth, std::vector<std::string>* journal = nullptr,
                         const std::string& name = "")
{
    return std::make_shared<Item>(type, math::Vector3(0.0f, height, depth), journal, name);
}

TEST(TankItemDrawOrder, FarItemsFirstAndLiftedDecorationsBeforeEverythingElse)
{
    struct Case {
        const char* what;
        std::shared_ptr<Item> a, b;
        bool aFirst;
    };
    // A smaller z is farther away, so a fish at 100 goes before one at 200. A beauty or plant at
    // height 5 counts as lifted and goes before a fish even at 900 against 100, while a plant at
    // height 1 still stands on the floor and loses that comparison by depth. Between two lifted
    // ones depth decides again.
    const Case cases[] = {
        {"far fish before near fish", At("fish", 0, 100), At("fish", 0, 200), true},
        {"near fish after far fish", At("fish", 0, 200), At("fish", 0, 100), false},
        {"equal depths: neither first", At("fish", 0, 100), At("bubble", 0, 100), false},
        {"lifted decoration before a farther fish", At("beauty", 5, 900), At("fish", 0, 100), true},
        {"fish never before a lifted decoration", At("fish", 0, 100), At("plant", 5, 900), false},
        {"decoration on the floor goes by depth", At("plant", 1, 900), At("fish", 0, 100), false},
        {"two lifted decorations go by depth", At("beauty", 5, 900), At("plant", 5, 100), false},
    };
    for (const Case& c : cases) {
        std::shared_ptr<BaseTankItem> a = c.a, b = c.b;
        // False means "not before", which covers equal items as well as reversed ones; the row
        // with two depths of 100 relies on that.
        EXPECT_EQ(TankItemDrawOrderLess(a, b), c.aFirst) << c.what;
    }
}

// Checks the contents of the sorted list and not its order: whatever the comparator answers for a
// mixed set, no item may be lost or doubled.
TEST(TankItemDrawOrder, SortingAMixOfLiftedDecorationsAndFishKeepsEveryItemOnce)
{
    // A fixed seed gives the same mix on each run, so a failure can be repeated.
    Core::SeedRand(5);
    Tank::Items items;
    for (int i = 0; i < 200; ++i) {
        const char* type = i % 3 == 0 ? "beauty" : "fish";
        // The remainders leave few distinct heights and depths for 200 items, so ties and mixed
        // comparisons are frequent.
        items.push_back(At(type, float(Core::Rand() % 3), float(Core::Rand() % 50)));
    }
    Tank::Items sorted = items;
    SortTankItemsForDrawing(sorted);
    // Ordering both lists by address gives them one common order, so plain vector equality shows
    // that the same pointers are present the same number of times.
    auto byAddress = [](const auto& x, const auto& y) { return x.get() < y.get(); };
    std::sort(items.begin(), items.end(), byAddress);
    Tank::Items check = sorted;
    std::sort(check.begin(), check.end(), byAddress);
    EXPECT_EQ(check, items) << "the comparator is not a strict weak order; the sort must still only permute";
}

// Holds the global state a tank test touches. Tanks are locals of the test bodies and so die
// before the journal and the recording device, which are members here.
class TankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = Render::device;
        Render::device = &device;
        // The picked id is static and would otherwise carry over from an earlier test.
        BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
        gameInfo.AddNewPlayer("TankTester");
        gameInfo.setActivePlayer("TankTester");
    }
    // The global device must stop pointing at the member before the fixture goes. This also undoes
    // the tests that put a local PickDevice there, since the saved pointer dates from before the
    // test body.
    void TearDown() override
    {
        Render::device = previous;
        Core::DestroyLuaRuntime();
    }
    // Looks the player's tank up anew on each call, so it shows changes made by an update in
    // between.
    int FishCount() { return gameInfo.GetActivePlayerInfo()->GetCurrentTankInfo().fishCount; }

    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = nullptr;
    std::vector<std::string> journal;
};

// Four fish share depth 300 and must keep the order a, b, c, d, while the bubble at 100 is added
// last and still drawn first. Repeating this for 100 frames would show a sort that shuffles ties
// from one frame to the next.
TEST_F(TankTest, EqualDepthsKeepTheirListOrderOverManyFrames)
{
    Tank tank;
    for (const char* name : {"a", "b", "c", "d"})
        tank.AddItem(At("fish", 0, 300, &journal, name));
    tank.AddItem(At("bubble", 0, 100, &journal, "far"));
    for (int frame = 0; frame < 100; ++frame) {
        // Emptied per frame so that the positions checked below count from the start of the
        // current frame.
        journal.clear();
        tank.Update(1.0f / 60.0f);
        tank.DrawItems();
        // Five items in three passes make 15 entries: 0 to 4 are models, 5 to 9 overlays and 10 to
        // 14 top overlays.
        ASSERT_EQ(journal.size(), 15u);
        const std::vector<std::string> models(journal.begin(), journal.begin() + 5);
        ASSERT_EQ(models, (std::vector<std::string>{"draw:far", "draw:a", "draw:b", "draw:c", "draw:d"}))
            << "frame " << frame;
    }
    // The journal still holds the last frame here, as it is cleared at the start of a frame and
    // not at its end.
    EXPECT_EQ(journal[5], "overlay:far") << "every model first, then every overlay";
    EXPECT_EQ(journal[10], "top:far") << "then every top overlay";
}

TEST_F(TankTest, AFinishedItemLeavesTheListAndEveryViewInTheSameUpdate)
{
    Tank tank;
    auto coin = At("tankCoin", 0, 0);
    auto food = At("foodPiece", 0, 0);
    auto plant = At("plant", 0, 0);
    auto star = At("xpStar", 0, 0);
    for (const auto& item : {coin, food, plant, star})
        tank.AddItem(item);
    // Shows first that the items reach their views, so that the empty views further down can only
    // come from the removal.
    tank.Update(0.1f);
    EXPECT_EQ(tank.GetTankCoins().size(), 1u);
    EXPECT_EQ(tank.GetFoodPieces().size(), 1u);
    EXPECT_EQ(tank.GetDecorations().size(), 1u);
    EXPECT_EQ(tank.GetXpStars().size(), 1u);

    for (const auto& item : {coin, food, plant, star})
        item->finished = true;
    tank.Update(0.1f);
    EXPECT_TRUE(tank.GetItems().empty());
    EXPECT_TRUE(tank.GetTankCoins().empty());
    EXPECT_TRUE(tank.GetFoodPieces().empty());
    EXPECT_TRUE(tank.GetDecorations().empty());
    EXPECT_TRUE(tank.GetXpStars().empty());
    EXPECT_EQ(coin->updates, 2) << "a finishing item still had its last update";
}

// The count goes from 3 to 2 in the first update; the second update proves that the same fish is
// not subtracted again.
TEST_F(TankTest, ARemovedFishLowersThePlayersFishCountOnceUnlessTheTankIsReadOnly)
{
    gameInfo.GetActivePlayerInfo()->GetCurrentTankInfo().fishCount = 3;
    Tank tank(true);
    auto fish = At("fish", 0, 0);
    tank.AddItem(fish);
    fish->finished = true;
    tank.Update(0.1f);
    tank.Update(0.1f);
    EXPECT_EQ(FishCount(), 2);

    // Uses the same active player, so a read-only tank that touched the count would bring it down
    // to 1.
    Tank backdrop;
    backdrop.SetReadOnly(true);
    auto other = At("fish", 0, 0);
    backdrop.AddItem(other);
    other->finished = true;
    backdrop.Update(0.1f);
    EXPECT_EQ(FishCount(), 2) << "a backdrop's fish are not the player's";
}

TEST_F(TankTest, FishAndDecorationsLeavingInOneUpdateAreSavedOnceAndCoinsAndStarsNever)
{
    Tank tank(true);
    // The bubble does not finish, so it stays in the tank and receives the save message that the
    // removals cause.
    auto witness = At("bubble", 0, 0);
    tank.AddItem(witness);
    std::vector<std::shared_ptr<Item>> leaving;
    // Two fish and two decorations finish together, and the expected count of 1 shows that the
    // save is made per update and not per item.
    for (const char* type : {"fish", "plant", "beauty", "fish"})
        leaving.push_back(At(type, 0, 0));
    for (const auto& item : leaving)
        tank.AddItem(item);
    for (const auto& item : leaving)
        item->finished = true;
    tank.Update(0.1f);
    EXPECT_EQ(std::count(witness->received.begin(), witness->received.end(), "SaveTankInfo"), 1);

    // Drops the save recorded above; otherwise the count of 0 for the coin and the star could not
    // hold.
    witness->received.clear();
    auto coin = At("tankCoin", 0, 0);
    auto star = At("xpStar", 0, 0);
    tank.AddItem(coin);
    tank.AddItem(star);
    coin->finished = star->finished = true;
    tank.Update(0.1f);
    EXPECT_EQ(std::count(witness->received.begin(), witness->received.end(), "SaveTankInfo"), 0);
}

// The views are Lua globals shared by all tanks, so the last tank to publish wins. Two tanks with
// different coin counts, 1 and 0, show whose views a hook sees.
TEST_F(TankTest, EachScriptCallSeesTheViewsOfTheTankThatMakesIt)
{
    Core::CreateLuaRuntime();
    Script::Module module(Core::GetMainLuaState());
    Core::RegisterVariableSetBindings(module);
    Core::RegisterMessageBindings(module);
    RegisterTankBindings(module);
    // Both hooks store the coin count they see in one global, so the last hook to run decides its
    // value.
    Core::LuaDoString("function StarFallen(m) seenCoins = tankCoins:size() end "
                      "function UpdateBehaviour(dt) seenCoins = tankCoins:size() end");
    Tank screen(true);
    screen.AddItem(At("tankCoin", 0, 0));
    screen.Update(0.1f);
    Tank other(true);
    other.Update(0.1f);  // publishes its own empty views
    lua_State* L = Core::GetMainLuaState();
    // Pops what it pushed, so the Lua stack stays balanced. A global that was not set also reads
    // as 0, so the later change to 1 is the stronger proof that a hook ran.
    auto seenCoins = [L] {
        lua_getglobal(L, "seenCoins");
        const lua_Integer n = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return n;
    };
    EXPECT_EQ(seenCoins(), 0);
    screen.AcceptMessage(Message("StarFallen"));
    EXPECT_EQ(seenCoins(), 1) << "a message's script call sees the calling tank's views";
}

TEST_F(TankTest, EveryUpdateClearsTheFlyingStarFlagBeforeTheItemsRun)
{
    // Notes the flag before setting it, which separates a flag cleared ahead of the items from one
    // cleared after them.
    class FlyingStar : public Item {
    public:
        FlyingStar() : Item("xpStar", math::Vector3()) {}
        void Update(float) override
        {
            flagBefore = XpStar::IsAnyFlying();
            if (flying)
                XpStar::SetFlying();
        }
        bool flying = true;
        // Starts as true so that the check for false fails if the item was not updated at all.
        bool flagBefore = true;
    };
    Tank tank;
    auto star = std::make_shared<FlyingStar>();
    tank.AddItem(star);
    tank.Update(0.1f);
    EXPECT_FALSE(star->flagBefore);
    // The flag set by an item has to survive the end of the update, so that it can be read between
    // frames.
    EXPECT_TRUE(XpStar::IsAnyFlying());
    star->flying = false;
    tank.Update(0.1f);
    EXPECT_FALSE(star->flagBefore) << "cleared again though a star flew last frame";
    EXPECT_FALSE(XpStar::IsAnyFlying());
}

// The counter lives in the one Lua state, so a call made for the backdrop would show up as 3.
TEST_F(TankTest, BehavioursRunOncePerUpdateAndNeverInAReadOnlyTank)
{
    Core::CreateLuaRuntime();
    Core::LuaDoString("behaviourCalls = 0 function UpdateBehaviour(dt) behaviourCalls = behaviourCalls + 1 end");
    Tank tank(true);
    tank.Update(0.1f);
    tank.Update(0.1f);
    Tank backdrop;
    backdrop.SetReadOnly(true);
    backdrop.Update(0.1f);
    lua_State* L = Core::GetMainLuaState();
    lua_getglobal(L, "behaviourCalls");
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    lua_pop(L, 1);
}

TEST_F(TankTest, WithoutScriptsEachUpdateLogsOneFailedBehaviourCallAndGoesOn)
{
    // The runtime exists but defines no UpdateBehaviour, so the call itself fails.
    Core::CreateLuaRuntime();
    LogCapture log;
    Tank tank(true);
    auto bubble = At("bubble", 0, 0);
    tank.AddItem(bubble);
    tank.Update(0.1f);
    tank.Update(0.1f);
    const std::string text = log.Text();
    const std::string line = "LUA: Error in call UpdateBehaviour";
    std::size_t count = 0;
    // Resumes one character past the last hit, which counts all occurrences and ends when find
    // returns npos.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(bubble->updates, 2);
}

// Stands in for the pick target: the last silhouette drawn over the mouse
// is what the read-back finds, white where none was drawn.
class PickItem : public Item {
public:
    PickItem(std::uint32_t* target, bool underMouse)
        : Item("fish", math::Vector3()), target(target), underMouse(underMouse)
    {
    }
    // Writes the item's own id where the device reads its pixel, as a silhouette in that colour
    // would; a later item under the mouse overwrites an earlier one.
    void DrawForPicking(const IPoint&) override
    {
        if (underMouse)
            *target = GetPickId();
    }
    // Points at the colour member of a PickDevice, which must outlive the item's last picking
    // draw.
    std::uint32_t* target;
    bool underMouse;
};

class PickDevice : public Render::RecordingRenderDevice {
public:
    // Resets the pixel as a cleared target would; without it the hit of an earlier frame would
    // still be read when nothing is drawn.
    void BeginPickTarget() override
    {
        colour = BaseTankItem::kNoPickedId;
        ++passes;
    }
    std::uint32_t ReadPickPixel(const IPoint&) override { return colour; }
    std::uint32_t colour = BaseTankItem::kNoPickedId;
    int passes = 0;
};

// The first update has an item that misses, so the cleared value is read back. After the second
// item is added, its id travels from DrawForPicking through the pixel into the static picked id.
TEST_F(TankTest, ThePickingPassFindsTheItemUnderTheMouseAndWhiteOverWater)
{
    PickDevice picks;
    Render::device = &picks;
    Tank tank;
    auto far = std::make_shared<PickItem>(&picks.colour, false);
    auto under = std::make_shared<PickItem>(&picks.colour, true);
    tank.AddItem(far);
    tank.Update(0.1f);
    EXPECT_EQ(BaseTankItem::GetPickedId(), BaseTankItem::kNoPickedId) << "water under the mouse";
    tank.AddItem(under);
    tank.Update(0.1f);
    EXPECT_EQ(BaseTankItem::GetPickedId(), under->GetPickId());
    EXPECT_TRUE(under->IsPicked());
    EXPECT_FALSE(far->IsPicked());
}

// Where something over the tank takes the pointer (the board over a
// backdrop) no pass is drawn and nothing of the tank is under the pointer;
// elsewhere the pass picks as before.
TEST_F(TankTest, WhereThePointerIsCoveredNoPickingPassIsDrawnAndNothingIsPicked)
{
    PickDevice picks;
    Render::device = &picks;
    Tank tank;
    auto under = std::make_shared<PickItem>(&picks.colour, true);
    tank.AddItem(under);
    bool covered = true;
    // Captures the flag by reference, so changing it below uncovers the pointer without setting a
    // new cover.
    tank.SetPointerCover([&](const IPoint&) { return covered; });
    tank.Update(0.1f);
    EXPECT_EQ(picks.passes, 0);
    EXPECT_EQ(BaseTankItem::GetPickedId(), BaseTankItem::kNoPickedId);
    EXPECT_FALSE(under->IsPicked());
    covered = false;
    tank.Update(0.1f);
    // Exactly one pass in total proves that the covered update began none.
    EXPECT_EQ(picks.passes, 1);
    EXPECT_TRUE(under->IsPicked());
}

// The list is compared whole, so a drop message passed on to the item would fail the test as
// surely as a missing one.
TEST_F(TankTest, MessagesPassOnToEveryItemUnlessTheTankEndsThem)
{
    Tank tank(true);
    auto item = At("bubble", 0, 0);
    tank.AddItem(item);
    tank.AcceptMessage(Message("SetTankBackground", "Lagoon"));
    tank.AcceptMessage(Message("ChangeStateDeleting"));
    tank.AcceptMessage(Message("AddBubble"));
    tank.AcceptMessage(Message("AddFood"));
    EXPECT_EQ(tank.GetBackgroundName(), "Lagoon") << "the tank acts after the items saw it";
    EXPECT_EQ(item->received, (std::vector<std::string>{"SetTankBackground", "ChangeStateDeleting"}))
        << "the drops end at the tank";
}

// The order is part of the check: the three settling messages must arrive before the save itself.
// With "no_turn" as data they are left out and the save arrives alone.
TEST_F(TankTest, SavingWithoutDataSettlesCoinsFoodAndStarsFirstAndNoTurnOnlySaves)
{
    gameInfo.TutorialSetShow("ThisIsStar");
    Tank tank(true);
    auto item = At("bubble", 0, 0);
    tank.AddItem(item);
    tank.AcceptMessage(Message("SaveTankInfo"));
    EXPECT_EQ(item->received, (std::vector<std::string>{"CheckMoney", "TurnFood", "TurnStar", "SaveTankInfo"}));
    item->received.clear();
    tank.AcceptMessage(Message("SaveTankInfo", "no_turn"));
    EXPECT_EQ(item->received, (std::vector<std::string>{"SaveTankInfo"}));
}

TEST_F(TankTest, FinishFishDialogReachesOnlyTheFishAsFinishDialog)
{
    Tank tank(true);
    auto fish = At("fish", 0, 0);
    auto bubble = At("bubble", 0, 0);
    tank.AddItem(fish);
    tank.AddItem(bubble);
    tank.AcceptMessage(Message("FinishFishDialog"));
    // The fish sees the original message first and then the one made for fish, while the bubble
    // gets the original alone.
    EXPECT_EQ(fish->received, (std::vector<std::string>{"FinishFishDialog", "FinishDialog"}));
    EXPECT_EQ(bubble->received, (std::vector<std::string>{"FinishFishDialog"}));
}

TEST_F(TankTest, LoadTankTellsTheScriptsTheFirstVisitOnceAndFlushesTheFullSave)
{
    Core::CreateLuaRuntime();
    Script::Module module(Core::GetMainLuaState());
    // The hook reads its argument with getBool and getString, which need the variable set type to
    // be bound.
    Core::RegisterVariableSetBindings(module);
    // Appends one entry per call, so the number of entries also shows how often the hook ran.
    Core::LuaDoString("opened = {} function FishOpenTank(v) opened[#opened + 1] = "
                      "tostring(v:getBool('FirstTimeInTank')) .. ' ' .. v:getString('TankState') end");
    Tank tank(true);
    tank.AcceptMessage(Message("LoadTank"));
    tank.AcceptMessage(Message("LoadTank"));
    Tank backdrop;
    backdrop.SetReadOnly(true);
    backdrop.AcceptMessage(Message("LoadTank"));
    lua_State* L = Core::GetMainLuaState();
    // Joins the entries in Lua, so that a single string can be compared in C++; a call for the
    // backdrop would add a third part.
    Core::LuaDoString("openedText = table.concat(opened, ',')");
    lua_getglobal(L, "openedText");
    // The text belongs to Lua, so it is compared while it is still on the stack.
    EXPECT_STREQ(lua_tostring(L, -1), "true mainMenu,false mainMenu") << "a read-only tank loads nothing";
    lua_pop(L, 1);
    EXPECT_FALSE(gameInfo.GetActivePlayerInfo()->GetCurrentTankInfo().firstTimeInTank);
}

}  // namespace
