/*
 * Holds the questions and commands through which a fish is steered and observed: what it looks at,
 * whether it is seen, speaks or thinks, and where it should swim. The queries combine the
 * behaviour, dialog number, panels and action queue, while MoveTo spreads one order over path,
 * velocity, fins and tail. SaveToTankInfo turns the live fish into a plain record in the active
 * player's current tank.
 */
#include "Fish.h"

#include "Fins.h"
#include "FishPanelsManager.h"
#include "FishPath.h"
#include "Tail.h"
#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"

#include <algorithm>

namespace {

// The part of the screen where a fish counts as seen (pixels, y up).
constexpr float kSeenLeft = 100.0f;
constexpr float kSeenRight = 920.0f;
constexpr float kSeenBottom = 100.0f;
constexpr float kSeenTop = 530.0f;

}  // namespace

bool Fish::IsLookAtDecoration() const
{
    const std::string name = GetBehaviour();
    return name == "BEHAVIOUR_LOOKING_AT_DECORATION" || name == "BEHAVIOUR_LOOKING_AT_DECORATION_TEXT" ||
           name == "BEHAVIOUR_NEW_DECORATION_SALUTATION" || name == "BEHAVIOUR_NEW_DECORATION_SALUTATION_WITH_TEXT";
}

bool Fish::IsLookAtDecorationId(int id) const
{
    if (!IsLookAtDecoration())
        return false;
    // The parameter's presence is checked first, so a behaviour without it answers false for every
    // id.
    VariableSet params = behaviour->params;
    return params.findName("lookingAtDecorationUniqueId") && params.getInt("lookingAtDecorationUniqueId") == id;
}

bool Fish::IsSeenOnScreen(const FPoint& s)
{
    // The bounds are exclusive: a point at x = 100 is not seen, one at x = 101 with y = 300 is.
    return kSeenLeft < s.x && s.x < kSeenRight && kSeenBottom < s.y && s.y < kSeenTop;
}

bool Fish::IsFishSeenInPoint(const math::Vector3& point)
{
    return IsSeenOnScreen(TankView().Get2DScreenPosFrom3DSpacePos(point));
}

bool Fish::IsFishSeen()
{
    return IsFishSeenInPoint(path->Pos());
}

float Fish::GetHunger() const
{
    // A kind without a positive maximum reports 0 instead of dividing by zero; otherwise 30 of 40
    // gives 0.75.
    return kind->maxSatiety > 0.0f ? satiety / kind->maxSatiety : 0.0f;
}

bool Fish::IsSpeaking() const
{
    return dialogNumber > 0 || panels->IsSpeaking() ||
           std::any_of(actions.begin(), actions.end(),
                       [](const FishAction& action) { return action.initFunction == "Init_ACTION_SPEAKING"; });
}

bool Fish::IsThinking() const
{
    return dialogNumber > 0 || panels->IsThinking();
}

void Fish::MoveTo(const math::Vector3& target, const math::Vector3& direction, float speed)
{
    // A target within 5 units of the current segment's start adds no point: the fish only turns,
    // and the speed is ignored.
    if (path->GetSegmentStart().position.Distance(target) < 5.0f) {
        path->TurnToVector(direction, 2.0f);
        return;
    }
    velocity->Push_CHANGING_METHOD_EASE(speed, 1.0f, 0.5f, 0.5f);
    // The new speed is held for 3 plus twice the draw, so a draw of 0.5 holds it for 4.
    velocity->Push_CHANGING_METHOD_NONE(3.0f + 2.0f * Core::RandUnit());
    if (speed > 150.0f)
        fins->Set_STATE_PARALLEL_TO_THE_BODY(1.0f);
    else
        fins->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    tail->Set_STATE_NORMAL_MOVE(true, 1.0f, 0.0f);
    path->AddPoint(target, direction);
}

void Fish::ClearMouthQueue(bool immediately)
{
    panels->ClearMouthQueue(immediately);
}

void Fish::FinishDialog()
{
    // The message goes out only while a dialog is open, so a repeated call sends nothing.
    if (dialogNumber > 0) {
        Message finished("FinishFishDialog");
        SendToTankWidget(finished);
    }
    dialogNumber = 0;
}

void Fish::SaveToTankInfo()
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player) {
        Core::LogError("Fish: there is no active player to save the fish \"" + name + "\" for");
        return;
    }
    const math::Vector3 position = path->Pos();
    TankInfo::ItemInfo item;
    // The casts cut towards zero, so 412.9 is saved as 412; depth is not kept and becomes 0.
    item.position = math::Vector3(float(int(position.x)), float(int(position.y)), 0.0f);
    item.name = GetId();
    item.type = "fish";
    item.sizeMultiplier = 1.0f;
    item.mirrored = false;
    item.id = kindIndex;
    item.fishName = name;
    item.sex = gender;
    item.satiety = satiety;
    item.age = age;
    item.stage = stage;
    player->GetCurrentTankInfo().AddItemInfo(item);
}
