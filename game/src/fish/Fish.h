#pragma once

#include "aquarium/BaseTankItem.h"

#include "core/data/VariableSet.h"
#include "core/math/Vector3.h"

#include <rapidxml/rapidxml.hpp>

#include <list>
#include <memory>
#include <string>

namespace Render {
class ModelAnimation;
class ShaderProgram;
class Texture;
}  // namespace Render

class Eyes;
class Face;
class Fins;
class FishPanelsManager;
class FishPath;
class FoodPiece;
class GlobalAnimations;
class GregariousGroup;
class PeriodicEvent;
class SatietyProgressBar;
class Tail;
class Velocity;
struct FishDescription;

// What a fish is made from.
struct FishCreateInfo {
    int kindIndex = 0;  // row of the fish description table
    // Entering the tank now: it starts fast, facing away (0, 0, -1), and
    // its first behaviour is made but not begun.
    bool appearing = false;
    math::Vector3 position;
    std::string gender;  // "male" or "female"
    std::string name;
    std::string animationId;  // the kind's model; "seahorse" and "turtle" have rules of their own
    float satiety = 0.0f;     // in the kind's units, 0 .. maxSatiety
    float age = 0.0f;
    int stage = 0;
    std::shared_ptr<GregariousGroup> group;  // the kind's school, for a gregarious fish
    std::string itemName;
    std::string backgroundName;  // the tank background whose fog it takes; empty: default fog
    bool panelFish = false;      // shown in a popup, not in the tank
};

// One entry of a fish's action queue.
struct FishAction {
    std::string initFunction;  // an internal action's name or the script function that starts it
    std::string finishFunction;
    std::string finishCondition;
    std::string conditionFunction;
    float duration = 0.0f;  // seconds
    VariableSet params;
};

// A living fish in the tank: its path and speed, its animated parts (face,
// fins, tail, eyes, whole-body animations) on its own model, its panels and
// satiety bar, its behaviour and action queue. It draws its shadow on the
// floor and its model in the tank's fog, and its silhouette for picking.
//
// A kind the fish table lacks makes no fish: use Create, which logs it and
// answers null. A model the resources lack leaves a fish that draws and
// animates nothing.
class Fish : public BaseTankItem {
public:
    // The behaviour a fish runs: "Init_<name>" begins it, "Finish_<name>"
    // ends it; both get a copy of the parameters.
    struct Behaviour {
        Behaviour(const std::string& name, const VariableSet& params) : name(name), params(params) {}
        void Begin() const;
        void Finish() const;

        std::string name;
        VariableSet params;
    };

    // Null, after a log line, for a kind the fish table lacks.
    static std::shared_ptr<Fish> Create(const FishCreateInfo& info);
    ~Fish() override;
    Fish(const Fish&) = delete;
    Fish& operator=(const Fish&) = delete;

    // Shadow, then the model in the fog pass (or the tutorial turtle's light).
    void Draw() override;
    // The parts' and panels' step and the model's transform.
    void Update(float dt) override;
    void AcceptMessage(const Message&) override {}
    bool MouseDown(const IPoint&) override { return false; }
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint&) override { return IsPicked(); }
    int GetCursorState(const IPoint&) override { return IsPicked() ? 1 : 0; }
    bool IsFinished() override { return removed; }
    // The panels' first pass; the second.
    void DrawOverlay() override;
    void DrawTopOverlay() override;
    math::Vector3 GetPosition() override;
    // The model's silhouette in the pick colour.
    void DrawForPicking(const IPoint& mouse) override;

    // The shadow's opacity at the fish's height: shadowAlpha on the floor,
    // none from 300 up.
    float ShadowAlpha() const;

    const std::shared_ptr<FishPath>& GetPath() const { return path; }
    const std::shared_ptr<Velocity>& GetV() const { return velocity; }
    const std::shared_ptr<Face>& GetFace() const { return face; }
    const std::shared_ptr<Fins>& GetFins() const { return fins; }
    const std::shared_ptr<Tail>& GetTail() const { return tail; }
    const std::shared_ptr<Eyes>& GetEyes() const { return eyes; }
    const std::shared_ptr<GlobalAnimations>& GetGlobalAnimations() const { return globalAnimations; }
    const std::shared_ptr<FishPanelsManager>& GetFishPanelsManager() const { return panels; }
    const std::shared_ptr<SatietyProgressBar>& GetSatietyBar() const { return satietyBar; }
    const std::shared_ptr<Render::ModelAnimation>& GetModel() const { return model; }
    const std::shared_ptr<Behaviour>& GetBehaviourRecord() const { return behaviour; }
    int GetIndex() const { return kindIndex; }
    const std::string& GetAnimationId() const { return animationId; }
    const std::string& GetFishName() const { return name; }
    float GetSatiety() const { return satiety; }
    bool IsSatietyFull() const { return satietyFull; }
    bool IsTutorialFish() const { return tutorialFish; }
    void SetTutorialFish(bool value) { tutorialFish = value; }
    bool IsPanelFish() const { return panelFish; }
    int GetFeedingState() const { return feedingState; }
    float GetGroupSpeedTimer() const { return groupSpeedTimer; }
    float GetGroupSpeedPeriod() const { return groupSpeedPeriod; }
    std::size_t GetActionsQueueSize() const { return actions.size(); }

    static constexpr float kShadowFadeHeight = 300.0f;

private:
    Fish(const FishCreateInfo& info, const FishDescription& description);
    void MakeParts(const FishCreateInfo& info, const rapidxml::xml_node<char>* common);
    math::Vector3 SatietyBarShift(const rapidxml::xml_node<char>* common) const;
    void DrawShadow();
    void DrawModel();
    // Drops the script globals that name this fish and the landing net's pick.
    void Unpublish();

    bool panelFish;
    int kindIndex;
    const FishDescription* kind;  // the fish table's row, not owned
    bool tutorialFish = false;
    int dialogNumber = 0;
    bool waitingInDialog = false;
    float shadowAlpha = 0.5f;
    float appearingSpeed = 1200.0f;
    float feedingDistance = 150.0f;
    bool FLAG_FIXING_TRAJECTORY = true;
    bool FLAG_EYES_TURNING = true;
    bool FLAG_BLINKING = true;
    bool FLAG_RETURNING_TO_SCREEN = false;
    float lifetime = 0.0f;  // seconds
    std::shared_ptr<FishPath> path;
    std::shared_ptr<Velocity> velocity;
    bool removed = false;
    std::shared_ptr<Face> face;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Eyes> eyes;
    std::shared_ptr<GlobalAnimations> globalAnimations;
    std::shared_ptr<FishPanelsManager> panels;
    std::shared_ptr<SatietyProgressBar> satietyBar;
    std::shared_ptr<PeriodicEvent> blinkTimer;
    std::shared_ptr<PeriodicEvent> eyesTimer;
    std::string gender;
    std::string name;
    float timeFromEating = 1000.0f;  // seconds
    float satiety;
    bool lastBuy = false;
    float age;
    int stage;
    Render::Texture* shadowTexture = nullptr;  // "FishShadow", not owned
    std::string animationId;
    std::shared_ptr<Render::ModelAnimation> model;
    bool gregarious;
    float groupFollowTimer = 0.0f;
    std::shared_ptr<GregariousGroup> group;
    math::Vector3 wanderVector{100.0f, 100.0f, 100.0f};
    float wanderPhase;
    int groupSlot = 0;
    // The school step's speed clock; 0 makes its first speed change come
    // at its first step on a fish that never joined a school.
    float groupSpeedTimer = 0.0f;
    float groupSpeedPeriod = 0.0f;
    bool inspectionMode = false;
    float inspectYaw = 0.0f;
    float inspectPitch = 0.0f;
    bool appearanceStarted = false;
    float appearanceDuration = 1.0f;
    float appearanceTimeLeft = 1.0f;
    int feedingState = 0;  // 2: feeding has ended
    std::shared_ptr<FoodPiece> targetFood;
    std::shared_ptr<PeriodicEvent> feedingTimer;
    bool foodEaten = false;
    bool satietyFull = false;
    float glassClickTimer = 0.0f;
    int glassClickCount = 0;
    std::shared_ptr<PeriodicEvent> appearanceTimer;
    Render::ShaderProgram* lightShader = nullptr;  // "TutorialLight" with "ShowPostEffect" on; not owned
    std::shared_ptr<Behaviour> behaviour;
    VariableSet nextActionParams;
    std::list<FishAction> actions;
    float actionTime = 0.0f;
};

// The fish the player last picked with the landing net; not owned.
extern Fish* fishForSell;
