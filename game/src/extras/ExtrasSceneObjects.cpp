/*
 * Wraps plants and live fish as scene objects that can be updated, drawn and sorted by depth. A
 * fish that can't be made leaves an empty object, which draws nothing and reports depth 0.
 */
#include "extras/ExtrasSceneObjects.h"

#include "aquarium/ThreeD.h"
#include "fish/Fish.h"
#include "fish/FishPath.h"
#include "state/GameInfo.h"

#include "core/Log.h"

ExtrasWidget::Plant::Plant(const Xml::TiXmlElement& element, float depth_) : plant(element), depth(depth_) {}

ExtrasWidget::Fish::Fish(int kind, const math::Vector3& position, const math::Vector3& direction, int waterLevel)
{
    panelFish.kindIndex = kind;
    // The kind must be set before Create. The returned area is written to only after the check
    // that a fish exists.
    IRect* swimArea = panelFish.Create();
    if (!panelFish.fish) {
        Core::LogError("ExtrasWidget: no fish of kind " + std::to_string(kind) + " can be made; the scene goes without it");
        return;
    }
    const std::shared_ptr<FishPath>& path = panelFish.fish->GetPath();
    // The old path goes first, so the fish starts at the given place and heading.
    path->Clear();
    path->SetPos(position);
    path->SetFaceDirection(direction);
    *swimArea = IRect(0, 0, 1024, waterLevel);
    panelFish.fish->ClearActionsQueue();
    panelFish.fish->AddActionToQueue("Action_1_BEHAVIOUR_IDLE_SWIMMING", "", "FINISH_CONDITION_EMPTY_PATH", 0.0f, "");
}

void ExtrasWidget::Fish::Draw()
{
    ThreeD* view = gameInfo.GetThreeD();
    if (!panelFish.fish || !view)
        return;
    view->PushProjection();
    panelFish.fish->Draw();
    view->PopProjection();
}

void ExtrasWidget::Fish::Update(float dt) { panelFish.Update(dt, 0.0f, 0.0f); }

float ExtrasWidget::Fish::GetDepth() const { return panelFish.fish ? panelFish.fish->GetPath()->Pos().z : 0.0f; }
