#pragma once

#include "state/PendingPurchase.h"

// The arrival's eased scale advances by dt; answers its progress (0 to 1),
// 1 for an arrival without one (it is over).
float AdvancePurchaseArrival(PurchaseArrival& arrival, float dt);

// The arriving background at its place on the path for its progress, scaled
// by the eased scale's value, through its multitextured transition (a bought
// background) or its plain one (a bought tank). Nothing without a background.
void DrawPurchaseArrival(const PurchaseArrival& arrival, bool multitextured);
