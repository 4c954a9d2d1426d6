#pragma once

#include <functional>

// What the showcase's tank pages stand their fish in: water that darkens
// towards the back and the floor up to where the tank view sees its far
// edge, drawn flat over the whole logical screen.
void DrawTankBackdrop();

// The backdrop, then what drawItems draws in the tank view's projection
// over it (depth cleared first); plain colour drawing is restored after.
void DrawTankScene(const std::function<void()>& drawItems);

// A model's mesh leaves texture stage 0 taking the texture factor; plain
// colour drawing after it takes the colour it is given again once this has run.
void RestorePlainColourDrawing();
