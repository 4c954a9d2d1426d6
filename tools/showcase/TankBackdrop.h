#pragma once

#include <memory>
#include <string>
#include <vector>

class Fish;

// What the showcase's tank pages stand their fish in: water that darkens
// towards the back and the floor up to where the tank view sees its far
// edge, drawn flat over the whole logical screen.
void DrawTankBackdrop();

// The backdrop, then the fish in the tank view: their models, then their
// panels' first and second passes; plain colour drawing restored after.
void DrawFishInTank(const std::vector<std::shared_ptr<Fish>>& fishes);

// A model's mesh leaves texture stage 0 taking the texture factor; plain
// colour drawing after it takes the colour it is given again once this has run.
void RestorePlainColourDrawing();

// The fish table of the file, loaded unless it is the one loaded already.
void LoadFishTable(const std::string& fishesFile);

// The kind numbers of a page attribute, separated by blanks.
std::vector<int> ReadFishKinds(const std::string& text);
