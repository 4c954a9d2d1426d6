#pragma once

namespace Script {
class Module;
}

// The decorations' script classes: "FishPointDescription" (a copy
// constructor, "GetPos", "GetDirection", "GetLookTo", "GetEventName") and
// "BeautyMover" ("GetFishPointDescription", "GetFishPointDescriptionsSize",
// "GetUniqueId", "GetId", "WaitForFish", "StopWaitingForFish",
// "WaitingForFish", "InStateNormal", "IsAllocationBad"), after the
// aquarium's bindings (its base "BaseTankItem").
void RegisterDecorBindings(Script::Module& module);
