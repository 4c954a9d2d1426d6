#pragma once

#include <set>
#include <string>

// The tank screen's widget states, written by the tank screen (one exists at
// a time) and read by what lies below it, such as the decorations.
struct TankScreenState {
    // The state last requested ("MainMenu", "Tank", "Design", ...).
    static std::string currentWidgetState;
    // The states active in the last frame.
    static std::set<std::string> activeWidgetStates;
};
