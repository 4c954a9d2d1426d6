/*
 * Moves one fish along its queued path points and derives where its model and attachment points
 * stand. UpdateModelTransform drives a frame: it steps the turn, advances along the path, applies
 * the floor and the roll, builds the orientation and then places the model, each step using what
 * the earlier ones wrote. The turn methods only record a target, an axis, an angle and a speed;
 * TurnStep plays them out while no point is queued. The position shown is the path position plus a
 * wander offset, softened in depth, so it differs from the stored one.
 */
#include "fish/FishPath.h"

#include "aquarium/ThreeD.h"
#include "core/math/Easing.h"
#include "core/math/Random.h"
#include "core/math/RandomChoice.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "platform/WindowMessages.h"
#include "render/text/Font.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"
#include "state/GameInfo.h"
#include "widgets/GameUtilities.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using math::Matrix4;
using math::Vector3;

namespace {

// Limits the path position only; the wander offset is added later and can still carry the drawn
// fish below it.
constexpr float kLowestY = 50.0f;
constexpr float kDepthFloor = -1500.0f;
constexpr float kDepthSoftening = 100.0f;
constexpr float kTwentyDegrees = math::kPi / 9.0f;
// An unreachable distance from a script would otherwise loop for ever.
constexpr int kRandomPointDraws = 1000;
const char* const kLabelFont = "Floraless12_green";

// The turtle's tracks that its update keeps silent.
const char* const kTurtleSilentTracks[] = {"head_up",      "head_down",    "head_right",       "head_left",
                                           "normal_move2", "move_on_back", "rotate_to_normal", "rotate_on_back"};

// v scaled to the length; a zero vector stays zero.
Vector3 WithLength(const Vector3& v, float length)
{
    const float current = v.Length();
    return current > 0.0f ? v * (length / current) : v;
}

// An axis perpendicular to t, for a target parallel to the facing.
Vector3 PerpendicularAxis(const Vector3& t)
{
    if (t.x != 0.0f) {
        // Solves for the component that makes the dot product with t zero while the other two are
        // 0.1: t = (1, 2, 0) gives a = -0.2, and -0.2 * 1 + 0.1 * 2 = 0.
        const float a = (-0.1f * t.z - 0.1f * t.y) / t.x;
        return a == 0.0f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(a, 0.1f, 0.1f);
    }
    if (t.y != 0.0f) {
        const float a = (-0.1f * t.z - 0.1f * t.x) / t.y;
        return a == 0.0f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.1f, a, 0.1f);
    }
    if (t.z != 0.0f) {
        const float a = (-0.1f * t.y - 0.1f * t.x) / t.z;
        return a == 0.0f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.1f, 0.1f, a);
    }
    // Only a zero t gets here, and any axis is perpendicular to it.
    return Vector3(0.0f, 0.0f, 1.0f);
}

bool IsTurtleSilentTrack(const std::string& name)
{
    return std::any_of(std::begin(kTurtleSilentTracks), std::end(kTurtleSilentTracks),
                       [&name](const char* silent) { return name == silent; });
}

}  // namespace

FishPath::FishPath(int kindIndex, const Vector3& startPosition, const Vector3& startDirection, bool inStoreView)
    : Path(startPosition, startDirection), drawPosition(startPosition), storeView(inStoreView)
{
    orientation.SetIdentity();
    extraTransform.SetIdentity();
    const FishDescription& kind = gameInfo.GetFishDescription(kindIndex);
    size = storeView ? kind.storeSize : kind.size;
    // Kept unscaled, because ApplyModelTransform applies it before the scaling. The shifts below
    // are multiplied by size here and stay in the model's frame; the points start as copies and
    // are turned by the orientation on each update.
    centerShift = kind.centerShift;
    eyesShift = eyesPoint = kind.eyesShift * size;
    throatShift = throatPoint = kind.throatShift * size;
    mouthShift = mouthPoint = kind.mouthShift * size;
    balloonShift = balloonPoint = kind.balloonShift * size;
    storeShiftY = kind.storeShiftY;
    const ThreeD& view = TankView();
    inspectDistance = view.GetEyeDistance();
    inspectPoint = view.GetPointAlongSight(inspectDistance);
    // Random keys give each fish its own drift, and closing the curve keeps the offset from
    // jumping when its time wraps round.
    for (int i = 0; i < 4; ++i)
        wanderCurve.addKey(RandomPointInBox(Vector3(-20.0f, -40.0f, -20.0f), Vector3(20.0f, 40.0f, 20.0f)));
    wanderCurve.CalculateGradient(true);
    // Two zero keys let the profile be sampled before any turn has been set up, which happens when
    // StopTurning comes first; the angle is then 0.
    turnProfile.addKey(0.0f);
    turnProfile.addKey(0.0f);
    turnProfile.CalculateGradient(false);
}

Vector3 FishPath::Pos() const
{
    // The wander is added before the softening, so it cannot push the fish past the depth limit
    // either.
    return SoftenDepth(position + GetWanderOffset());
}

void FishPath::SetPos(const Vector3& value)
{
    // A progress of 1 means no turn is running. TurnStep calls Path::SetPos directly for its
    // drift, since this override would end the turn it is playing.
    turnProgress = 1.0f;
    Path::SetPos(value);
}

void FishPath::SetDirection(const Vector3&) {}

PathPoint FishPath::CurrentPoint() const
{
    return PathPoint{Pos(), FacingOf(), {}};
}

void FishPath::StartSegment()
{
    // At least one point must be queued, as the front is taken without a test.
    PathPoint& front = points.front();
    travelled = 0.0f;
    segmentLength = ArcLength(0.0f, 1.0f, 1.0f, segmentStart, front);
    float chord = segmentStart.position.Distance(front.position);
    // Ends this close would leave both tangents with almost no length, so the front point is moved
    // off and the chord set to match.
    if (chord < 0.01f) {
        front.position = segmentStart.position + WithLength(segmentStart.direction, 1.0f);
        chord = 1.0f;
    }
    segmentStart.direction = WithLength(segmentStart.direction, chord);
    front.direction = WithLength(front.direction, chord);
}

Vector3 FishPath::FacingOf() const
{
    // The stored direction knows nothing of the inspection's yaw and pitch, so the facing is read
    // back from the orientation.
    if (inspectMode)
        return Vector3(0.0f, 0.0f, -1.0f).TransformNormal(orientation);
    // A copy is normalised, which leaves the stored direction as it is; FaceDirection changes the
    // stored one.
    Vector3 facing = direction;
    return facing.Normalize();
}

Vector3 FishPath::FaceDirection()
{
    if (inspectMode)
        return FacingOf();
    direction.Normalize();
    return direction;
}

void FishPath::AddRandomPoint(float minDistance)
{
    const ThreeD& view = TankView();
    Vector3 candidate;
    for (int draw = 0; draw < kRandomPointDraws; ++draw) {
        candidate = useRandomArea ? view.GetRandomFishPosInRect(randomArea) : view.GetRandomFishPos();
        // The distance is measured from the fish's present path position, not from the last point
        // already queued.
        if (candidate.Distance(position) >= minDistance)
            break;
    }
    AddPoint(candidate, view.GetRandomFishDirection());
}

void FishPath::AddRandomPointRotatedToUser(float minDistance)
{
    if (useRandomArea)
        return;
    const ThreeD& view = TankView();
    Vector3 candidate;
    for (int draw = 0; draw < kRandomPointDraws; ++draw) {
        candidate = view.GetRandomFishPos();
        if (candidate.Distance(position) >= minDistance)
            break;
    }
    AddPoint(candidate, view.GetRandomFrontFishDirection());
}

void FishPath::RandomiseTurnSpeed(float speed)
{
    // Varies the speed by up to 15 percent either way: 2 becomes a value from 1.7 to 2.3.
    turnSpeed = speed + (-0.15f * speed + 0.3f * speed * Core::RandUnit());
}

void FishPath::RandomiseTurnDrift()
{
    const float x = -10.0f + 20.0f * Core::RandUnit();
    const float y = -10.0f + 20.0f * Core::RandUnit();
    const float z = -35.0f + 70.0f * Core::RandUnit();
    turnDrift = Vector3(x, y, z);
}

// The angle still to turn falls from turnAngle to 0.
void FishPath::StartTurnProfile()
{
    turnProfile.Clear();
    // TurnStep samples the profile backwards, from 1 down to 0: the pair of equal keys belongs to
    // the start of the turn and the 0 key to its end.
    turnProfile.addKey(0.0f);
    turnProfile.addKey(turnAngle);
    turnProfile.addKey(turnAngle);
    turnProfile.CalculateGradient(false);
}

void FishPath::TurnToVector(const Vector3& target, float speed)
{
    turnMode = 1;
    turnTarget = target.Length() == 0.0f ? Vector3(0.2f, 0.0f, 1.0f) : target;
    turnProgress = 0.0f;
    // The angle and the axis come from the target as given: a zero target
    // is faced at once, without a gradual turn.
    const Vector3 facing = FaceDirection();
    turnAngle = AngleBetweenVectors(facing, target, 0.0f);
    RandomiseTurnSpeed(speed);
    StartTurnProfile();
    RandomiseTurnDrift();
    turnAxis = facing.CrossProduct(target);
    // The cross product vanishes when the target lies straight behind as well as straight ahead,
    // and an about-turn still needs an axis.
    if (turnAxis.Length() < 0.001f)
        turnAxis = PerpendicularAxis(turnTarget);
}

void FishPath::TurnToPlayer(float speed)
{
    turnMode = 1;
    turnTarget = Vector3(0.0f, 0.0f, 1.0f);
    const float x = position.x;
    // Falls evenly from 0.3 at x = 200 to -0.3 at x = 800, so x = 350 gives 0.15. The random part
    // below adds up to 0.15 either way.
    turnTarget.x = x < 200.0f ? 0.3f : (x > 800.0f ? -0.3f : (500.0f - x) * 0.3f / 300.0f);
    turnTarget.x += -0.15f + 0.3f * Core::RandUnit();
    turnProgress = 0.0f;
    RandomiseTurnSpeed(speed);
    const Vector3 facing = FaceDirection();
    turnAngle = AngleBetweenVectors(facing, turnTarget, 0.0f);
    StartTurnProfile();
    RandomiseTurnDrift();
    turnAxis = facing.CrossProduct(turnTarget);
    // With the target straight behind, an axis near the vertical swings the fish round sideways
    // rather than head over tail.
    if (turnAxis.Length() < 0.001f)
        turnAxis = Vector3(-turnTarget.x, 1.0f, 0.0f);
}

void FishPath::TurnToHorizontal(float speed)
{
    turnProgress = 0.0f;
    // Taken as given: this turn has neither the random speed nor the drift of the other two, and
    // TurnStep works out its angle without turnProfile.
    turnSpeed = speed;
    turnMode = 0;
    const Vector3 facing = FaceDirection();
    // For a fish facing straight up or down this is almost zero, and TurnStep then leaves the
    // direction alone.
    horizontalTarget = Vector3(facing.x, 0.0f, facing.z);
    turnAngle = AngleBetweenVectors(facing, horizontalTarget, 0.0f);
    turnAxis = facing.CrossProduct(horizontalTarget);
    if (turnAxis.Length() < 0.001f)
        turnAxis = Vector3(0.0f, 0.0f, 1.0f);
}

void FishPath::StopTurning()
{
    // The target, profile and drift are those of the last turn to a vector, so its drift is moved
    // through again too.
    turnMode = 1;
    turnProgress = 0.0f;
    turnSpeed = 1.0f;
}

// Turns run only while no point is queued; the progress runs on regardless.
void FishPath::TurnStep(float dt)
{
    // The negated range also treats a NaN progress as no turn.
    if (!(turnProgress >= 0.0f && turnProgress < 1.0f))
        return;
    const float before = turnProgress;
    turnProgress = std::min(1.0f, turnProgress + dt * turnSpeed);
    if (!points.empty())
        return;
    if (turnMode == 0) {
        if (turnAngle > kTwentyDegrees && horizontalTarget.Length() > 0.001f) {
            const float eased = ease(math::Clamp(0.0f, 1.0f, turnProgress), 0.2f, 0.2f);
            // The angle left falls from turnAngle to 20 degrees: a pitch of 60 degrees is at 40
            // when eased is 0.5 and ends at 20. Smaller pitches are not touched.
            const float a = kTwentyDegrees + (turnAngle - kTwentyDegrees) * math::Clamp(0.0f, 1.0f, 1.0f - eased);
            SetFaceDirection(horizontalTarget.TransformNormal(Matrix4::RotationAxis(-turnAxis, a)));
        }
    } else if (turnMode == 1) {
        const float a = turnProfile.getGlobalFrame(ease(1.0f - turnProgress, 0.0f, 0.5f));
        // The drift follows the progress made, so a whole turn moves by turnDrift.
        Path::SetPos(position + turnDrift * (turnProgress - before));
        // The direction is found by turning the target back by the angle still left: the full
        // turnAngle gives the old facing, 0 the target. The axis is negated because it was built
        // from facing to target.
        SetFaceDirection(turnTarget.TransformNormal(Matrix4::RotationAxis(-turnAxis, a)));
    }
}

// Rolls half a turn back, smoothly, after the heading flips through the vertical.
void FishPath::Roll(float dt)
{
    // At 4 radians per second a half turn unwinds in about 0.79 seconds.
    if (rollAngle > 0.0f)
        rollAngle = std::max(0.0f, rollAngle - 4.0f * dt);
    direction.Normalize();
    if (math::Abs(direction.x) < 0.1f && math::Abs(direction.z) < 0.1f &&
        math::Sign(previousDirection.x) != math::Sign(direction.x)) {
        // A flip during an unfinished roll adds to it: 3.5 left becomes 6.64, which wraps to about
        // 0.36.
        rollAngle += math::kPi;
        if (rollAngle > math::kTwoPi)
            rollAngle -= math::kTwoPi;
    }
}

void FishPath::UpdateModelTransform(float dt, float distance, const std::shared_ptr<Render::ModelAnimation>& model,
                                    const std::string& modelName, bool inspect, float yaw, float pitch)
{
    inspectMode = inspect;
    TurnStep(dt);
    wanderTime += dt;
    // Taken after the turn and before the advance, so Roll reacts to a change of sign along the
    // path but not to one made by a timed turn.
    previousDirection = direction;
    Path::Advance(distance);
    position.y = std::max(position.y, kLowestY);
    Roll(dt);
    Matrix4::RotationY(math::kPi).Multiply(ThreeD::GetDirectionRotation(direction), orientation);
    drawPosition = Pos();
    // Inspect replaces the orientation and drawPosition set just above, so it has to run after
    // them and before the model and the attachment points use them.
    if (inspect)
        Inspect(yaw, pitch);
    SceneGraph::ModelNode* root = model ? model->GetModel().get() : nullptr;
    if (root)
        ApplyModelTransform(*root);
    UpdateAttachmentPoints();
    if (root)
        AnimateModel(*model, modelName, dt);
}

void FishPath::UpdateAttachmentPoints()
{
    // These are offsets turned into the fish's orientation, not positions; the getters add the
    // position.
    eyesPoint = eyesShift.TransformNormal(orientation);
    throatPoint = throatShift.TransformNormal(orientation);
    mouthPoint = mouthShift.TransformNormal(orientation);
    balloonPoint = balloonShift.TransformNormal(orientation);
}

void FishPath::AnimateModel(Render::ModelAnimation& model, const std::string& modelName, float dt) const
{
    if (modelName != "turtle") {
        model.GetModel()->Update(dt);
        return;
    }
    // The weights are cleared on each update, before the animations advance. The turtle advances
    // through the ModelAnimation itself, other models through their root node.
    for (auto& [name, animation] : model.GetModel()->GetAnimations())
        if (IsTurtleSilentTrack(name))
            animation->SetWeight(0.0f);
    model.Update(dt);
}

// The developer's inspection: the fish stands on the line of sight, turned
// by yaw and pitch; held keys move it and place its attachment points at the
// point under the mouse.
void FishPath::Inspect(float yaw, float pitch)
{
    const IPoint mouse = Core::inputSystem.GetMousePos();
    // Measured in pixels from (512, 384), 20 to a unit, on the model's y and z: the mouse at (612,
    // 404) gives (0, 5, 1).
    const Vector3 pick(0.0f, float(mouse.x - 512) / 20.0f, float(mouse.y - 384) / 20.0f);
    Matrix4::RotationAxis(Vector3(1.0f, 0.0f, 1.0f), pitch).Multiply(Matrix4::RotationY(math::kPi + yaw), orientation);
    // The distance changes by 10 for each frame the key is held, whatever the frame time.
    if (Core::inputSystem.IsKeyDown(Platform::VK_HOME))
        inspectDistance += 10.0f;
    if (Core::inputSystem.IsKeyDown(Platform::VK_END))
        inspectDistance -= 10.0f;
    inspectPoint = TankView().GetPointAlongSight(inspectDistance);
    drawPosition = inspectPoint;
    // Stored without size, as in the constructor, while the four below are scaled. The attachment
    // points pick up the change in the same frame.
    if (Core::inputSystem.IsKeyDown('C'))
        centerShift = pick;
    if (Core::inputSystem.IsKeyDown('E'))
        eyesShift = pick * size;
    if (Core::inputSystem.IsKeyDown('T'))
        throatShift = pick * size;
    if (Core::inputSystem.IsKeyDown('M'))
        mouthShift = pick * size;
    if (Core::inputSystem.IsKeyDown('B'))
        balloonShift = pick * size;
}

Vector3 FishPath::GetEyesPosition() const
{
    // Outside the inspection the result equals Pos() + eyesPoint.
    const Vector3& base = inspectMode ? drawPosition : position;
    return SoftenDepth(base + GetWanderOffset()) + eyesPoint;
}

Vector3 FishPath::GetMouthOffsetForHeading()
{
    direction.Normalize();
    // Applies the same two rotations as UpdateModelTransform but from the present direction, so it
    // follows a heading changed since the last update and ignores the inspection.
    return mouthShift.TransformNormal(Matrix4::RotationY(math::kPi))
        .TransformNormal(ThreeD::GetDirectionRotation(direction));
}

Vector3 FishPath::GetWanderOffset() const
{
    const float u = wanderTime / 10.0f;
    // Keeps the fraction of the 10 second period: 23 seconds give 0.3. The factor below turns keys
    // of up to (20, 40, 20) into (10, 20, 10), or (3, 6, 3) in the store view.
    const float f = math::Clamp(0.0f, 1.0f, u - float(math::FloorToInt(u)));
    return wanderCurve.getGlobalFrame(f) * (storeView ? 0.15f : 0.5f);
}

void FishPath::UseRandomArea(bool use, const IRect& area)
{
    useRandomArea = use;
    // Stored even when use is false, so switching off with the default argument also replaces the
    // old rectangle.
    randomArea = area;
}

Vector3 FishPath::SoftenDepth(const Vector3& p)
{
    if (!(p.z < kDepthFloor))
        return p;
    // Meets the unchanged depths at -1500 without a jump: -1600 becomes about -1570.5 and -2500
    // about -1596.8.
    const float z = kDepthFloor + kDepthSoftening * (2.0f / math::kPi) *
                                      std::atan((p.z - kDepthFloor) / (kDepthSoftening / 2.0f));
    return Vector3(p.x, p.y, z);
}

void FishPath::DrawSizeLabel(const FPoint& at, const std::string& label) const
{
    Render::BindFont(kLabelFont);
    // The size is cut, not rounded, to one decimal, so 1.27 prints as 1.2; sizeMultiplier is not
    // included.
    Render::PrintStringAt(at, label + " " + FloatToString(std::trunc(size * 10.0f) / 10.0f), 1.0f,
                          Render::AlignRight, false);
}

void FishPath::DrawShiftsOverlay() const
{
    struct Entry {
        const char* name;
        const Vector3& value;
        float unit;
    };
    const Entry entries[] = {{"CenterShift", centerShift, 1.0f},
                             {"EyesShift", eyesShift, size},
                             {"ThroatShift", throatShift, size},
                             {"MouthShift", mouthShift, size},
                             {"BalloonShift", balloonShift, size}};
    const ThreeD& view = TankView();
    // The text uses screen coordinates, so the tank's projection must be in place on entry; it is
    // taken off here and put back at the end.
    view.PopProjection();
    Render::BindFont(kLabelFont);
    // Dividing by the unit undoes the scaling by size: 3 at size 2 shows as 1.5.
    auto shown = [](float c, float unit) { return FloatToString(std::trunc(c * 10.0f / unit) / 10.0f); };
    for (int i = 0; i < int(std::size(entries)); ++i) {
        const Entry& e = entries[i];
        const std::string line = std::string(e.name) + " = (" + shown(e.value.x, e.unit) + ", " +
                                 shown(e.value.y, e.unit) + ", " + shown(e.value.z, e.unit) + ")";
        Render::PrintStringIPoint(IPoint(1024, 600 - 20 * i), line, 1.0f, Render::AlignRight, false);
    }
    view.PushProjection();
}
