#pragma once

namespace Script {
class Module;
}

namespace Core {

// Script classes ControllerManager, TControllerFactory, IController and TimeMachine.
void RegisterTimeBindings(Script::Module& module);

}  // namespace Core
