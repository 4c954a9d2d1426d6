/*
 * Switches a fish from one behaviour to the next and decides whether it may eat. SetBehaviour lets
 * the Lua scripts refuse a change, then ends the old behaviour, empties the path and queues and
 * starts the new one. SelectNextBehaviour asks the scripts for a successor once the action queue
 * has run dry. The fish is published to the scripts before they are called, because they work on
 * the published fish.
 */
#include "Fish.h"

#include "FishPanelsManager.h"
#include "FishPath.h"
#include "FishScriptCalls.h"
#include "state/GameInfo.h"

#include "core/messages/LuaCalls.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kIdle = "BEHAVIOUR_IDLE_SWIMMING";
constexpr const char* kSchool = "BEHAVIOUR_IDLE_GREGARIOUS_SWIMMING";
constexpr const char* kGlassClick = "BEHAVIOUR_GLASS_CLICK";
constexpr float kSchoolActionDuration = 60.0f;  // seconds

}  // namespace

bool Fish::SetBehaviour(const std::string& name, const VariableSet& params)
{
    FinishDialog();
    PublishToScripts(*this);
    if (!CallLuaPredicate("SetBehaviourTest", name))
        return false;
    if (behaviour) {
        // Schooling is started below without Begin, so it is left without Finish and just sets the
        // blinking flag.
        if (behaviour->name == kSchool && gregarious)
            FLAG_BLINKING = true;
        else
            behaviour->Finish();
    }
    behaviour = std::make_shared<Behaviour>(name, params);
    // Cleared after the old Finish and before the new Begin, so leftovers go and whatever the new
    // behaviour queues stays.
    path->Clear();
    ClearActionsQueue();
    panels->ClearMouthQueue(false);
    // Clicks closer together than 0.5 s count once.
    if (name == kGlassClick && (glassClickCount == 0 || glassClickTimer > 0.5f)) {
        // Only a counted click restarts the timer: clicks at 0, 0.3 and 0.6 s count as two.
        glassClickTimer = 0.0f;
        ++glassClickCount;
    }
    if (name == kSchool && gregarious)
        StartGregariousSwimmingAction(kSchoolActionDuration);
    else
        behaviour->Begin();
    return true;
}

void Fish::SetGregariousSwimming(float speed, float duration)
{
    if (!gregarious)
        return;
    VariableSet params;
    params.setFloat("speedGregariousSwimming", speed);
    SetBehaviour(kSchool, params);
    StartGregariousSwimmingAction(duration);
}

void Fish::TryStartFeeding(const std::shared_ptr<FoodPiece>& food, const math::Vector3& foodPosition)
{
    PublishToScripts(*this);
    if (!CallLuaPredicate("SetBehaviourTest", "BEHAVIOUR_FEEDING"))
        return;
    if (foodPosition.Distance(path->Pos()) < feedingDistance)
        return;
    if (foodPosition.Distance(path->GetMouthPosition()) < 150.0f)
        return;
    targetFood = food;
    SetBehaviour("BEHAVIOUR_FEEDING", VariableSet());
}

bool Fish::WantsFood() const
{
    const float most = kind->maxSatiety;
    // While satietyFull is set, appetite returns only at 70 % of the maximum: with a maximum of
    // 10, a fish at 8 refuses and one at 6 eats.
    return satiety < most && !(satietyFull && satiety > 0.7f * most);
}

float Fish::AddSatiety(int amount)
{
    const float old = satiety;
    // The cap lies one above the maximum. The result keeps the old fraction: 2.6 plus 3 gives 5.6
    // and returns 3.6.
    satiety = std::min(old + float(amount), kind->maxSatiety + 1.0f);
    if (satiety >= kind->maxSatiety)
        satietyFull = true;
    return satiety - std::trunc(old);
}

bool Fish::SetTutorialFish(bool on)
{
    tutorialFish = on;
    if (on)
        PublishToScripts(*this);  // names it "tutorialFish" too
    return SetBehaviour("BEHAVIOUR_TUTORIAL", VariableSet());
}

void Fish::SelectNextBehaviour()
{
    if (!actions.empty())
        return;
    const std::string tankState = gameInfo.getLocalString("CurTankState", "normal");
    PublishToScripts(*this);
    if (panelFish) {
        AddActionToQueue("Action_1_BEHAVIOUR_IDLE_SWIMMING", "", "FINISH_CONDITION_EMPTY_PATH", 0.0f, "");
    } else if (tutorialFish) {
        CallLuaFunction("TutorialFishSetNewBehaviour");
    } else {
        VariableSet params;
        params.setString("state", tankState);
        params.setBool("fish_for_sell", fishForSell == this);
        CallLuaFunctionWithVariables("SetNewBehaviour", params);
    }
    // Fallback when nothing was queued; a tutorial fish may be left with an empty queue.
    if (actions.empty() && !tutorialFish)
        SetBehaviour(kIdle, VariableSet());
}
