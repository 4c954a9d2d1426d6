#pragma once

#include <functional>
#include <memory>
#include <vector>

class Fish;

// What the showcase's tank pages stand their fish in: water that darkens
// towards the back and the floor up to where the tank view sees its far
// edge, drawn flat over the whole logical screen.
void DrawTankBackdrop();

// The backdrop, then what drawItems draws in the tank view's projection
// over it (depth cleared first).
void DrawTankScene(const std::function<void()>& drawItems);

// The tank scene with the fish in it: their models, then their panels'
// first and second passes.
void DrawFishInTank(const std::vector<std::shared_ptr<Fish>>& fishes);
