// Binary particle effect files (".pbi"): read into the effect library as
// new effects and by the replacing reader (which takes version 3 too).
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "scene/particles/EffectLibrary.h"

int FuzzEffectsBinary(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("effects.pbi", data, size);
    Core::EffectLibrary::LoadBinaryFile("effects.pbi", "Common");
    Core::EffectLibrary::LoadBinaryReplacing("effects.pbi", "Common");
    Core::EffectLibrary::Clear();
    return 0;
}
