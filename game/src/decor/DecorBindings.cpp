/*
 * Gives scripts access to decorations and to the points where fish can visit them. A script asks a
 * BeautyMover how many fish point descriptions it has, fetches one by index and then queries its
 * position, directions and event name. The calls that start and stop waiting change the
 * decoration; the other calls take it as const.
 */
#include "decor/DecorBindings.h"

#include "decor/BeautyMover.h"

#include "core/script/LuaBinding.h"

// The index from a script is passed on unchanged, so the range it may have is decided by
// BeautyMover.
void RegisterDecorBindings(Script::Module& module)
{
    using FishPoint = Beauty::FishPointDescription;
    // The copy constructor lets a script keep a description of its own.
    module.Class<FishPoint>("FishPointDescription")
        .Constructor<const FishPoint&>()
        .Method("GetPos", &FishPoint::GetPos)
        .Method("GetDirection", &FishPoint::GetDirection)
        .Method("GetLookTo", &FishPoint::GetLookTo)
        .Method("GetEventName", &FishPoint::GetEventName);
    // Reached through the tank's "decorations" view, whose items are tank items.
    module.Class<BeautyMover, BaseTankItem>("BeautyMover")
        .Method("GetFishPointDescription",
                [](const BeautyMover& decoration, int index) { return decoration.GetFishPointDescription(index); })
        .Method("GetFishPointDescriptionsSize",
                [](const BeautyMover& decoration) { return decoration.GetFishPointDescriptionsSize(); })
        .Method("GetUniqueId", [](const BeautyMover& decoration) { return decoration.GetUniqueId(); })
        .Method("GetId", [](const BeautyMover& decoration) { return decoration.GetId(); })
        .Method("WaitForFish", [](BeautyMover& decoration) { decoration.WaitForFish(); })
        .Method("StopWaitingForFish", [](BeautyMover& decoration) { decoration.StopWaitingForFish(); })
        .Method("WaitingForFish", [](const BeautyMover& decoration) { return decoration.WaitingForFish(); })
        .Method("InStateNormal", [](const BeautyMover& decoration) { return decoration.InStateNormal(); })
        .Method("IsAllocationBad", [](const BeautyMover& decoration) { return decoration.IsAllocationBad(); });
}
