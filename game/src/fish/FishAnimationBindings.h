#pragma once

namespace Script {
class Module;
}

// Registers the script classes of the fish animation controllers, in this
// order and without constructors (scripts reach the objects through the
// fish's getters): "Tail" (Set_STATE_NORMAL_MOVE, Set_STATE_WAIT_POSE),
// "Fins" (Set_STATE_NORMAL_MOVE, Set_STATE_NORMAL_MOVE2, Set_STATE_WAIT_POSE,
// Set_STATE_PARALLEL_TO_THE_BODY), "Eyes" (14 operations), "Face" (22
// Add_STATE_ and Set_STATE_ operations) and "GlobalAnimations" (Finished,
// Set_STATE_DEFAULT, SetState).
void RegisterFishAnimationBindings(Script::Module& module);
