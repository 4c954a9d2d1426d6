#pragma once

namespace Script {
class Module;
}

// Registers the widget kit's script interface: the functions "RandomFloat"
// (a, b) and "RandomInt" (a, b), and the class "PeriodicEvent" with its
// constructors (period) and (minimum, maximum, first delay) and the methods
// "Update" (dt, answering the number of firings) and "SetTimeLeft".
void RegisterWidgetsBindings(Script::Module& module);
