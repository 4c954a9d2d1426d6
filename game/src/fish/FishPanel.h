#pragma once

#include "aquarium/PathPoint.h"
#include "sprites/VisualObject.h"

#include "core/math/Vector3.h"

#include <string>

// What a fish shows over itself (a balloon, a mouth effect, the satiety bar,
// a pause), hung on an anchor that moves with the fish: it fades in, stays
// shown for its display time (or until hidden), fades out, and is finished
// once hidden again when it is to be removed then. Its unique id is the
// panel id scripts get.
//
// States: hidden -> (Show with a delay) waiting -> appearing -> shown ->
// disappearing -> hidden. A fade of 0 seconds jumps.
class FishPanel : public VisualObject {
public:
    enum State { kHidden = 0, kWaiting = 1, kAppearing = 2, kShown = 3, kDisappearing = 4 };

    // drawInFirstPass: drawn with the fish's first overlay pass when it is
    // the queue front; duration: seconds shown, 0 or less until hidden;
    // removeCondition: "REMOVE_CONDITION_ACTION_FINISHED" or
    // "REMOVE_CONDITION_BEHAVIOUR_FINISHED" hide it on those messages, any
    // other text on none.
    FishPanel(bool drawInFirstPass, const PathPoint& anchor, const math::Vector3& offset, bool removeWhenHidden,
              float scale, float appearTime, float disappearTime, float duration, const std::string& removeCondition);

    // At anchor + offset, tilted like the tank, scaled and faded.
    void Draw() override;
    // Panels advance through UpdatePanel.
    void Update(float) override {}
    void AcceptMessage(const Message& message) override;
    bool IsFinished() override { return state == kHidden && removeWhenHidden; }
    void Hide() override;

    virtual void UpdatePanel(float dt, const PathPoint& newAnchor);
    // The content in the panel's own frame (origin at the anchor point).
    virtual void DrawContent() {}
    virtual void SetOffset(const math::Vector3& value) { offset = value; }
    virtual void SetScale(float value) { scale = value; }
    // A delay above 0 waits first (a waiting panel only takes the new
    // delay); 0 or less fades in now, a disappearing panel turning round.
    virtual void Show(float delay);
    using VisualObject::Show;
    // Kept by the balloons (the script's SetShiftBaloon).
    virtual void SetShift(float) {}

    int GetState() const { return state; }
    bool DrawsInFirstPass() const { return drawInFirstPass; }
    const std::string& GetTypeName() const { return typeName; }
    float GetProgress() const { return progress; }
    const PathPoint& GetAnchor() const { return anchor; }
    const math::Vector3& GetOffset() const { return offset; }
    float GetScale() const { return scale; }

protected:
    // The opacity of the current fade.
    float FadeAlpha() const;

    std::string typeName;
    float appearTime;
    float disappearTime;

private:
    void Enter(State next);

    bool drawInFirstPass;
    float scale;
    math::Vector3 offset;
    float progress = 0.0f;
    float remainingTime;
    float shownTime = 0.0f;
    bool hasDuration;
    bool removeWhenHidden;
    PathPoint anchor;
    std::string removeCondition;
    State state = kHidden;
    float delay = 0.0f;
    float stateTime = 0.0f;
};
