#pragma once

#include "aquarium/BaseTankItem.h"
#include "aquarium/FlatDecoration.h"
#include "aquarium/PathPoint.h"
#include "decor/EventCombination.h"

#include "core/math/FPoint.h"
#include "core/math/Vector3.h"

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

class BaseBeauty;
class DecorationEvent;
class PeriodicEvent;
namespace Render {
class Texture;
}

// A decoration or plant of the tank, read from its element of
// "Decorations.xml": a base picture cut by a border to the drawn area, named
// states (lists of pieces, some shared through named groups), events that
// choose which states show, and the points fish swim to.
//
// Events: "EVENT_NORMAL" is the idle behaviour (its combination changes at
// random whenever one ends); a press starts the decoration's own event on
// whose mask it falls, else "EVENT_MOUSE_DOWN"; the pointer over it starts
// "EVENT_MOUSE_MOVE"; a fish arriving starts its point's event. A started
// event shows one of its combinations for its duration, then idles again.
// While "EVENT_NONE" is current nothing is drawn and time stands still.
//
// Points handed to the mouse operations are drawn-area pixels (origin at the
// drawn area's lower-left corner); pieces lie on the base picture's grid.
// The tank's placement around Draw and the mouse-up, wheel, cursor and
// removal operations belong to the movable decoration.
// The developer's decoration-frame display (the key G in the tank): while it
// is on, decorations draw their frames and the decoration editor keys work.
extern bool showDecorationFrames;

class Beauty : public BaseTankItem, public FlatDecoration {
public:
    // A point of the decoration that a fish swims to (script class
    // "FishPointDescription"). The position is relative to the middle of
    // the drawn area's bottom edge.
    struct FishPointDescription {
        PathPoint point;
        math::Vector3 lookTo;
        std::string eventName;  // the decoration event the fish's arrival starts; may be empty

        math::Vector3 GetPos() const { return point.position; }
        math::Vector3 GetDirection() const { return point.direction; }
        math::Vector3 GetLookTo() const { return lookTo; }
        std::string GetEventName() const { return eventName; }
    };
    struct Border {
        int bottomY = 0, topY = 0, rightX = 0, leftX = 0;  // base-picture pixels
    };
    using Pieces = std::vector<std::shared_ptr<BaseBeauty>>;

    static constexpr int kMostEditedFishPoints = 5;

    // element: the decoration's element (null: an empty decoration, logged);
    // type "beauty" or "plant"; name the decoration's.
    Beauty(const rapidxml::xml_node<char>* element, const std::string& type, const std::string& name,
           const std::string& backgroundName);
    ~Beauty() override;

    // The current combination's pieces, shifted by the border.
    void Draw() override;
    // The first update chooses an idle combination at once.
    void Update(float dt) override;
    // "FishArrived", the border and fish-point editor messages, and
    // "KeyPress" for the mesh editor keys (developer mode only).
    void AcceptMessage(const Message& message) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    // The base picture's pixel under the point is opaque.
    bool ContainsPoint(const IPoint& point) override;
    void UploadResources() override;
    void ReleaseResources() override;
    // Plays the press reaction whenever the idle timer (45 to 60 s) fires.
    bool UpdateIdleAnimation(float dt) override;
    bool RunAnimation() override;
    bool CanRunAnimation() override { return true; }
    // The base picture, unless "EVENT_NONE" is current.
    virtual void DrawBaseTexture();
    bool IsInsideBorder(const IPoint& point) override;

    // FlatDecoration: the pieces drawn flat; GetId is the decoration's name.
    float GetWidth() const override;
    float GetHeight() const override;
    void Draw2D() override { Beauty::Draw(); }
    std::string GetId() const override { return BaseTankItem::GetId(); }

    // Shows one of the event's combinations, chosen at random; an event
    // without combinations makes the current one "EVENT_NORMAL".
    void TriggerEvent(const std::string& name);
    // Restarts every piece of the current combination's states.
    void RestartCombination();
    // Only while idle: the first own event started by a press, else "EVENT_MOUSE_DOWN".
    void PlayMouseDownReaction();

    // Developer overlay, right-aligned at x 1000 from y 600 down, a line
    // each: every group (name order) and each of its mesh pieces with the
    // labels "(x, y, angle)" and "(width, height, scale)". The label under
    // mousePos (screen pixels) selects its piece for the editor keys, the
    // position or the size label; over none, nothing is selected.
    void DrawDeveloperOverlay(const IPoint& mousePos);
    void SelectEditorPiece(const IPoint& mousePos);
    const std::shared_ptr<BaseBeauty>& GetEditorPiece() const { return editorPiece; }
    bool IsEditorPositionMode() const { return editorPositionMode; }

    // Writes the groups, border and fish points back into a copy of the
    // decoration's element (pool: its document); states and events stay.
    void SaveDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const;

    int GetFishPointDescriptionsSize() const { return int(fishPoints.size()); }
    const std::vector<FishPointDescription>& GetFishPoints() const { return fishPoints; }
    void WaitForFish() { waitingForFish = true; }
    void StopWaitingForFish() { waitingForFish = false; }
    bool WaitingForFish() const { return waitingForFish; }

    const std::string& GetCurrentEvent() const { return currentEvent; }
    int GetCombinationIndex() const { return combinationIndex; }
    float GetCombinationTime() const { return combinationTime; }
    const std::vector<EventCombination>& GetCombinations(const std::string& event) const;
    // The pieces of a state or a group; empty for an unknown name.
    const Pieces& GetStatePieces(const std::string& state) const;
    const Pieces& GetGroupPieces(const std::string& group) const;
    const Border& GetBorder() const { return border; }
    float GetMinSizeMultiplier() const { return minSizeMultiplier; }
    float GetDefaultSizeMultiplier() const { return defaultSizeMultiplier; }
    float GetMaxSizeMultiplier() const { return maxSizeMultiplier; }

protected:
    bool IsStateNormal() const { return currentEvent == kEventNormal; }

    static const char* const kEventNormal;

private:
    using PieceLists = std::map<std::string, std::shared_ptr<Pieces>>;

    // Construction steps.
    void ReadBaseTexture(const rapidxml::xml_node<char>* element);
    void ReadGroups(const rapidxml::xml_node<char>* states);
    void ReadStates(const rapidxml::xml_node<char>* states);
    std::shared_ptr<BaseBeauty> MakePiece(const rapidxml::xml_node<char>* item, const std::string& reportPrefix);
    void ReadEvents(const rapidxml::xml_node<char>* element);
    void CheckCombinations() const;
    void ReadBorder(const rapidxml::xml_node<char>* element);
    void ReadFishPoints(const rapidxml::xml_node<char>* element);
    void SetSizeLimits();

    // The current combination; null when the event or index has none.
    const EventCombination* CurrentCombination() const;
    template <class Action>
    void ForEachCurrentPiece(Action action) const;
    void TriggerAndRestart(const std::string& name);
    bool BaseOpaqueAt(const IPoint& basePoint) const;
    void PlayPressSound() const;

    // Editor messages.
    void MoveBorder(const Message& message);
    void AddFishPoint();
    FishPointDescription* EditedFishPoint(int index, const std::string& messageName);
    void RotateFishPoint(int index, const FPoint& angleShift);
    void EditSelectedPiece();
    template <class Visit>
    void ForEachOverlayLine(Visit visit) const;
    void SaveGroups(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const;
    void SaveBorder(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const;
    void SaveFishPoints(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const;

    std::vector<FishPointDescription> fishPoints;
    bool waitingForFish = false;
    math::Vector3 fishPointOffset;
    Render::Texture* baseTexture = nullptr;  // owned by the resource manager
    std::map<std::string, std::vector<EventCombination>> combinations;
    std::vector<std::shared_ptr<DecorationEvent>> decorationEvents;
    PieceLists states;
    PieceLists permanentStates;
    std::string currentEvent;
    int combinationIndex = 0;
    float combinationTime = 1000.0f;  // seconds; ends the first combination at once
    std::shared_ptr<BaseBeauty> editorPiece;  // the mesh piece the developer overlay selected
    bool editorPositionMode = false;          // its position label, rather than its size label
    std::shared_ptr<PeriodicEvent> idleTimer;
    Border border;
    float minSizeMultiplier = 0.7f;
    float defaultSizeMultiplier = 1.0f;
    float maxSizeMultiplier = 1.4f;
};
