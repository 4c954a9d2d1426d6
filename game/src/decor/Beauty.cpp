/*
 * Runs a decoration as a small state machine: the current event and a combination index pick a
 * list of states, and the pieces of those states are what gets updated and drawn. A press, a hover
 * or the idle timer starts an event only while the idle one is current; Update counts its time and
 * returns to a random idle combination when it ends. Points arrive in drawn-area pixels and are
 * shifted by the border before the base picture or an event's mask is tested.
 */
#include "decor/Beauty.h"

#include "decor/BaseBeauty.h"
#include "decor/DecorationEvent.h"
#include "decor/DecorationXml.h"
#include "state/SmallServices.h"
#include "widgets/PeriodicEvent.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/data/VariableSet.h"
#include "core/math/Random.h"
#include "core/messages/LuaCalls.h"
#include "gui/InputSystemImpl.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

namespace {

constexpr float kIdleMinPeriod = 45.0f;  // seconds
constexpr float kIdleMaxPeriod = 60.0f;

const Beauty::Pieces kNoPieces;
const std::vector<EventCombination> kNoCombinations;

}  // namespace

const char* const Beauty::kEventNormal = "EVENT_NORMAL";

Beauty::Beauty(const rapidxml::xml_node<char>* element, const std::string& type, const std::string& name,
               const std::string& backgroundName)
    : BaseTankItem(type, name, backgroundName), currentEvent(kEventNormal),
      idleTimer(std::make_shared<PeriodicEvent>(kIdleMinPeriod, kIdleMaxPeriod, 10.0f + Core::RandUnit() * 50.0f))
{
    if (!element) {
        Core::LogError("Beauty: no description for the decoration \"" + name + "\"");
        return;
    }
    ReadBaseTexture(element);
    const rapidxml::xml_node<char>* statesElement = element->first_node("States");
    if (CheckDecoration(statesElement != nullptr,
                        "Decorations.xml error: element 'States' of decoration " + name + " wasn't found", __LINE__)) {
        ReadGroups(statesElement);
        ReadStates(statesElement);
    }
    ReadEvents(element);
    ReadBorder(element);
    // Needs the base picture and the border, both read above. A picture 200 wide with borders of
    // 10 left and 30 right has a drawn width of 160, so x becomes -80 - 10 = -90, which moves base
    // pixel 90, the drawn area's middle, to 0.
    fishPointOffset = math::Vector3(-GetWidth() * 0.5f - float(border.leftX), -float(border.bottomY), 0.0f);
    ReadFishPoints(element);
    SetSizeLimits();
}

Beauty::~Beauty() = default;

float Beauty::GetWidth() const
{
    return baseTexture ? float(baseTexture->GetImageRect().width - border.leftX - border.rightX) : 0.0f;
}

float Beauty::GetHeight() const
{
    return baseTexture ? float(baseTexture->GetImageRect().height - border.topY - border.bottomY) : 0.0f;
}

const std::vector<EventCombination>& Beauty::GetCombinations(const std::string& event) const
{
    const auto found = combinations.find(event);
    return found == combinations.end() ? kNoCombinations : found->second;
}

const Beauty::Pieces& Beauty::GetStatePieces(const std::string& state) const
{
    const auto found = states.find(state);
    return found == states.end() ? kNoPieces : *found->second;
}

const Beauty::Pieces& Beauty::GetGroupPieces(const std::string& group) const
{
    const auto found = permanentStates.find(group);
    return found == permanentStates.end() ? kNoPieces : *found->second;
}

const EventCombination* Beauty::CurrentCombination() const
{
    const std::vector<EventCombination>& list = GetCombinations(currentEvent);
    // The index can stem from another event's longer list, because TriggerEvent falls back to the
    // idle event without touching it; null then makes the next Update choose afresh.
    if (combinationIndex < 0 || combinationIndex >= int(list.size()))
        return nullptr;
    return &list[std::size_t(combinationIndex)];
}

// States in the combination's order, pieces in list order; states the
// decoration lacks (logged at construction) are skipped.
template <class Action>
void Beauty::ForEachCurrentPiece(Action action) const
{
    const EventCombination* combination = CurrentCombination();
    if (!combination)
        return;
    for (const std::string& state : combination->states)
        for (const std::shared_ptr<BaseBeauty>& piece : GetStatePieces(state))
            action(*piece);
}

void Beauty::TriggerEvent(const std::string& name)
{
    const std::vector<EventCombination>& list = GetCombinations(name);
    if (list.empty()) {
        currentEvent = kEventNormal;
        return;
    }
    // Pieces are not restarted here, so after MouseMove their animations run on, while
    // TriggerAndRestart begins them anew.
    combinationTime = 0.0f;
    currentEvent = name;
    combinationIndex = RandomIntBelow(int(list.size()));
}

void Beauty::RestartCombination()
{
    ForEachCurrentPiece([](BaseBeauty& piece) { piece.Restart(); });
}

void Beauty::TriggerAndRestart(const std::string& name)
{
    TriggerEvent(name);
    RestartCombination();
}

void Beauty::Update(float dt)
{
    if (currentEvent == "EVENT_NONE")
        return;
    combinationTime += dt;
    const EventCombination* combination = CurrentCombination();
    if (!combination || combinationTime >= combination->duration) {
        combinationTime = 0.0f;
        currentEvent = kEventNormal;
        combinationIndex = RandomIntInRange(0, int(GetCombinations(kEventNormal).size()));
        RestartCombination();
    }
    ForEachCurrentPiece([dt](BaseBeauty& piece) { piece.Update(dt); });
}

void Beauty::Draw()
{
    if (currentEvent == "EVENT_NONE" || !Render::device)
        return;
    // Puts the drawn area's lower-left corner on the origin: with borders of 10 left and 5 at the
    // bottom, (10, 5) goes to (0, 0). The pop below must keep the same condition as the push.
    const bool shifted = border.leftX != 0 || border.bottomY != 0;
    if (shifted) {
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(-float(border.leftX), -float(border.bottomY), 0.0f));
    }
    ForEachCurrentPiece([](BaseBeauty& piece) { piece.Draw(); });
    if (shifted)
        Render::device->PopMatrix();
}

void Beauty::DrawBaseTexture()
{
    if (currentEvent != "EVENT_NONE" && baseTexture && Render::device)
        baseTexture->DrawF(FPoint(-float(border.leftX), -float(border.bottomY)));
}

bool Beauty::BaseOpaqueAt(const IPoint& basePoint) const
{
    return baseTexture && baseTexture->IsOpaqueAt(basePoint);
}

bool Beauty::ContainsPoint(const IPoint& point)
{
    return BaseOpaqueAt(IPoint(border.leftX + point.x, border.bottomY + point.y));
}

bool Beauty::IsInsideBorder(const IPoint& point)
{
    // Without a base picture both sizes are 0, so no point is inside. The far edges are excluded:
    // a width of 160 accepts x from 0 to 159.
    return point.x >= 0 && float(point.x) < GetWidth() && point.y >= 0 && float(point.y) < GetHeight();
}

void Beauty::PlayPressSound() const
{
    if (GetType() == "plant")
        MM::manager.PlaySample("ClickOnPlant", false);
    else if (GetType() == "beauty")
        MM::manager.PlaySample("ClickOnBeauty", false);
}

bool Beauty::MouseDown(const IPoint& point)
{
    const IPoint basePoint(point.x + border.leftX, point.y + border.bottomY);
    const bool hit = BaseOpaqueAt(basePoint);
    if (hit) {
        PlayPressSound();
        // Only the script call is held back by the right button or an awaited fish; the sound and
        // the reaction below are not.
        if (!Core::inputSystem.IsRightButtonDown() && !waitingForFish) {
            VariableSet variables;
            variables.setString("type", GetType());
            variables.setInt("uniqueId", GetUniqueId());
            CallLuaFunctionWithVariables("BeautyMouseDown", variables);
        }
    }
    if (!IsStateNormal())
        return hit;
    // An own event's mask is tested even where the picture is transparent, so a press can be taken
    // although hit is false. The first match in list order wins.
    for (const std::shared_ptr<DecorationEvent>& event : decorationEvents)
        if (event->HitTest(basePoint) && event->GetPlayerEvent() == "MouseDown") {
            TriggerAndRestart(event->GetName());
            return true;
        }
    if (!hit)
        return false;
    TriggerAndRestart("EVENT_MOUSE_DOWN");
    return true;
}

void Beauty::MouseMove(const IPoint& point)
{
    // Limited to the idle state, so a pointer moving over the decoration does not keep resetting
    // the event's time.
    if (IsStateNormal() && ContainsPoint(point))
        TriggerEvent("EVENT_MOUSE_MOVE");
}

void Beauty::PlayMouseDownReaction()
{
    if (!IsStateNormal())
        return;
    // There is no point to test here, so masks are ignored and the first press event in the list
    // is played, without sound or script call.
    for (const std::shared_ptr<DecorationEvent>& event : decorationEvents)
        if (event->GetPlayerEvent() == "MouseDown") {
            TriggerAndRestart(event->GetName());
            return;
        }
    TriggerAndRestart("EVENT_MOUSE_DOWN");
}

bool Beauty::UpdateIdleAnimation(float dt)
{
    if (idleTimer->Update(dt) == 0)
        return false;
    PlayMouseDownReaction();
    // True means that the timer fired, even if another event was current and no reaction began.
    return true;
}

bool Beauty::RunAnimation()
{
    PlayMouseDownReaction();
    return true;
}

// States in name order; a group shared by several states counts once per state.
void Beauty::UploadResources()
{
    for (const auto& [name, pieces] : states)
        for (const std::shared_ptr<BaseBeauty>& piece : *pieces)
            piece->UploadResources();
}

// Walks the same lists as UploadResources, so a piece shared by two states is released once for
// each of them, as it was uploaded.
void Beauty::ReleaseResources()
{
    for (const auto& [name, pieces] : states)
        for (const std::shared_ptr<BaseBeauty>& piece : *pieces)
            piece->ReleaseResources();
}
