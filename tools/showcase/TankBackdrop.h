#pragma once

// What the showcase's tank pages stand their fish in: water that darkens
// towards the back and the floor up to where the tank view sees its far
// edge, drawn flat over the whole logical screen.
void DrawTankBackdrop();
