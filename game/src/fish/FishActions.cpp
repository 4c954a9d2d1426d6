/*
 * Runs the queue of actions that drives a fish's behaviour. Each action names an init function, an
 * optional finish function and a finish condition, and carries a set of parameters; the front of
 * the queue is the action in progress. The AddActionToQueue_ helpers fill nextActionParams and
 * append, CheckActionFinished tests the front, finishes it and begins the next, and
 * SelectNextBehaviour is asked for more when the queue runs dry. A few internal names are handled
 * in C++, while other names are called as Lua functions. StopAndClear halts movement and speech
 * together with the queue.
 */
#include "Fish.h"

#include "Face.h"
#include "Fins.h"
#include "FishPanelsManager.h"
#include "FishPath.h"
#include "FishScriptCalls.h"
#include "FishFood.h"
#include "GlobalAnimations.h"
#include "GregariousGroup.h"
#include "Tail.h"
#include "aquarium/Velocity.h"
#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

namespace {

constexpr const char* kAssertFile = ".\\src\\Fish";
constexpr const char* kDuration = "FINISH_CONDITION_DURATION";
// The three INTERNAL_ACTION_ names are matched by exact text in both BeginFrontAction and
// FinishFrontAction. A name that matches none of them is passed on as a Lua function name, so a
// new internal action needs a branch in both places.
constexpr const char* kFeeding = "INTERNAL_ACTION_FEEDING";
constexpr const char* kAppearance = "INTERNAL_ACTION_APPEARANCE";
constexpr const char* kGregarious = "INTERNAL_ACTION_GREGARIOUS_SWIMMING";
constexpr const char* kSchoolSpeed = "speedGregariousSwimming";

bool AnimationsOff()
{
    return gameInfo.getGlobalBool("fish:TurnOffAllAnimations", false);
}

bool IsDecorationBehaviour(const std::string& name)
{
    return name == "BEHAVIOUR_LOOKING_AT_DECORATION" || name == "BEHAVIOUR_LOOKING_AT_DECORATION_TEXT" ||
           name == "BEHAVIOUR_NEW_DECORATION_SALUTATION" || name == "BEHAVIOUR_NEW_DECORATION_SALUTATION_WITH_TEXT";
}

}  // namespace

void Fish::AddActionToQueue(const std::string& initFunction, const std::string& finishFunction,
                            const std::string& finishCondition, float duration, const std::string& conditionFunction)
{
    // The copy keeps params from aliasing nextActionParams, which the callee takes by reference
    // and resets.
    const VariableSet params = nextActionParams;
    AddActionToQueueWithVar(initFunction, finishFunction, finishCondition, duration, conditionFunction, params);
}

void Fish::AddActionToQueueWithVar(const std::string& initFunction, const std::string& finishFunction,
                                   const std::string& finishCondition, float duration,
                                   const std::string& conditionFunction, const VariableSet& params)
{
    PublishToScripts(*this);
    // The fields are filled by position, and FishAction has conditionFunction before duration, the
    // reverse of this method's parameter order.
    actions.push_back(FishAction{initFunction, finishFunction, finishCondition, conditionFunction, duration, params});
    // Cleared before BeginAction, so that an init function which queues further actions starts
    // from an empty set and does not inherit these parameters.
    nextActionParams = VariableSet();
    // A size of 1 means the queue was empty, so the action begins at once. A second action makes
    // the size 2 and waits for CheckActionFinished. While a finish function runs, its action is
    // still at the front, so anything it queues waits as well.
    if (actions.size() == 1)
        BeginAction();
}

void Fish::BeginAction()
{
    PublishToScripts(*this);
    if (actions.empty()) {
        gameInfo.AssertWithLoggingAt(false, "BeginAction called while actions queue is empty.", kAssertFile, 1060);
        return;
    }
    actionTime = 0.0f;
    // Worked on as a copy, because the init function may change the queue and a reference to its
    // front could then dangle.
    const FishAction front = actions.front();
    BeginFrontAction(front);
}

void Fish::BeginFrontAction(const FishAction& action)
{
    if (action.initFunction == kAppearance) {
        AppearanceBegin();
        return;
    }
    if (action.initFunction == kFeeding) {
        FeedingBegin();
        return;
    }
    if (action.initFunction == kGregarious) {
        VariableSet params = action.params;
        // Without a speed parameter or a group the fish joins nothing, and the action merely stays
        // in the queue until its finish condition holds.
        if (params.findName(kSchoolSpeed) && group)
            group->JoinFish(*this, params.getFloat(kSchoolSpeed));
        return;
    }
    CallLuaFunctionWithVariables(action.initFunction, action.params);
}

// Ends the front action and removes it, but does not begin the one behind it; CheckActionFinished
// and ReplaceFirstActionOfQueue do that themselves. The finish handler and the panels' message
// come before the removal, so both still see the action at the front.
void Fish::FinishAction()
{
    PublishToScripts(*this);
    if (actions.empty()) {
        gameInfo.AssertWithLoggingAt(false, "FinishAction called while actions queue is empty.", kAssertFile, 1030);
        return;
    }
    const FishAction front = actions.front();
    FinishFrontAction(front);
    panels->AcceptMessage(Message("ActionFinished"));
    // Tested again because the finish function or the panels may have emptied the queue in the
    // meantime.
    if (!actions.empty())
        actions.pop_front();
    actionTime = 0.0f;
}

// For the internal actions a finishFunction given by the caller is ignored: feeding has its own
// C++ ending, and appearance and gregarious swimming have none here.
void Fish::FinishFrontAction(const FishAction& action)
{
    if (action.initFunction == kFeeding)
        FeedingFinish();
    else if (action.initFunction != kAppearance && action.initFunction != kGregarious && !action.finishFunction.empty())
        CallLuaFunctionWithVariables(action.finishFunction, action.params);
}

// Sets surplus for timed actions only; the other conditions leave the caller's value alone. With a
// duration of 0.5 and an actionTime of 0.75 the action is over and surplus is 0.25.
bool Fish::TestFinishCondition(const FishAction& action, float& surplus) const
{
    const std::string& condition = action.finishCondition;
    if (condition == kDuration) {
        surplus = actionTime - action.duration;
        return surplus >= 0.0f;
    }
    if (condition == "FINISH_CONDITION_EMPTY_PATH")
        return path->Empty();
    if (condition == "FINISH_CONDITION_STOPPING")
        return path->Empty() || velocity->Empty();
    if (condition == "FINISH_CONDITION_TURNING")
        return path->GetTurnProgress() >= 1.0f;
    if (condition == "FINISH_CONDITION_EMPTY_BALLOON_QUEUE")
        return panels->Empty();
    // With animations turned off the face no longer advances, so waiting for it would block the
    // queue; the switch therefore counts as the end. The same holds for the eyes below.
    if (condition == "FINISH_CONDITION_MIMIC_END")
        return face->IsMimicEnded() || AnimationsOff();
    if (condition == "FINISH_CONDITION_EYES_OPEND")
        return face->AreEyesOpen() || AnimationsOff();
    if (condition == "FINISH_CONDITION_GLOBAL_ANIMATION_FINISHED")
        return globalAnimations->Finished();
    // The Lua predicate is given no parameters and runs again at every check, so it should be
    // cheap and bear repetition.
    if (condition == "FINISH_CONDITION_CUSTOM")
        return CallLuaPredicate(action.conditionFunction);
    if (condition == "FINISH_CONDITION_FEEDING_ENDED")
        return feedingState == 2;
    // An unknown condition never holds: such an action stays at the front until it is replaced or
    // cleared.
    return false;
}

// The surplus of a finished timed action carries into the next one, so a
// chain of short actions can finish within one update. Scripts that keep
// queuing actions of no duration would chain for ever: the chain stops after
// kMaxActionsPerCheck actions and goes on at the next update.
void Fish::CheckActionFinished()
{
    for (int finished = 0; !actions.empty() && finished < kMaxActionsPerCheck; ++finished) {
        // Starts negative so that an action which ended on an untimed condition has no time to
        // hand on and ends the loop below.
        float surplus = -1.0f;
        if (!TestFinishCondition(actions.front(), surplus))
            return;
        FinishAction();
        if (!actions.empty())
            BeginAction();
        else
            SelectNextBehaviour();
        if (surplus <= 0.0f)
            return;
        // Overrides the 0 that BeginAction set. With actionTime 0.5 and durations 0.2, 0.2 and
        // 1.0, the surplus is 0.3, then 0.1, and the third action is left running with 0.1 already
        // on its clock.
        actionTime = surplus;
    }
}

void Fish::ReplaceFirstActionOfQueue(const std::string& initFunction, const std::string& finishFunction,
                                     const std::string& finishCondition, float duration,
                                     const std::string& conditionFunction)
{
    PublishToScripts(*this);
    // Finishes and removes the old front; the new action then goes ahead of those still waiting,
    // which keep their order. On an empty queue this logs an assertion and the new action is still
    // begun.
    FinishAction();
    actions.push_front(
        FishAction{initFunction, finishFunction, finishCondition, conditionFunction, duration, nextActionParams});
    nextActionParams = VariableSet();
    BeginAction();
}

void Fish::ClearActionsQueue()
{
    if (actions.empty())
        return;
    // This action is left running and only those behind it are dropped, so callers cannot count on
    // an empty queue afterwards: an action added next would wait behind it.
    if (actions.front().initFunction == "Init_ACTION_SETTING_GLOBAL_ANIMATION") {
        actions.erase(std::next(actions.begin()), actions.end());
        return;
    }
    // Only the front has begun, so only it gets its finish handler. Clearing afterwards also drops
    // whatever that handler queued.
    FinishAction();
    actions.clear();
}

void Fish::StopAndClear(bool clearMouthQueueAtOnce)
{
    velocity->Clear();
    velocity->Set(0.0f);
    tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    path->Clear();
    face->Set_STATE_NORMAL(0.5f, 0.0f);
    PublishToScripts(*this);
    // Must come before ClearActionsQueue, since the finish function needs the parameters of the
    // action still at the front. All four decoration behaviours share this one function.
    if (behaviour && IsDecorationBehaviour(behaviour->name) && !actions.empty())
        CallLuaFunctionWithVariables("Finish_BEHAVIOUR_LOOKING_AT_DECORATION", actions.front().params);
    ClearActionsQueue();
    panels->ClearMouthQueue(clearMouthQueueAtOnce);
    FinishDialog();
}

void Fish::ClearAllActions()
{
    StopAndClear(false);
}

void Fish::SetPosition(const math::Vector3& position, const math::Vector3& direction)
{
    // Everything in progress is stopped and the path emptied before the fish is placed, so the new
    // position and direction are the last things written to the path.
    StopAndClear(true);
    path->SetPos(position);
    path->SetFaceDirection(direction);
}

// The school speed is not set here: it must already be in nextActionParams, or BeginFrontAction
// will not join the group.
void Fish::StartGregariousSwimmingAction(float duration)
{
    FLAG_BLINKING = false;
    ClearActionsQueue();
    AddActionToQueue(kGregarious, "", kDuration, duration, "");
}

std::string Fish::GetCurrentActionInitFunctionName() const
{
    return actions.empty() ? std::string() : actions.front().initFunction;
}

void Fish::AddEndMessageToLastAction(const Message& message)
{
    // Only the message's publisher string travels with the action. It is a separate entry at the
    // end of the queue, so it runs after everything queued before it, or at once if the queue is
    // empty.
    nextActionParams.setString("message", message.getPublisher());
    AddActionToQueue("Action_AcceptMessage", "", kDuration, 0.0f, "");
}

void Fish::AddActionToQueue_WaitDialog(const std::string& idScene, int fishNumber)
{
    nextActionParams.setString("idScene", idScene);
    nextActionParams.setInt("fishNumber", fishNumber);
    AddActionToQueue("Action_WaitDialog", "", kDuration, 0.0f, "");
}

void Fish::AddActionToQueue_WaitOtherPerson()
{
    // Serves as a long pause: it ends by itself when actionTime reaches 200, unless the queue is
    // cleared or the action replaced sooner.
    AddActionToQueue("Action_NONE", "", kDuration, 200.0f, "");
}

void Fish::AddActionToQueue_GoToNextDialogScene(const std::string& idScene)
{
    nextActionParams.setString("idScene", idScene);
    AddActionToQueue("DialogLogic", "", kDuration, 0.0f, "");
}

void Fish::AddActionToQueue_GlobalAnimation(const std::string& anim, float appearance, float disappearance)
{
    nextActionParams.setString("anim", anim);
    nextActionParams.setFloat("appearance", appearance);
    nextActionParams.setFloat("disappearance", disappearance);
    // The 0 duration plays no part here, because the finish condition asks globalAnimations and
    // not the clock.
    AddActionToQueue("Init_ACTION_SETTING_MY_GLOBAL_ANIMATION", "Finish_ACTION_SETTING_GLOBAL_ANIMATION",
                     "FINISH_CONDITION_GLOBAL_ANIMATION_FINISHED", 0.0f, "");
}

void Fish::AddActionToQueue_ShowGlobalAnim(const std::string& anim)
{
    nextActionParams.setString("anim", anim);
    AddActionToQueue("Init_ACTION_GLOBAL_ANIM", "Finish_ACTION_GLOBAL_ANIM", "FINISH_CONDITION_GLOBAL_ANIMATION_FINISHED",
                     0.0f, "");
}

// A text id missing from the text table is kept in "local:NoSuchText" and
// the fish says the text "NoSuchText" instead.
void Fish::AddTalkAction(const std::string& textId, float time, bool timeGiven)
{
    if (Core::resourceManager.HasText(textId)) {
        nextActionParams.setString("textId", textId);
        if (!timeGiven) {
            // The text may still come back null, in which case the same 4.0 is used as for a
            // missing id.
            const std::shared_ptr<TText> text = Core::resourceManager.GetText(textId);
            time = text ? TalkTextDuration(*text) : 4.0f;
        }
    } else {
        // The id is stored before the refresh, so that texts built from this variable can pick up
        // the new value.
        gameInfo.setScopedString("local:NoSuchText", textId);
        Core::resourceManager.RefreshTexts();
        nextActionParams.setString("textId", "NoSuchText");
        if (!timeGiven)
            time = 4.0f;
    }
    nextActionParams.setFloat("time", time);
    nextActionParams.setFloat("shift", animationId == "turtle" ? 2.5f : 1.0f);
    // The speaking time goes to Lua as a parameter while the action itself has duration 0, so the
    // queue does not wait here for the speech to end.
    AddActionToQueue("Init_ACTION_SPEAKING", "", kDuration, 0.0f, "");
}

void Fish::AddActionToQueue_AddTalkText(const std::string& textId)
{
    AddTalkAction(textId, 0.0f, false);
}

void Fish::AddActionToQueue_AddTalkTimeText(const std::string& textId, float time)
{
    AddTalkAction(textId, time, true);
}

void Fish::AddActionToQueue_AddMovePoint(const math::Vector3& screenPoint, const math::Vector3& dir, float speed)
{
    nextActionParams.setVector3("screenPoint", screenPoint);
    nextActionParams.setVector3("dir", dir);
    nextActionParams.setFloat("speed", speed);
    AddActionToQueue("Init_ACTION_MOVE", "", kDuration, 0.0f, "");
}

// One Lua function serves all four kinds of turn and tells them apart by type. The player and
// horizontal turns take no direction from the caller and pass a fixed (0, 0, 1).
void Fish::AddTurningAction(const math::Vector3& dir, float speed, const char* type)
{
    nextActionParams.setVector3("dir", dir);
    nextActionParams.setFloat("speed", speed);
    nextActionParams.setString("type", type);
    AddActionToQueue("Init_ACTION_TURNING", "", kDuration, 0.0f, "");
}

void Fish::AddActionToQueue_TurningToVector(const math::Vector3& dir, float speed)
{
    AddTurningAction(dir, speed, "vector");
}

void Fish::AddActionToQueue_TurningOnVector(const math::Vector3& dir, float speed)
{
    AddTurningAction(dir, speed, "onVector");
}

void Fish::AddActionToQueue_TurningToPlayer(float speed)
{
    AddTurningAction(math::Vector3(0.0f, 0.0f, 1.0f), speed, "player");
}

void Fish::AddActionToQueue_TurningToHorizontal(float speed)
{
    AddTurningAction(math::Vector3(0.0f, 0.0f, 1.0f), speed, "horizontal");
}

void Fish::AddActionToQueue_EyesTurning(const math::Vector3& dir, float speed, float pause)
{
    nextActionParams.setVector3("dir", dir);
    nextActionParams.setFloat("speed", speed);
    nextActionParams.setFloat("pause", pause);
    AddActionToQueue("Init_ACTION_EYES_TURNING", "", kDuration, 0.0f, "");
}

// Adding and setting a mimic differ only in the Lua function called; both need the same five
// parameter names, so a renamed key must change in the scripts too.
void Fish::AddMimicAction(const char* initFunction, const std::string& mimic, float speed, float pauseDuration,
                          float delay, float disappearanceDuration)
{
    nextActionParams.setString("mimic", mimic);
    nextActionParams.setFloat("speed", speed);
    nextActionParams.setFloat("pauseDuration", pauseDuration);
    nextActionParams.setFloat("delay", delay);
    nextActionParams.setFloat("disappearanceDuration", disappearanceDuration);
    AddActionToQueue(initFunction, "", kDuration, 0.0f, "");
}

void Fish::AddActionToQueue_AddMimic(const std::string& mimic, float speed, float pauseDuration, float delay,
                                     float disappearanceDuration)
{
    AddMimicAction("Init_ACTION_ADDING_MIMIC", mimic, speed, pauseDuration, delay, disappearanceDuration);
}

void Fish::AddActionToQueue_SetMimic(const std::string& mimic, float speed, float pauseDuration, float delay,
                                     float disappearanceDuration)
{
    AddMimicAction("Init_ACTION_SETTING_MIMIC", mimic, speed, pauseDuration, delay, disappearanceDuration);
}

