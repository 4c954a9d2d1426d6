#pragma once

namespace Script {
class Module;
}

namespace Core {

// Script classes Message and MessageManager.
void RegisterMessageBindings(Script::Module& module);

}  // namespace Core
