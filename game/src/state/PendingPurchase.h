#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"

#include <memory>

class BaseTankItem;
class SmoothChangableFloat;
class TankBackground;

// A bought background or tank on its way into the tank: the background,
// its arrival transition (0 to 1), the uniform scale it is drawn at and the
// screen path it flies along.
struct PurchaseArrival {
    std::shared_ptr<TankBackground> background;
    std::shared_ptr<SmoothChangableFloat> transition;
    float scale = 1.0f;
    SplinePath<FPoint> path;
};

// What the store hands to the tank when the player confirms a purchase; the
// tank takes it, and clears it, on "StoreBuyButtonPressed".
struct PendingPurchase {
    std::shared_ptr<BaseTankItem> decoration;
    std::shared_ptr<float> decorationSize;  // the bought decoration's size multiplier
    std::shared_ptr<void> decorationExtra;  // kept with the decoration, only cleared
    PurchaseArrival background;
    PurchaseArrival tank;
    int newTankNumber = -1;  // the number of a bought tank

    void ClearDecoration()
    {
        decoration.reset();
        decorationSize.reset();
        decorationExtra.reset();
    }
};
