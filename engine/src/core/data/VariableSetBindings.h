#pragma once

namespace Script {
class Module;
}

namespace Core {

// Script class VariableSet without its widget accessors, which the GUI layer
// adds (getWidget, setWidget).
void RegisterVariableSetBindings(Script::Module& module);

}  // namespace Core
