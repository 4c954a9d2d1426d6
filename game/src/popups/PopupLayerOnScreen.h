#pragma once

#include <string>

// True when the layer is on the screen's stack (through the game's screen
// hooks; false without them).
bool IsPopupLayerOnScreen(const std::string& layer);
