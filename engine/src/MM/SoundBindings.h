#pragma once

namespace Script {
class Module;
}

namespace MM {

// Script class SoundSystem (the sound manager).
void RegisterSoundBindings(Script::Module& module);

}  // namespace MM
