#pragma once

#include "aquarium/Path.h"
#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IRect.h"
#include "core/math/Matrix4.h"

#include <memory>
#include <string>

namespace Render {
class ModelAnimation;
}

// The path of one fish: a Path whose random target points lie in the tank
// (or in a screen rectangle), with timed turns of the facing direction while
// no point is queued, a slow closed wander curve added to the position, and
// the per-frame model transform and attachment points (eyes, throat, mouth,
// speech balloon). Models look along -z before the half turn about y that
// the orientation begins with. Fish shown outside the tank (the store,
// popups, extras) use the store view: the kind's store size and vertical
// shift, and a smaller wander.
class FishPath : public Path {
public:
    // The kind's sizes and shifts come from its fish description (an unknown
    // kind is logged and gets the default description).
    FishPath(int kindIndex, const math::Vector3& position, const math::Vector3& direction, bool storeView);

    // The position softened in depth, with the wander offset.
    math::Vector3 Pos() const override;
    // Ends any turn, then moves there.
    void SetPos(const math::Vector3& value) override;
    // Does nothing: the facing changes through SetFaceDirection.
    void SetDirection(const math::Vector3& value) override;
    // Pos and the facing direction.
    PathPoint CurrentPoint() const override;
    // Measures the segment, then gives both tangents the chord's length (a
    // segment of coinciding ends is stretched to one unit along the start
    // tangent first).
    void StartSegment() override;

    // The unit facing direction (normalises the direction in place); in the
    // inspection mode the model's forward axis as oriented.
    math::Vector3 FaceDirection();
    // A random point at least minDistance away (after 1000 draws the last
    // one), with a random direction.
    void AddRandomPoint(float minDistance);
    // The same with a direction towards the viewer; nothing while the random
    // area is used.
    void AddRandomPointRotatedToUser(float minDistance);
    // Turns (while no point is queued) to face the viewer, a little towards
    // the middle of the screen; speed is turns per second.
    void TurnToPlayer(float speed);
    // Turns to face the target; the zero vector stands for (0.2, 0, 1),
    // faced at once.
    void TurnToVector(const math::Vector3& target, float speed);
    // Pitches towards the horizontal, stopping 20 degrees short of it.
    void TurnToHorizontal(float speed);
    // Replays the last turn to a vector from its start over one second.
    void StopTurning();

    // The step of a frame: the turn, the distance the velocity covered, the
    // floor, the roll, the orientation and the model's transform and
    // animations. inspect, yaw and pitch are the fish's developer inspection.
    // A missing model only skips the model's part.
    void UpdateModelTransform(float dt, float distance, const std::shared_ptr<Render::ModelAnimation>& model,
                              const std::string& modelName, bool inspect, float yaw, float pitch);
    // Writes the model transform into the model's root node: the centre
    // shift, then the roll, the orientation, the scale, the placement and
    // the extra matrix.
    template <class Node>
    void ApplyModelTransform(Node& root) const;

    // The direction as it is, unnormalised.
    void SetFaceDirection(const math::Vector3& v) { Path::SetDirection(v); }
    float GetTurnProgress() const { return turnProgress; }
    math::Vector3 GetEyesPosition() const;
    math::Vector3 GetMouthPosition() const { return Pos() + mouthPoint; }
    math::Vector3 GetThroatPosition() const { return Pos() + throatPoint; }
    // The mouth's offset for a fish facing its heading (normalises the
    // direction in place).
    math::Vector3 GetMouthOffsetForHeading();
    // In the model's own orientation, not turned.
    const math::Vector3& GetBalloonShift() const { return balloonShift; }
    const math::Matrix4& GetOrientation() const { return orientation; }
    const math::Vector3& GetInspectPoint() const { return inspectPoint; }
    // Where the model was placed by the last update.
    const math::Vector3& GetDrawPosition() const { return drawPosition; }
    // A point of the closed wander curve, which repeats every 10 seconds.
    math::Vector3 GetWanderOffset() const;
    void ScaleSize(float factor) { size *= factor; }
    void SetSizeMultiplier(float multiplier) { sizeMultiplier = multiplier; }
    float GetScale() const { return sizeMultiplier * size; }
    void SetExtraTransform(const math::Matrix4& m) { extraTransform = m; }
    // Random points are taken in the screen rectangle while use is set.
    void UseRandomArea(bool use, const IRect& area = IRect());
    bool UsesRandomArea() const { return useRandomArea; }
    // The rectangle random points are taken in; its owner may change it.
    IRect& RandomArea() { return randomArea; }
    // Depths behind -1500 approach -1600 and never pass it; x and y stay.
    static math::Vector3 SoftenDepth(const math::Vector3& p);
    // Prints the label and the size, right-aligned at the point.
    void DrawSizeLabel(const FPoint& at, const std::string& label) const;
    // Developer overlay: the five shifts, in description units.
    void DrawShiftsOverlay() const;

private:
    math::Vector3 FacingOf() const;
    void TurnStep(float dt);
    void RandomiseTurnSpeed(float speed);
    void RandomiseTurnDrift();
    void StartTurnProfile();
    void Roll(float dt);
    void Inspect(float yaw, float pitch);
    void UpdateAttachmentPoints();
    void AnimateModel(Render::ModelAnimation& model, const std::string& modelName, float dt) const;

    bool useRandomArea = false;
    IRect randomArea;
    float size = 0.0f;
    math::Vector3 centerShift;
    math::Vector3 eyesPoint;
    math::Vector3 eyesShift;
    math::Vector3 throatPoint;
    math::Vector3 throatShift;
    math::Vector3 mouthPoint;
    math::Vector3 mouthShift;
    math::Vector3 balloonPoint;
    math::Vector3 balloonShift;
    math::Matrix4 orientation;
    SplinePath<math::Vector3> wanderCurve;
    float wanderTime = 0.0f;
    int turnMode = 1;  // 0 towards the horizontal, 1 towards turnTarget
    math::Vector3 turnTarget{0.2f, 0.0f, 1.0f};
    float turnProgress = 1.0f;  // a turn runs while 0 <= progress < 1
    float turnSpeed = 1.0f;     // progress per second
    float turnAngle = 0.0f;
    SplinePath<float> turnProfile;  // the angle still to turn, over the turn
    math::Vector3 turnDrift;        // moved over a whole turn to a vector
    math::Vector3 turnAxis{0.0f, 0.0f, 1.0f};
    math::Vector3 horizontalTarget;
    bool inspectMode = false;
    math::Vector3 drawPosition;
    bool storeView;
    float storeShiftY = 0.0f;
    float sizeMultiplier = 1.0f;
    math::Matrix4 extraTransform;
    float inspectDistance = 0.0f;
    math::Vector3 inspectPoint;
    float rollAngle = 0.0f;  // about the model's z axis, radians
};

template <class Node>
void FishPath::ApplyModelTransform(Node& root) const
{
    const float s = sizeMultiplier * size;
    const float shiftY = storeView ? storeShiftY : 0.0f;
    root.SetLocalTransform(math::Matrix4::Translation(centerShift));
    root.MultiplyTransform(math::Matrix4::RotationZ(rollAngle));
    root.MultiplyTransform(orientation);
    root.MultiplyTransform(math::Matrix4::Scaling(s, s, s));
    root.MultiplyTransform(math::Matrix4::Translation(drawPosition + math::Vector3(0.0f, shiftY, 0.0f)));
    root.MultiplyTransform(extraTransform);
}
