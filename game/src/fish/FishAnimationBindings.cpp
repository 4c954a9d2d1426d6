/*
 * Exposes the fish's tail, fins, eyes, face and whole-body animation objects to scripts. Each
 * helper registers one class with the module it is given and ties script names to C++ member
 * functions; RegisterFishAnimationBindings calls the helpers in turn. The code keeps no state of
 * its own, so everything registered ends up in that module.
 */
#include "fish/FishAnimationBindings.h"

#include "core/script/LuaBinding.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"

namespace {

using Script::Module;

void BindTail(Module& module)
{
    // The quoted names are what scripts call, while the member pointers are checked by the
    // compiler. Renaming a C++ method therefore leaves scripts working as long as its string stays
    // the same.
    module.Class<Tail>("Tail")
        .Method("Set_STATE_NORMAL_MOVE", &Tail::Set_STATE_NORMAL_MOVE)
        .Method("Set_STATE_WAIT_POSE", &Tail::Set_STATE_WAIT_POSE);
}

void BindFins(Module& module)
{
    module.Class<Fins>("Fins")
        .Method("Set_STATE_NORMAL_MOVE", &Fins::Set_STATE_NORMAL_MOVE)
        .Method("Set_STATE_NORMAL_MOVE2", &Fins::Set_STATE_NORMAL_MOVE2)
        .Method("Set_STATE_WAIT_POSE", &Fins::Set_STATE_WAIT_POSE)
        .Method("Set_STATE_PARALLEL_TO_THE_BODY", &Fins::Set_STATE_PARALLEL_TO_THE_BODY);
}

void BindEyes(Module& module)
{
    // A method bound this way needs a single signature: adding an overload in C++ would make the
    // plain member pointer ambiguous and stop this from compiling.
    module.Class<Eyes>("Eyes")
        .Method("SetPointToLookAt", &Eyes::SetPointToLookAt)
        .Method("SetNextPointToLookAt", &Eyes::SetNextPointToLookAt)
        .Method("SetTurningDirection", &Eyes::SetTurningDirection)
        .Method("SetNextTurningDirection", &Eyes::SetNextTurningDirection)
        .Method("AddNextTurningDirectionToQueue", &Eyes::AddNextTurningDirectionToQueue)
        .Method("GetTurningDirectionsQueueSize", &Eyes::GetTurningDirectionsQueueSize)
        .Method("SetTurningDuration", &Eyes::SetTurningDuration)
        .Method("Add_STATE_EYES_TURNING", &Eyes::Add_STATE_EYES_TURNING)
        .Method("Add_STATE_LOOKING_AT_THE_POINT", &Eyes::Add_STATE_LOOKING_AT_THE_POINT)
        .Method("Set_STATE_EYES_TURNING", &Eyes::Set_STATE_EYES_TURNING)
        .Method("Set_STATE_LOOKING_AT_THE_POINT", &Eyes::Set_STATE_LOOKING_AT_THE_POINT)
        .Method("Add_STATE_LOOKING_AT_THE_CURSOR", &Eyes::Add_STATE_LOOKING_AT_THE_CURSOR)
        .Method("Set_STATE_LOOKING_AT_THE_CURSOR", &Eyes::Set_STATE_LOOKING_AT_THE_CURSOR)
        .Method("GetEyesDirection", &Eyes::GetEyesDirection);
}

void BindFace(Module& module)
{
    // The face states come in pairs, an Add_ and a Set_ form for each of eleven states, so a new
    // state needs two entries. IsMimicEnded and AreEyesOpen are not bound here; a script waits on
    // them through the finish conditions FINISH_CONDITION_MIMIC_END and
    // FINISH_CONDITION_EYES_OPEND.
    module.Class<Face>("Face")
        .Method("Add_STATE_BLINK", &Face::Add_STATE_BLINK)
        .Method("Set_STATE_BLINK", &Face::Set_STATE_BLINK)
        .Method("Add_STATE_NORMAL", &Face::Add_STATE_NORMAL)
        .Method("Set_STATE_NORMAL", &Face::Set_STATE_NORMAL)
        .Method("Add_STATE_TAKE_FOOD", &Face::Add_STATE_TAKE_FOOD)
        .Method("Set_STATE_TAKE_FOOD", &Face::Set_STATE_TAKE_FOOD)
        .Method("Add_STATE_CHEW_FOOD", &Face::Add_STATE_CHEW_FOOD)
        .Method("Set_STATE_CHEW_FOOD", &Face::Set_STATE_CHEW_FOOD)
        .Method("Add_STATE_EYES_CLOSED", &Face::Add_STATE_EYES_CLOSED)
        .Method("Set_STATE_EYES_CLOSED", &Face::Set_STATE_EYES_CLOSED)
        .Method("Add_STATE_SURPRISE", &Face::Add_STATE_SURPRISE)
        .Method("Set_STATE_SURPRISE", &Face::Set_STATE_SURPRISE)
        .Method("Add_STATE_SCARE", &Face::Add_STATE_SCARE)
        .Method("Set_STATE_SCARE", &Face::Set_STATE_SCARE)
        .Method("Add_STATE_ANGER", &Face::Add_STATE_ANGER)
        .Method("Set_STATE_ANGER", &Face::Set_STATE_ANGER)
        .Method("Add_STATE_SMILE", &Face::Add_STATE_SMILE)
        .Method("Set_STATE_SMILE", &Face::Set_STATE_SMILE)
        .Method("Add_STATE_BIG_SMILE", &Face::Add_STATE_BIG_SMILE)
        .Method("Set_STATE_BIG_SMILE", &Face::Set_STATE_BIG_SMILE)
        .Method("Add_STATE_SAD", &Face::Add_STATE_SAD)
        .Method("Set_STATE_SAD", &Face::Set_STATE_SAD);
}

void BindGlobalAnimations(Module& module)
{
    // Finished is the same test that FINISH_CONDITION_GLOBAL_ANIMATION_FINISHED makes for a queued
    // action.
    module.Class<GlobalAnimations>("GlobalAnimations")
        .Method("Finished", &GlobalAnimations::Finished)
        .Method("Set_STATE_DEFAULT", &GlobalAnimations::Set_STATE_DEFAULT)
        .Method("SetState", &GlobalAnimations::SetState);
}

}  // namespace

// A new helper must also be called here, since the helpers are local to this file and nothing else
// can reach them.
void RegisterFishAnimationBindings(Module& module)
{
    BindTail(module);
    BindFins(module);
    BindEyes(module);
    BindFace(module);
    BindGlobalAnimations(module);
}
