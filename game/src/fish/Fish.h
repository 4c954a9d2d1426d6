#pragma once

#include "aquarium/BaseTankItem.h"

#include "core/data/VariableSet.h"
#include "core/math/FPoint.h"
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
    bool backdropFish = false;   // in the tank behind a level's board, which takes the pointer: shows no name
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
    // The messages of the aquarium and of scripts (FishMessages.cpp).
    void AcceptMessage(const Message& message) override;
    // True when the click hit the fish; with the landing net it picks the
    // fish for sale and opens the sell popup.
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint&) override { return IsPicked(); }
    int GetCursorState(const IPoint&) override { return IsPicked() ? 1 : 0; }
    bool IsFinished() override { return removed; }
    // The panels' first pass (and, in developer mode, the attachment points
    // while their keys are held); the second.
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
    float GetAge() const { return age; }
    int GetStage() const { return stage; }
    bool IsSatietyFull() const { return satietyFull; }
    bool IsTutorialFish() const { return tutorialFish; }
    bool IsPanelFish() const { return panelFish; }
    int GetFeedingState() const { return feedingState; }
    float GetGroupSpeedTimer() const { return groupSpeedTimer; }
    float GetGroupSpeedPeriod() const { return groupSpeedPeriod; }
    int GetActionsQueueSize() const { return int(actions.size()); }

    // The action queue (FishActions.cpp). The front action runs; actionTime
    // counts its seconds. Adding to an empty queue begins the action at once.
    void AddActionToQueue(const std::string& initFunction, const std::string& finishFunction,
                          const std::string& finishCondition, float duration, const std::string& conditionFunction);
    // Also empties the pending parameters when params is another set.
    void AddActionToQueueWithVar(const std::string& initFunction, const std::string& finishFunction,
                                 const std::string& finishCondition, float duration,
                                 const std::string& conditionFunction, const VariableSet& params);
    void ReplaceFirstActionOfQueue(const std::string& initFunction, const std::string& finishFunction,
                                   const std::string& finishCondition, float duration,
                                   const std::string& conditionFunction);
    // Finishes the front action and drops the rest; a running
    // "Init_ACTION_SETTING_GLOBAL_ANIMATION" stays, unfinished.
    void ClearActionsQueue();
    // Stops the fish, its face and its speech, and clears its queue.
    void ClearAllActions();
    void SetPosition(const math::Vector3& position, const math::Vector3& direction);
    void AddEndMessageToLastAction(const Message& message);
    void AddActionToQueue_WaitDialog(const std::string& idScene, int fishNumber);
    void AddActionToQueue_WaitOtherPerson();
    void AddActionToQueue_GoToNextDialogScene(const std::string& idScene);
    void AddActionToQueue_GlobalAnimation(const std::string& anim, float appearance, float disappearance);
    void AddActionToQueue_ShowGlobalAnim(const std::string& anim);
    void AddActionToQueue_AddTalkText(const std::string& textId);
    void AddActionToQueue_AddTalkTimeText(const std::string& textId, float time);
    void AddActionToQueue_AddMovePoint(const math::Vector3& screenPoint, const math::Vector3& dir, float speed);
    void AddActionToQueue_TurningToVector(const math::Vector3& dir, float speed);
    void AddActionToQueue_TurningOnVector(const math::Vector3& dir, float speed);
    void AddActionToQueue_TurningToPlayer(float speed);
    void AddActionToQueue_TurningToHorizontal(float speed);
    void AddActionToQueue_EyesTurning(const math::Vector3& dir, float speed, float pause);
    void AddActionToQueue_AddMimic(const std::string& mimic, float speed, float pauseDuration, float delay,
                                   float disappearanceDuration);
    void AddActionToQueue_SetMimic(const std::string& mimic, float speed, float pauseDuration, float delay,
                                   float disappearanceDuration);
    // The set the next queued action receives; scripts fill it in place.
    VariableSet& GetNextActionVariableSet() { return nextActionParams; }
    std::string GetCurrentActionInitFunctionName() const;
    const std::list<FishAction>& GetActions() const { return actions; }
    float GetActionTime() const { return actionTime; }
    // Start and end of the front action; on an empty queue they log and
    // change nothing.
    void BeginAction();
    void FinishAction();
    // The update's test of the front action; finishes and begins as many
    // timed actions as the surplus time covers, at most kMaxActionsPerCheck.
    void CheckActionFinished();
    void StartGregariousSwimmingAction(float duration);
    static constexpr int kMaxActionsPerCheck = 32;

    // Behaviours (FishBehaviours.cpp). False when "SetBehaviourTest" vetoes.
    bool SetBehaviour(const std::string& name, const VariableSet& params);
    void SetGregariousSwimming(float speed, float duration);
    std::string GetBehaviour() const { return behaviour ? behaviour->name : std::string(); }
    // The aquarium offers a food piece lying at foodPosition.
    void TryStartFeeding(const std::shared_ptr<FoodPiece>& food, const math::Vector3& foodPosition);
    // Below the kind's maximum satiety, unless the fish ate its fill and is
    // still above 0.7 of it.
    bool WantsFood() const;
    // Raises satiety by amount, to at most the maximum + 1; answers the new
    // satiety less the old one's whole part (what the tank's food pool loses).
    float AddSatiety(int amount);
    // Ages the fish by dt seconds of play (its growth stage follows the age)
    // and lowers its satiety, never below 0.
    void Grow(float dt) override;
    bool SetTutorialFish(bool on);
    // Asks the scripts for a new behaviour when the queue has run dry.
    void SelectNextBehaviour();

    // The script interface (FishScriptInterface.cpp).
    bool IsLookAtDecoration() const;
    bool IsLookAtDecorationId(int id) const;
    bool IsFishSeen();
    static bool IsFishSeenInPoint(const math::Vector3& point);
    // Inside the screen rectangle where fish count as seen, edges excluded.
    static bool IsSeenOnScreen(const FPoint& screen);
    float GetHunger() const;
    float GetTimeFromEating() const { return timeFromEating; }
    bool IsLastBuy() const { return lastBuy; }
    void SetLastBuy(bool value) { lastBuy = value; }
    int GetCountClick() const { return glassClickCount; }
    bool WaitDialog() const { return dialogNumber > 0 && waitingInDialog; }
    bool InDialog() const { return dialogNumber > 0; }
    int GetDialogNumber() const { return dialogNumber; }
    void MoveTo(const math::Vector3& target, const math::Vector3& direction, float speed);
    bool IsSpeaking() const;
    bool IsThinking() const;
    bool IsSameGregarious(const std::string& kindName) const { return gregarious && animationId == kindName; }
    void Set_FLAG_FIXING_TRAJECTORY(bool value) { FLAG_FIXING_TRAJECTORY = value; }
    void Set_FLAG_EYES_TURNING(bool value) { FLAG_EYES_TURNING = value; }
    void Set_FLAG_BLINKING(bool value) { FLAG_BLINKING = value; }
    void Set_FLAG_RETURNING_TO_SCREEN(bool value) { FLAG_RETURNING_TO_SCREEN = value; }
    bool IsBlinkingOn() const { return FLAG_BLINKING; }
    bool IsFixingTrajectory() const { return FLAG_FIXING_TRAJECTORY; }
    void ClearMouthQueue(bool immediately);
    // Ends a running dialog: "FinishFishDialog" to the tank screen.
    void FinishDialog();
    // Appends the fish to the active player's current tank record, at its
    // position truncated to whole units with depth 0.
    void SaveToTankInfo() override;
    bool IsInspectionMode() const { return inspectionMode; }
    bool IsRemoved() const { return removed; }
    const std::shared_ptr<GregariousGroup>& GetGroup() const { return group; }
    int GetGroupSlot() const { return groupSlot; }
    const math::Vector3& GetWanderVector() const { return wanderVector; }

    static constexpr float kShadowFadeHeight = 300.0f;
    // The shadow picture centred on the floor under the tank point, scaled.
    static void DrawFloorShadow(Render::Texture& shadow, const math::Vector3& position, float scale);

private:
    Fish(const FishCreateInfo& info, const FishDescription& description);
    void MakeParts(const FishCreateInfo& info, const rapidxml::xml_node<char>* common);
    math::Vector3 SatietyBarShift(const rapidxml::xml_node<char>* common) const;
    void DrawShadow();
    void DrawModel();
    // Developer overlay: "X" shows every attachment point and the shifts;
    // in inspection mode "C", "E", "M", "T" and "B" show their own point.
    void DrawAttachmentPoints() const;
    friend class GregariousGroup;

    // The update's steps (FishUpdate.cpp).
    void UpdateGlassClicks(float dt);
    void UpdateSatietyBar();
    void UpdateBlinkAndGlance(float dt);
    void MakeEyeMovements();
    void BrakeAndDriveFins(float dt);
    void UpdateParts(float dt);
    void UpdateActions(float dt);
    void ReturnToScreen();
    bool BoxSeenOnScreen() const;
    // The internal actions (FishActions.cpp).
    bool TestFinishCondition(const FishAction& action, float& surplus) const;
    void BeginFrontAction(const FishAction& action);
    void FinishFrontAction(const FishAction& action);
    void AddTalkAction(const std::string& textId, float time, bool timeGiven);
    void AddTurningAction(const math::Vector3& dir, float speed, const char* type);
    void AddMimicAction(const char* initFunction, const std::string& mimic, float speed, float pauseDuration,
                        float delay, float disappearanceDuration);
    void StopAndClear(bool clearMouthQueueAtOnce);
    // The internal actions of entering the tank and eating (FishFeeding.cpp).
    void AppearanceBegin();
    void AppearanceStep(float dt);
    void SendTrailBubble(float u);
    void FeedingBegin();
    void FeedingStep(float dt);
    void LookAtFood(const math::Vector3& food);
    void ApproachFood(float dt, const math::Vector3& food, float distance);
    void EatFood();
    void AnnounceStar();
    void FeedingFinish();
    void AimAtFood(const math::Vector3& food, bool swimThrough);
    // Developer keys of "KeyPress" (FishMessages.cpp).
    void DeveloperKey(int key);
    void SendToTankWidget(Message& message) const;
    int SellPrice() const;

    bool panelFish;
    bool backdropFish;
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
