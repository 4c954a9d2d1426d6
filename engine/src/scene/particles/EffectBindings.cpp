/*
 * Binds particle effects to the script module and turns a failed load into a thrown error that
 * names the file.
 */
#include "scene/particles/EffectBindings.h"

#include "core/script/LuaBinding.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

#include <stdexcept>
#include <string>

namespace {

// Both script functions end here; the one with a single argument fixes the group to "Common".
void LoadEffectsInto(const std::string& file, const std::string& group)
{
    if (!Core::EffectLibrary::LoadEffects(file, group))
        throw std::runtime_error("loading effect '" + file + "' failed");
}

}  // namespace

void RegisterEffectBindings(Script::Module& module)
{
    module.Class<ParticleEffect>("Effect")
        .Method("Reset", &ParticleEffect::Reset)
        .Property("posX", &ParticleEffect::x)
        .Property("posY", &ParticleEffect::y);
    module.Function("LoadEffectsGroup", &LoadEffectsInto)
        .Function("LoadEffects", [](const std::string& file) { LoadEffectsInto(file, "Common"); });
}
