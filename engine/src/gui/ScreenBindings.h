#pragma once

namespace Script {
class Module;
}

namespace Core {

// Script classes ScreenImpl, GUIManager, Layer and Widget, and the widget
// accessors of VariableSet (register VariableSet first).
void RegisterScreenBindings(Script::Module& module);

}  // namespace Core
