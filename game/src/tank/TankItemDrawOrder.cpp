/*
 * Sorts the tank's items for drawing and draws them in three passes. The comparison first settles
 * pairs of a lifted decoration and another kind of item, then goes by depth; the sort applies it
 * to neighbours only.
 */
#include "tank/TankItemDrawOrder.h"

#include "aquarium/BaseTankItem.h"

#include <utility>

namespace {

// Reads the type by reference: the sort compares often and allocates nothing.
bool IsDecoration(const BaseTankItem& item)
{
    const std::string& type = item.GetType();
    return type == "plant" || type == "beauty";
}

// A decoration placed above the floor (its height is above 1).
bool IsLifted(BaseTankItem& item)
{
    return item.GetPosition().y > 1.0f;
}

}  // namespace

bool TankItemDrawOrderLess(const std::shared_ptr<BaseTankItem>& a, const std::shared_ptr<BaseTankItem>& b)
{
    const bool aDecoration = IsDecoration(*a);
    const bool bDecoration = IsDecoration(*b);
    // A lifted plant at z -300 comes before a fish at -900 despite being nearer. Two decorations
    // skip both tests and go by depth, lifted or not.
    if (aDecoration && !bDecoration && IsLifted(*a))
        return true;
    if (bDecoration && !aDecoration && IsLifted(*b))
        return false;
    return a->GetPosition().z < b->GetPosition().z;
}

void SortTankItemsForDrawing(std::vector<std::shared_ptr<BaseTankItem>>& items)
{
    for (std::size_t i = 1; i < items.size(); ++i) {
        for (std::size_t j = i; j > 0 && TankItemDrawOrderLess(items[j], items[j - 1]); --j)
            std::swap(items[j], items[j - 1]);
    }
}

void DrawTankItemsInPasses(const std::vector<std::shared_ptr<BaseTankItem>>& items)
{
    for (const auto& item : items)
        item->Draw();
    for (const auto& item : items)
        item->DrawOverlay();
    for (const auto& item : items)
        item->DrawTopOverlay();
}
