#pragma once

#include <string>
#include <vector>

// Makes the fish table of that file the game state's one, loading it unless
// it is loaded already (the fish pages share the game state's table).
void UseFishTable(const std::string& fishesFile);

// Fish kind numbers from a list of numbers separated by spaces.
std::vector<int> ReadFishKinds(const std::string& text);
