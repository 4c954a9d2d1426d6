/*
 * Checks how a dragged decoration passes from the tank to the design panel and back. The fixture
 * lists one castle in the player's tank data and loads the tank from it. During Update in design
 * mode the tank publishes the dragged item's id through gameInfo; one message then moves that item
 * into the inventory and another brings it back. An id of -1 means that nothing is dragged or
 * offered.
 */
#include "../fish/FishObjectFixture.h"

#include "decor/BeautyMover.h"
#include "fixtures/XmlTestDocument.h"
#include "state/PlayerInfo.h"
#include "tank/DesignInventory.h"
#include "tank/Tank.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Keeps what the tank hands over and gives it back.
class KeptDecorations : public DesignInventory {
public:
    void AddDecorationFromTank(const std::shared_ptr<BeautyMover>& decoration) override { kept = decoration; }
    // Moving out empties the slot, so a second call gives null, which is the case where nothing
    // waits.
    std::shared_ptr<BeautyMover> TakeDecorationForTank() override { return std::move(kept); }

    std::shared_ptr<BeautyMover> kept;
};

class TankDesignHandOver : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        // The decorations and the item entry must be in place before LoadTank, which builds the
        // castle from them.
        GameInfoTestAccess::DecorationsRoot() = decorations.Root();
        TankInfo::ItemInfo castle;
        castle.type = "beauty";
        castle.name = "Castle";
        castle.position = math::Vector3(120.0f, 0.0f, -600.0f);
        ActivePlayer()->GetCurrentTankInfo().AddItemInfo(castle);
        tank.LoadTank(true);
        tank.SetDesignInventory(inventory);
        draggedDecorationId = -1;
    }
    void TearDown() override
    {
        draggedDecorationId = -1;
        // The root belongs to a document held by this fixture, so the pointer is cleared before
        // that document is destroyed.
        GameInfoTestAccess::DecorationsRoot() = nullptr;
        FishObjectTest::TearDown();
    }

    XmlTestDocument decorations{"<Decorations><Castle t=\"beauty\" price=\"200\"/></Decorations>"};
    Tank tank{true};
    // The tank accepts a weak pointer, so this member is what keeps the inventory alive.
    std::shared_ptr<KeptDecorations> inventory = std::make_shared<KeptDecorations>();
};

TEST_F(TankDesignHandOver, OnlyInDesignModeTheDraggedDecorationIsOfferedAndHandedOver)
{
    ASSERT_EQ(tank.GetItems().size(), 1u);
    const std::shared_ptr<BaseTankItem> castle = tank.GetItems()[0];
    draggedDecorationId = castle->GetUniqueId();
    tank.Update(0.01f);
    EXPECT_EQ(gameInfo.GetDecorationIdForDesignPanel(), -1) << "not in design mode";
    tank.AcceptMessage(Message("designMode", "up"));
    tank.Update(0.01f);
    EXPECT_EQ(gameInfo.GetDecorationIdForDesignPanel(), castle->GetUniqueId());
    tank.AcceptMessage(Message("GiveDecorationToDesignPanel"));
    EXPECT_EQ(inventory->kept, castle);
    EXPECT_TRUE(tank.GetItems().empty());
    EXPECT_EQ(gameInfo.GetDecorationIdForDesignPanel(), -1);

    tank.AcceptMessage(Message("ReturnDecorationToTank"));
    ASSERT_EQ(tank.GetItems().size(), 1u);
    // The very same object has to return, not a copy built anew.
    EXPECT_EQ(tank.GetItems()[0], castle);
    tank.AcceptMessage(Message("ReturnDecorationToTank"));
    EXPECT_EQ(tank.GetItems().size(), 1u) << "nothing waits";
}

TEST_F(TankDesignHandOver, WithoutAnInventoryOrAnIdNothingLeavesTheTank)
{
    tank.AcceptMessage(Message("designMode", "up"));
    tank.AcceptMessage(Message("GiveDecorationToDesignPanel"));
    EXPECT_EQ(tank.GetItems().size(), 1u) << "no id named";
    // The id is set by hand here, so the lack of an inventory is the only thing left that can hold
    // the castle back.
    gameInfo.SetDecorationIdForDesignPanel(tank.GetItems()[0]->GetUniqueId());
    tank.SetDesignInventory(std::weak_ptr<DesignInventory>());
    tank.AcceptMessage(Message("GiveDecorationToDesignPanel"));
    EXPECT_EQ(tank.GetItems().size(), 1u) << "no inventory";
    gameInfo.SetDecorationIdForDesignPanel(-1);
}

}  // namespace
