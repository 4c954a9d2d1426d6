/*
 * Exposes the fish to the scripts by tying method names to C++ member functions on one script
 * class. The names are plain strings that scripts look up at run time, so renaming one here breaks
 * scripts without a compile error. Two helpers fill the same class builder: one with the action
 * queue, dialogue and behaviour calls, the other with the body parts, flags and schooling. Most
 * entries bind a member function directly; lambdas stand in where the call has to be adapted
 * first.
 */
#include "fish/FishBindings.h"

#include "core/messages/Message.h"
#include "core/script/LuaBinding.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/Fish.h"
#include "fish/FishPanelsManager.h"
#include "fish/FishPath.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"
#include "aquarium/Velocity.h"

using math::Vector3;

namespace {

// Binds what scripts use to steer a fish. A script typically picks a behaviour with SetBehaviour,
// whose bool result tells it whether the change was accepted, and then fills the queue with the
// AddActionToQueue calls. SetBehaviour empties the queue, so actions added before it are lost.
void RegisterQueue(Script::ClassBuilder<Fish>& fish)
{
    // Method returns the builder, which lets the calls chain. IsFishSeenInPoint is called on the
    // class and needs no fish, so its lambda takes one and ignores it. GetNextActionVariableSet
    // hands out the address of the fish's own set, so that a script's changes land in the set the
    // fish will use.
    fish.Method("AddActionToQueue", &Fish::AddActionToQueue)
        .Method("AddActionToQueueWithVar", &Fish::AddActionToQueueWithVar)
        .Method("IsLookAtDecoration", &Fish::IsLookAtDecoration)
        .Method("IsLookAtDecorationId", &Fish::IsLookAtDecorationId)
        .Method("IsFishSeen", &Fish::IsFishSeen)
        .Method("IsFishSeenInPoint", [](Fish&, const Vector3& point) { return Fish::IsFishSeenInPoint(point); })
        .Method("GetHunger", &Fish::GetHunger)
        .Method("GetTimeFromEating", &Fish::GetTimeFromEating)
        .Method("IsLastBuy", &Fish::IsLastBuy)
        .Method("GetCountClick", &Fish::GetCountClick)
        .Method("AddActionToQueue_WaitDialog", &Fish::AddActionToQueue_WaitDialog)
        .Method("WaitDialog", &Fish::WaitDialog)
        .Method("GetNextActionVariableSet", [](Fish& f) { return &f.GetNextActionVariableSet(); })
        .Method("ClearAllActions", &Fish::ClearAllActions)
        .Method("AddActionToQueue_WaitOtherPerson", &Fish::AddActionToQueue_WaitOtherPerson)
        .Method("AddActionToQueue_GoToNextDialogScene", &Fish::AddActionToQueue_GoToNextDialogScene)
        .Method("AddEndMessageToLastAction", &Fish::AddEndMessageToLastAction)
        // Through the tank item, so a subclass's handling is what runs.
        .Method("AcceptMessage", [](Fish& f, const Message& m) { static_cast<BaseTankItem&>(f).AcceptMessage(m); })
        .Method("InDialog", &Fish::InDialog)
        .Method("SetPosition", &Fish::SetPosition)
        .Method("MoveTo", &Fish::MoveTo)
        .Method("AddActionToQueue_AddMovePoint", &Fish::AddActionToQueue_AddMovePoint)
        .Method("AddActionToQueue_ShowGlobalAnim", &Fish::AddActionToQueue_ShowGlobalAnim)
        .Method("AddActionToQueue_AddTalkText", &Fish::AddActionToQueue_AddTalkText)
        .Method("AddActionToQueue_AddTalkTimeText", &Fish::AddActionToQueue_AddTalkTimeText)
        .Method("AddActionToQueue_AddMimic", &Fish::AddActionToQueue_AddMimic)
        .Method("AddActionToQueue_SetMimic", &Fish::AddActionToQueue_SetMimic)
        .Method("AddActionToQueue_GlobalAnimation", &Fish::AddActionToQueue_GlobalAnimation)
        .Method("AddActionToQueue_TurningOnVector", &Fish::AddActionToQueue_TurningOnVector)
        .Method("AddActionToQueue_TurningToVector", &Fish::AddActionToQueue_TurningToVector)
        .Method("AddActionToQueue_TurningToPlayer", &Fish::AddActionToQueue_TurningToPlayer)
        .Method("AddActionToQueue_TurningToHorizontal", &Fish::AddActionToQueue_TurningToHorizontal)
        .Method("AddActionToQueue_EyesTurning", &Fish::AddActionToQueue_EyesTurning)
        .Method("ReplaceFirstActionOfQueue", &Fish::ReplaceFirstActionOfQueue)
        .Method("GetCurrentActionInitFunctionName", &Fish::GetCurrentActionInitFunctionName)
        .Method("GetActionsQueueSize", &Fish::GetActionsQueueSize)
        .Method("ClearActionsQueue", &Fish::ClearActionsQueue)
        .Method("GetBehaviour", &Fish::GetBehaviour)
        .Method("SetBehaviour", &Fish::SetBehaviour)
        .Method("GetAnimationId", [](const Fish& f) { return f.GetAnimationId(); });
}

// Binds the getters for the parts of a fish and a few switches. The parts come out as raw pointers
// taken with get(): the script gains no ownership, so a pointer kept after the fish has dropped or
// replaced that part dangles. A part that was not created arrives as null.
void RegisterParts(Script::ClassBuilder<Fish>& fish)
{
    // These lambdas unwrap the smart pointers the getters return; binding the getters directly
    // would give scripts the smart pointer instead of the part.
    fish.Method("GetPath", [](Fish& f) { return f.GetPath().get(); })
        .Method("GetTail", [](Fish& f) { return f.GetTail().get(); })
        .Method("GetFins", [](Fish& f) { return f.GetFins().get(); })
        .Method("GetEyes", [](Fish& f) { return f.GetEyes().get(); })
        .Method("GetFace", [](Fish& f) { return f.GetFace().get(); })
        .Method("GetV", [](Fish& f) { return f.GetV().get(); })
        .Method("GetGlobalAnimations", [](Fish& f) { return f.GetGlobalAnimations().get(); })
        .Method("GetFishPanelsManager", [](Fish& f) { return f.GetFishPanelsManager().get(); })
        // The picking test of the tank item, not the sprite's mouse-over.
        .Method("MouseOver", [](Fish& f, const IPoint& p) { return static_cast<BaseTankItem&>(f).ContainsPoint(p); })
        .Method("Set_FLAG_FIXING_TRAJECTORY", &Fish::Set_FLAG_FIXING_TRAJECTORY)
        .Method("Set_FLAG_EYES_TURNING", &Fish::Set_FLAG_EYES_TURNING)
        .Method("Set_FLAG_BLINKING", &Fish::Set_FLAG_BLINKING)
        .Method("Set_FLAG_RETURNING_TO_SCREEN", &Fish::Set_FLAG_RETURNING_TO_SCREEN)
        .Method("GetIndex", &Fish::GetIndex)
        .Method("IsSpeaking", &Fish::IsSpeaking)
        .Method("IsThinking", &Fish::IsThinking)
        .Method("SetGregariousSwimming", &Fish::SetGregariousSwimming)
        .Method("IsSameGregarious", &Fish::IsSameGregarious);
}

}  // namespace

void RegisterFishBindings(Script::Module& module)
{
    // One builder is passed by reference to both helpers, so their methods end up on the same
    // script class "Fish".
    Script::ClassBuilder<Fish> fish = module.Class<Fish>("Fish");
    RegisterQueue(fish);
    RegisterParts(fish);
}
