/*
 * Default answers for effects that take no messages and ignore explosion waves.
 */
#include "match3fx/EffectBase.h"

bool EffectBase::AcceptMessage(const Message&)
{
    return false;
}

bool EffectBase::ApplyBlast(const int&, const bool&, const FPoint&, const float&)
{
    return false;
}
