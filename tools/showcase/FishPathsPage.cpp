/*
 * Lets fish swim along random paths without the rest of the fish's behaviour. AddSwimmer gives
 * each one a model, a path and a velocity. In Update the velocity turns the frame's time into a
 * distance, the path spends that distance and places the model, and NextPoint extends the path
 * once it has run out. Draw then only draws the models where Update left them.
 */
#include "FishPathsPage.h"

#include "TankBackdrop.h"

#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "fish/FishPath.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"
#include "state/GameInfo.h"

#include <sstream>

namespace {

using Element = rapidxml::xml_node<char>;
using math::Vector3;

// The strokes a swimming fish plays, looping.
const char* const kStrokes[] = {"normal_move", "plavnik_normal_move"};

// Reading stops at the first word that is not a number: "0 1 x 2" gives 0 and 1.
std::vector<int> ReadPathKinds(const std::string& text)
{
    std::vector<int> kinds;
    std::istringstream in(text);
    for (int kind; in >> kind;)
        kinds.push_back(kind);
    return kinds;
}

// Every track silent but the strokes, which loop.
void PlayStrokes(Render::ModelAnimation& model)
{
    // Silenced first, so that no track left playing mixes into the strokes started below.
    for (auto& [name, track] : model.GetModel()->GetAnimations()) {
        track->SetWeight(0.0f);
        track->Stop();
    }
    for (const char* name : kStrokes) {
        auto found = model.GetModel()->GetAnimations().find(name);
        // A model may lack one of the strokes; it then plays just the other.
        if (found == model.GetModel()->GetAnimations().end())
            continue;
        found->second->SetPlayMode(SceneGraph::Animation::kLoop);
        found->second->SetWeight(1.0f);
        found->second->SetSpeed(1.5f);
        found->second->Play();
    }
}

}  // namespace

FishPathsPage::FishPathsPage(const Element* element)
    : ShowcasePage(element),
      fishesFile(Xml::ReadStringOr(element, "fishes", "fishes.xml")),
      kinds(ReadPathKinds(Xml::ReadStringOr(element, "kinds", "0 1"))),
      speed(Xml::ReadFloatOr(element, "speed", 150.0f)),
      reach(Xml::ReadFloatOr(element, "reach", 300.0f))
{
}

FishPathsPage::~FishPathsPage() = default;

void FishPathsPage::Open()
{
    Close();
    // The table is shared through gameInfo, so it is loaded again only if another file is named
    // there or it holds no fish.
    if (gameInfo.getGlobalString("Fishes", "") != fishesFile || gameInfo.GetFishDescriptionsCount() == 0) {
        gameInfo.setGlobalString("Fishes", fishesFile);
        // Only fills in a missing name; one already set is kept.
        if (gameInfo.getGlobalString("StoreFilename", "").empty())
            gameInfo.setGlobalString("StoreFilename", "Store.xml");
        // LoadFishes is given no file name, so the global strings are set before it.
        gameInfo.LoadFishes();
    }
    for (int kind : kinds)
        AddSwimmer(kind);
}

void FishPathsPage::AddSwimmer(int kind)
{
    const FishDescription* description = gameInfo.FindFishDescription(kind);
    if (!description) {
        Core::LogError("Showcase: no fish kind " + std::to_string(kind) + " in " + fishesFile);
        return;
    }
    Swimmer fish;
    fish.kind = kind;
    fish.modelName = description->animationId;
    fish.model = Core::resourceManager.GetModelAnimation(fish.modelName);
    // A swimmer without a model is still added and follows its path; Draw passes over it.
    if (fish.model && fish.model->GetModel())
        PlayStrokes(*fish.model);
    const ThreeD& view = TankView();
    fish.path = std::make_shared<FishPath>(kind, view.GetRandomFishPos(), view.GetRandomFishDirection(), false);
    fish.velocity = std::make_shared<Velocity>(speed, 0.0f, 2000.0f);
    swimmers.push_back(fish);
}

void FishPathsPage::Close()
{
    swimmers.clear();
}

void FishPathsPage::NextPoint(Swimmer& fish)
{
    // Counted before the test, so the turns come at the third, sixth and ninth calls and not at
    // the first.
    if (++fish.pointsTaken % 3 == 0)
        fish.path->TurnToPlayer(1.5f);
    fish.path->AddRandomPoint(reach);
    // The new speed is the page's speed plus a random share of it: 150 with a draw of 0.5 gives
    // 225.
    fish.velocity->Push_CHANGING_METHOD_EASE(speed * (1.0f + Core::RandUnit()), 1.5f, 0.3f, 0.3f);
}

void FishPathsPage::Update(float dt)
{
    for (Swimmer& fish : swimmers) {
        // Waits for both the path to be used up and the turn to finish, so that a turn towards the
        // player is not cut short by the next point.
        if (fish.path->Empty() && fish.path->GetTurnProgress() >= 1.0f)
            NextPoint(fish);
        const float distance = fish.velocity->Update(dt);
        fish.path->UpdateModelTransform(dt, distance, fish.model, fish.modelName, false, 0.0f, 0.0f);
    }
}

void FishPathsPage::Draw()
{
    if (!Render::device)
        return;
    DrawTankBackdrop();
    // The backdrop's depth is cleared so that it cannot hide the fish.
    Render::device->ClearDepth();
    const ThreeD& view = TankView();
    view.PushProjection();
    for (const Swimmer& fish : swimmers)
        if (fish.model && fish.model->GetModel())
            fish.model->Draw();
    // Undoes the push above, so that later drawing does not inherit the tank's projection.
    view.PopProjection();
    RestorePlainColourDrawing();
}
