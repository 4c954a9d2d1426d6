#pragma once

#include <memory>

class Tank;

// The tank on screen: stored by the tank screen when it builds its tank and
// empty while no tank exists. The game state reaches it through its screen
// hooks (the coins collected before a price is checked).
extern std::weak_ptr<Tank> CurrentTankReference;
