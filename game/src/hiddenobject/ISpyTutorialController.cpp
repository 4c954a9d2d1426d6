/*
 * Shows two tutorial helpers after a delay, each from a timer that fires once and then rests until
 * it is reset.
 */
#include "hiddenobject/ISpyTutorialController.h"

#include "core/messages/Message.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyTutorialRequests.h"

namespace {

constexpr float kItemHelperDelay = 1.0f;  // seconds
constexpr float kHelper4Delay = 2.0f;     // seconds

}  // namespace

ISpyTutorialController::ISpyTutorialController()
{
    // A helper that is switched off starts with its timer already spent.
    itemHelperTimer = TutorialHelperTimer{IsTutorialHelperSwitchedOff(1), 0.0f, kItemHelperDelay};
    helper4Timer = TutorialHelperTimer{IsTutorialHelperSwitchedOff(4), 0.0f, kHelper4Delay};
}

// True when the timer fires in this step; it is then spent.
bool ISpyTutorialController::Tick(TutorialHelperTimer& timer, float dt)
{
    if (timer.done)
        return false;
    timer.elapsed += dt;
    if (timer.elapsed < timer.delay)
        return false;
    // Time beyond the delay is dropped: steps of 0.4 s fire a 1 s timer at 1.2 s.
    timer.elapsed = 0.0f;
    timer.done = true;
    return true;
}

void ISpyTutorialController::Update(float dt)
{
    if (Tick(itemHelperTimer, dt)) {
        SendToISpyWidget(Message("SetupTutItem"));
        // The variant and points are read after the message is sent, so changes made during the
        // send count.
        ShowTutorialHelper(itemHelperVariant == 1 ? 12 : 1, itemHelperPoints, true);
    }
    if (Tick(helper4Timer, dt))
        ShowTutorialHelper(4, {}, true);
}

void ISpyTutorialController::ResetItemHelper(bool done)
{
    itemHelperTimer.elapsed = 0.0f;
    itemHelperTimer.done = done;
}

void ISpyTutorialController::ResetHelper4(bool done)
{
    helper4Timer.elapsed = 0.0f;
    helper4Timer.done = done;
}

// The flag alone decides here; the switched-off check is not repeated.
void ISpyTutorialController::Restart(bool enabled)
{
    ResetItemHelper(!enabled);
    ResetHelper4(!enabled);
}
