#include "decor/DecorBindings.h"

#include "decor/Beauty.h"

#include "core/script/LuaBinding.h"

void RegisterDecorBindings(Script::Module& module)
{
    using FishPoint = Beauty::FishPointDescription;
    module.Class<FishPoint>("FishPointDescription")
        .Constructor<const FishPoint&>()
        .Method("GetPos", &FishPoint::GetPos)
        .Method("GetDirection", &FishPoint::GetDirection)
        .Method("GetLookTo", &FishPoint::GetLookTo)
        .Method("GetEventName", &FishPoint::GetEventName);
}
