#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "state/BackgroundGroupHold.h"

#include <memory>

class BeautyMover;
class TankBackground;
template <class T>
class SmoothChangable;

// A bought background or tank on its way into the tank: the background, the
// eased float whose value is the uniform scale it is drawn at and whose
// progress (0 to 1) is its place on the path and its arrival transition, the
// screen path it flies along, and the hold that keeps the background's
// pictures up until the tank shows it.
struct PurchaseArrival {
    std::shared_ptr<TankBackground> background;
    BackgroundGroupHold group;
    std::shared_ptr<SmoothChangable<float>> scale;
    SplinePath<FPoint> path;
};

// The transfer slots through which the store hands a purchase to the tank:
// the store's purchase fills them, the store flies them while it is open
// (PurchaseFlights), and the tank takes, and clears, them on
// "StoreBuyButtonPressed".
struct PendingPurchase {
    // A bought plant or decoration gliding to the cursor: the eased scale
    // it is drawn at (its value is the size multiplier the tank gives it) and
    // the eased screen point it is drawn at.
    std::shared_ptr<BeautyMover> decoration;
    std::shared_ptr<SmoothChangable<float>> decorationScale;
    std::shared_ptr<SmoothChangable<FPoint>> decorationPath;
    PurchaseArrival background;
    PurchaseArrival tank;
    int newTankNumber = -1;  // the number of a bought tank, counted from 1

    void ClearDecoration()
    {
        decoration.reset();
        decorationScale.reset();
        decorationPath.reset();
    }
};
