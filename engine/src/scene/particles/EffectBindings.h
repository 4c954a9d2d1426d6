#pragma once

namespace Script {
class Module;
}

// The class "Effect" (Reset, posX, posY) and the functions LoadEffects(file)
// and LoadEffectsGroup(file, group), which raise the script error
// "loading effect '<file>' failed" when the file cannot be loaded.
void RegisterEffectBindings(Script::Module& module);
