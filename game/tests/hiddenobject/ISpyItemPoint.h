#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "hiddenobject/ISpyItem.h"
#include "sprites/DisplayObject2D.h"

// A point on the item's picture by its own hit test: the middle of the
// points that hit, on a 4-pixel grid around its origin (a ring's hole or a
// swinging item's pivot do not hit).
inline IPoint PointOnItem(ISpyItem& item)
{
    const FPoint origin = item.display->GetWorldOrigin();
    long sumX = 0, sumY = 0, hits = 0;
    for (int y = -96; y <= 96; y += 4)
        for (int x = -96; x <= 96; x += 4) {
            const IPoint p(int(origin.x) + x, int(origin.y) + y);
            if (item.HitTest(p, true)) {
                sumX += p.x;
                sumY += p.y;
                ++hits;
            }
        }
    IPoint middle = hits ? IPoint(int(sumX / hits), int(sumY / hits)) : IPoint(int(origin.x), int(origin.y));
    if (item.HitTest(middle, true))
        return middle;
    for (int y = -96; y <= 96; y += 4)
        for (int x = -96; x <= 96; x += 4)
            if (item.HitTest(IPoint(int(origin.x) + x, int(origin.y) + y), true))
                return IPoint(int(origin.x) + x, int(origin.y) + y);
    return middle;
}
