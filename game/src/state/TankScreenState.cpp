/*
 * Storage for the shared widget states, both empty at start.
 */
#include "state/TankScreenState.h"

std::string TankScreenState::currentWidgetState;
std::set<std::string> TankScreenState::activeWidgetStates;
