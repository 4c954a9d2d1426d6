// The field's scene drawing in play.
#include "hiddenobject/ISpyField.h"

#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyMissClick.h"

bool ISpyField::DrawScene()
{
    // The fish flocks' layers between the fish anchors come with the flocks.
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->Draw(false);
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
