// The hand-over of decorations between the tank and the design inventory.
#include "tank/Tank.h"

#include "core/messages/Message.h"
#include "decor/BeautyMover.h"
#include "state/GameInfo.h"
#include "state/TankScreenLink.h"
#include "tank/DesignInventory.h"

#include <algorithm>

namespace {

// Moves decorations between the tank's item list and the design inventory. The offered one is
// named by an id in gameInfo, where -1 means none. Giving it away finds it in items, clears the
// tank's references to it and passes the shared pointer on; taking one back appends it to items
// and sends "SaveTankInfo".
constexpr int kTankDesignMode = 1;

}  // namespace

void Tank::SetDesignInventory(const std::weak_ptr<DesignInventory>& inventory)
{
    designInventory = inventory;
}

// In design mode the decoration the player drags in the tank is the one the
// inventory may ask for.
void Tank::OfferDraggedDecorationToDesign()
{
    if (tankMode != kTankDesignMode || draggedDecorationId == -1)
        return;
    // An id that no decoration in the tank carries is not offered.
    const bool inTank = std::any_of(decorations.begin(), decorations.end(), [](BaseTankItem* item) {
        return item->GetUniqueId() == draggedDecorationId;
    });
    if (inTank)
        gameInfo.SetDecorationIdForDesignPanel(draggedDecorationId);
}

void Tank::GiveDecorationToDesignPanel()
{
    const std::shared_ptr<DesignInventory> inventory = designInventory.lock();
    const int id = gameInfo.GetDecorationIdForDesignPanel();
    if (!inventory || id == -1)
        return;
    const auto found = std::find_if(items.begin(), items.end(), [id](const std::shared_ptr<BaseTankItem>& item) {
        return item->GetUniqueId() == id;
    });
    if (found == items.end())
        return;
    const std::shared_ptr<BeautyMover> decoration = std::dynamic_pointer_cast<BeautyMover>(*found);
    if (!decoration)
        return;
    // The iterator is dereferenced here, so both comparisons have to come before the erase
    // invalidates it. The local decoration pointer keeps the object alive until the inventory
    // receives it.
    if (hoveredDecoration == *found)
        hoveredDecoration.reset();
    if (selectedDecoration == *found)
        selectedDecoration.reset();
    items.erase(found);
    gameInfo.SetDecorationIdForDesignPanel(-1);
    inventory->AddDecorationFromTank(decoration);
}

void Tank::ReturnDecorationToTank()
{
    const std::shared_ptr<DesignInventory> inventory = designInventory.lock();
    if (!inventory)
        return;
    const std::shared_ptr<BeautyMover> decoration = inventory->TakeDecorationForTank();
    if (!decoration)
        return;
    items.push_back(decoration);
    SendToTankScreen("SaveTankInfo", "no_turn");
}
