#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Journey;

// The journey's walk through the extras: the main menu's Extras, each of its
// four bubbles opened and left (the fish atlas by its Back button, the more
// games by Escape), and Escape back to the menu. The extras
// screen and the credits are kept as pictures "<mode>Extras.png" and
// "<mode>Credits.png".
void VisitTheExtras(Journey& journey, const std::string& mode);

// The share of the screen's pixels (0 to 1) where the picture `over` shows
// `under` through the credits' veil (black at alpha 50 of 255): a screen
// drawn in a scene of its own shows little of the one below it.
double ShareSeenThroughTheVeil(const std::vector<std::uint32_t>& under, const std::vector<std::uint32_t>& over);

// The picture the journey kept under that name; empty when it has none.
std::vector<std::uint32_t> KeptPicture(const Journey& journey, const std::string& name);
