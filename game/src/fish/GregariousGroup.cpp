/*
 * Moves the fish of one kind as a school that now and then splits into two or three and joins
 * again. Invisible lead paths carry the schools: Update advances them, gives new fish a slot and
 * regroups, and UpdateFish then lets a single fish chase the lead of its slot. The mode is 0 for
 * one school, 1 for two and 2 for three, and together with the slot it selects the lead. The group
 * also shares a turn signal, at which its members blink together.
 */
#include "GregariousGroup.h"

#include "Face.h"
#include "Fins.h"
#include "Fish.h"
#include "FishPath.h"
#include "Tail.h"
#include "aquarium/Path.h"
#include "aquarium/PathPoint.h"
#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"

#include "core/Log.h"
#include "core/math/Random.h"

namespace {

constexpr const char* kStopping = "Action_STOPPING";

math::Vector3 Normalised(math::Vector3 v)
{
    // A zero vector has no direction, so straight ahead stands in for it.
    return v.Length() > 0.0f ? v.Normalize() : math::Vector3(0.0f, 0.0f, 1.0f);
}

}  // namespace

GregariousGroup::GregariousGroup(int kindIndex) : kindIndex(kindIndex)
{
    // All three leads exist from the start, so the mode can change without creating any.
    for (std::size_t i = 0; i < groupPaths.size(); ++i) {
        groupPaths[i] = std::make_shared<Path>(TankView().GetRandomFishPos(), TankView().GetRandomFishDirection());
        groupSpeeds[i] = std::make_shared<Velocity>(200.0f, 0.0f, 2000.0f);
    }
    // Needs the first path to exist, since the distance check measures from it.
    AddRandomPoints(groupPaths[0], 5);
}

float GregariousGroup::RandomCruiseSpeed() const
{
    return randomCruiseBase + Core::RandUnit() * (randomCruiseEnd - randomCruiseBase);
}

float GregariousGroup::RandomBurstSpeed() const
{
    return randomBurstBase + Core::RandUnit() * (randomBurstEnd - randomBurstBase);
}

void GregariousGroup::AddRandomPoints(const std::shared_ptr<Path>& p, int count)
{
    int added = 0;
    // The draw limit covers the whole call, not each point, so the loop ends even when no position
    // is far enough away.
    for (int draws = 0; added < count; ++draws) {
        if (draws == kMaxPointDraws) {
            Core::LogError("GregariousGroup: no visible point lies " + std::to_string(int(kMinPointDistance)) +
                           " away from the school of kind " + std::to_string(kindIndex) + " after " +
                           std::to_string(kMaxPointDraws) + " draws; the path gets fewer points");
            return;
        }
        const math::Vector3 position = TankView().GetRandomFishPos();
        // Measured from the first lead whichever path is being extended.
        if (position.Distance(groupPaths[0]->Pos()) < kMinPointDistance)
            continue;
        PathPoint point;
        point.position = position;
        point.direction = TankView().GetRandomFishDirection();
        p->AddPointRecord(point);
        ++added;
    }
}

std::vector<Fish*> GregariousGroup::Members(const Items& items) const
{
    std::vector<Fish*> members;
    for (const std::shared_ptr<BaseTankItem>& item : items) {
        if (!item || item->GetName() != "fish")
            continue;
        Fish* fish = dynamic_cast<Fish*>(item.get());
        if (fish && fish->GetIndex() == kindIndex)
            members.push_back(fish);
    }
    return members;
}

void GregariousGroup::Update(float dt, const Items& items)
{
    // Without members the group stands still: neither its timers nor its lead paths advance.
    const std::vector<Fish*> members = Members(items);
    if (members.empty())
        return;
    regroupTimer += dt;
    AdvancePaths(dt);
    for (Fish* fish : members) {
        // Slot 0 marks a fish not yet assigned. It joins the last school of the current mode: slot
        // 1 in mode 0, slot 3 in mode 2.
        if (fish->groupSlot == 0)
            fish->groupSlot = mode + 1;
    }
    Regroup(members);
    UpdateTurnSignal(dt);
}

void GregariousGroup::AdvancePaths(float dt)
{
    for (std::size_t i = 0; i < groupPaths.size(); ++i) {
        groupPaths[i]->Advance(groupSpeeds[i]->Update(dt));
        // At most one point is added per path and update, which keeps the leads supplied while
        // they use points up.
        if (groupPaths[i]->PointCount() < 5)
            AddRandomPoints(groupPaths[i], 1);
    }
}

void GregariousGroup::RestartPathFromFirst(int index)
{
    Path& restarted = *groupPaths[index];
    restarted.Clear();
    // The new lead starts where the first one is and faces the same way, so the schools part from
    // a common place instead of jumping.
    restarted.SetPos(groupPaths[0]->Pos());
    restarted.SetDirection(groupPaths[0]->Direction());
    AddRandomPoints(groupPaths[index], 5);
}

void GregariousGroup::Regroup(const std::vector<Fish*>& members)
{
    // With fewer than four members in one school the timer is not reset and stays past the period,
    // so the split comes as soon as a fourth fish is there.
    if (regroupTimer <= kRegroupPeriod)
        return;
    if (mode == 0 && members.size() >= 4) {
        regroupTimer = 0.0f;
        // Four to ten members make two schools, eleven or more make three.
        const bool three = members.size() > 10;
        mode = three ? 2 : 1;
        RestartPathFromFirst(1);
        if (three)
            RestartPathFromFirst(2);
        // Two schools: 1, 2, 1, 2, ...; three: 2, 3, 1, 2, 3, 1, ...
        for (std::size_t i = 0; i < members.size(); ++i)
            members[i]->groupSlot = three ? int((i + 1) % 3) + 1 : int(i % 2) + 1;
    } else if (mode != 0) {
        // The next regrouping after a split always joins the schools, whatever the number of
        // members.
        regroupTimer = 0.0f;
        mode = 0;
        for (Fish* fish : members)
            fish->groupSlot = 1;
    }
}

void GregariousGroup::UpdateTurnSignal(float dt)
{
    // The signal lasts for a single update, so members have to be updated between two group
    // updates to notice it.
    turnSignal = false;
    turnTimer += dt;
    if (turnTimer > turnInterval) {
        turnSignal = true;
        turnTimer = 0.0f;
        turnInterval = 3.0f + 2.0f * Core::RandUnit();
    }
}

void GregariousGroup::JoinFish(Fish& fish, float speed)
{
    // A joining fish heads for the first lead whatever its slot; UpdateFish later turns it to its
    // own.
    const math::Vector3 target = groupPaths[0]->Pos() + fish.wanderVector;
    fish.path->Clear();
    fish.path->AddPoint(target, Normalised(groupPaths[0]->Direction()));
    fish.groupFollowTimer = 0.0f;
    fish.groupSpeedTimer = 0.0f;
    fish.groupSpeedPeriod = 4.0f + 2.0f * Core::RandUnit();
    fish.velocity->Clear();
    // Zero asks for a random cruise speed.
    if (speed == 0.0f)
        speed = RandomCruiseSpeed();
    fish.velocity->Push_CHANGING_METHOD_EASE(speed, 2.0f, 0.5f, 0.5f);
    fish.tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    fish.fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
}

void GregariousGroup::SpeedBurst(const std::shared_ptr<Velocity>& v, bool randomised)
{
    // Pending changes are dropped first, so the burst begins at once: ease up, hold for 5, ease
    // back to cruising.
    v->Clear();
    v->Push_CHANGING_METHOD_EASE(randomised ? RandomBurstSpeed() : burstSpeed, 1.0f, 0.5f, 0.5f);
    v->Push_CHANGING_METHOD_NONE(5.0f);
    v->Push_CHANGING_METHOD_EASE(randomised ? RandomCruiseSpeed() : cruiseSpeed, 1.0f, 0.5f, 0.5f);
}

// Slot 0 or 1 follows the first path; in mode 1 slot 2 the second; in mode
// 2 slots 2 and 3 the second and third. Other slots have no lead.
const Path* GregariousGroup::LeadPath(int slot) const
{
    if (slot <= 1)
        return groupPaths[0].get();
    // In one school every slot follows the first lead, including a slot 2 or 3 left over from a
    // split.
    if (mode == 0)
        return groupPaths[0].get();
    if (slot == 2)
        return groupPaths[1].get();
    if (slot == 3 && mode == 2)
        return groupPaths[2].get();
    return nullptr;
}

void GregariousGroup::UpdateFish(float dt, Fish& fish, const IRect& area)
{
    fish.FLAG_FIXING_TRAJECTORY = true;
    const Path* lead = LeadPath(fish.groupSlot);
    // Speed changes and blinking come before the check for a lead, so a fish without one still
    // does both.
    ChangeMemberSpeed(dt, fish);
    if (turnSignal && fish.face->IsNormal())
        fish.face->Set_STATE_BLINK(1.0f, 0.0f);
    if (!lead)
        return;
    const math::Vector3 target = lead->Pos() + fish.wanderVector;
    if (burstsEnabled)
        SpeedBurst(fish.velocity, true);
    DriveTailAndFins(fish);
    StopNearLead(fish, *lead, target, area);
    fish.groupFollowTimer += dt;
    // Aiming again once a second, or when the path runs out, lets the fish follow a moving target
    // without rebuilding its path every frame.
    if (fish.path->Empty() || fish.groupFollowTimer > 1.0f) {
        fish.groupFollowTimer = 0.0f;
        AimAt(fish, *lead, target, area);
    }
}

void GregariousGroup::ChangeMemberSpeed(float dt, Fish& fish)
{
    fish.groupSpeedTimer += dt;
    // Each fish has its own timer and a period redrawn after use, so members do not slow down in
    // step.
    if (fish.groupSpeedTimer <= fish.groupSpeedPeriod)
        return;
    fish.groupSpeedTimer = 0.0f;
    fish.groupSpeedPeriod = 4.0f + 2.0f * Core::RandUnit();
    Velocity& v = *fish.velocity;
    v.Clear();
    // The fish slows to 55 for a draw of 0.5, holds that for 1 and then eases to a fresh cruise
    // speed.
    v.Push_CHANGING_METHOD_EASE(40.0f + 30.0f * Core::RandUnit(), 1.0f, 0.5f, 0.5f);
    v.Push_CHANGING_METHOD_NONE(1.0f);
    v.Push_CHANGING_METHOD_EASE(RandomCruiseSpeed(), 1.0f, 0.5f, 0.5f);
}

void GregariousGroup::DriveTailAndFins(Fish& fish) const
{
    const float v = fish.velocity->Get();
    // Tail and fins have separate limits: below 70 the tail waits, above 200 the fins lie against
    // the body, and from 70 to 200 both move normally.
    if (v < 70.0f)
        fish.tail->Set_STATE_WAIT_POSE(true, 1.0f, 0.0f);
    else
        fish.tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    if (v > 200.0f)
        fish.fins->Set_STATE_PARALLEL_TO_THE_BODY(1.0f);
    else
        fish.fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
}

void GregariousGroup::AimAt(Fish& fish, const Path& lead, const math::Vector3& target, const IRect& area)
{
    // The old points go first, so the fish heads straight for the target instead of finishing its
    // former route.
    fish.path->Clear();
    fish.path->AddPointWithValues(target, Normalised(lead.Direction()), area.x, area.y, area.width, area.height);
}

// A fish that has caught up with its lead stops there and then swims with
// the school again for as long as the stop lasts.
void GregariousGroup::StopNearLead(Fish& fish, const Path& lead, const math::Vector3& target, const IRect& area)
{
    // The distance is taken to the lead itself, not to the offset target. Checking the running
    // action keeps a stop from being queued again in every frame it lasts, and a fish at speed 10
    // or less is already nearly still.
    if (fish.path->Pos().Distance(lead.Pos()) >= 100.0f || fish.GetCurrentActionInitFunctionName() == kStopping ||
        fish.velocity->Get() <= 10.0f)
        return;
    AimAt(fish, lead, target, area);
    // Whatever was queued is discarded so that the stop comes first.
    fish.ClearActionsQueue();
    fish.AddActionToQueue(kStopping, "Finish_Action_STOPPING", "FINISH_CONDITION_STOPPING", 0.0f, "");
    // A stopping script that empties the queue leaves no duration to take.
    const float duration = fish.actions.empty() ? 0.0f : fish.actions.back().duration;
    // The duration had to be read before this call, because afterwards the last action in the
    // queue would be this one. A stop with duration 3 is followed by 3 of swimming.
    fish.AddActionToQueue("INTERNAL_ACTION_GREGARIOUS_SWIMMING", "", "FINISH_CONDITION_DURATION", duration, "");
}
