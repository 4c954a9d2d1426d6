/*
 * Places and starts one particle effect at the given point, if it can be added.
 */
#include "hiddenobject/ISpyMissClick.h"

#include "scene/particles/ParticleEffect.h"

ISpyMissClick::ISpyMissClick(const FPoint& position_) : position(position_)
{
    if (ParticleEffect* effect = effects.AddEffect("ISpyMissClick")) {
        effect->SetPos(position);
        effect->Reset();
    }
}
