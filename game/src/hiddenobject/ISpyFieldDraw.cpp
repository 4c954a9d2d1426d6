// The field's scene drawing in play.
#include "hiddenobject/ISpyField.h"

#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyMissClick.h"

namespace {

// The first three fish anchors bring in the fish layers 3, 2 and 1.
constexpr int kFarthestFishLayer = 3;

}  // namespace

bool ISpyField::DrawScene()
{
    int fishLayer = kFarthestFishLayer;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (fishLayer > 0 && objects[i]->isFishAnchor)
            DrawFishLayer(fishLayer--);
        objects[i]->Draw(false);
    }
    DrawFishLayer(0);
    DrawDarkness();
    bool shellFlying = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->IsShell())
            items[i]->Draw(true);
        else if (items[i]->state != ISpyItem::ToFind && items[i]->state != ISpyItem::Gone)
            shellFlying = true;
    }
    for (const auto& missClick : missClicks)
        missClick->effects.Draw();
    return shellFlying;
}

void ISpyField::DrawShells()
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->IsShell())
            items[i]->Draw(true);
}
