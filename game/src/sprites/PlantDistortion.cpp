/*
 * A stroke of the pointer passes from SEDM_Plant, which weights it, to BoneSystem, which picks the
 * nearest bone and gives it and its neighbours an angle to ease to. Update then moves the stored
 * angles step by step and turns the bone positions with them, and the vertices are placed from
 * those positions. Each stored angle is a bone's own bend, while GetBoneAngle measures the bends
 * added up along the chain. Bone positions are in bone units and are scaled to pixels only where
 * they are used.
 */
#include "sprites/PlantDistortion.h"

#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"
#include "render/Distortion.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "sprites/SpriteAngles.h"

#include <algorithm>
#include <cmath>

namespace {

using Element = rapidxml::xml_node<char>;

// Bone angles are measured from the positive x axis, so smaller values lean towards positive x.
constexpr float kUpright = math::kPi / 2.0f;

// Turned about the centre by the angle (counter-clockwise, y up).
FPoint TurnedAbout(const FPoint& point, const FPoint& centre, float angle)
{
    return centre + (point - centre).Rotated(angle);
}

}  // namespace

BoneSystem::BoneSystem(const IRect& rect, const FPoint& origin_)
    : halfWidth(math::Round(float(rect.width) * 0.5f)), height(rect.height), origin(origin_)
{
}

// leftLimit bounds angles below upright and rightLimit those above. The first bone added is fixed
// and serves as the root that the others turn on.
void BoneSystem::AddBone(float leftDegrees, float rightDegrees)
{
    Bone bone;
    bone.rest = FPoint(0.0f, float(bones.size()));
    bone.angle = kUpright;
    bone.leftLimit = std::clamp(leftDegrees, 0.0f, 90.0f) * SpriteAngles::kRadiansPerDegree;
    bone.rightLimit = std::clamp(rightDegrees, 0.0f, 90.0f) * SpriteAngles::kRadiansPerDegree;
    bone.fixed = bones.empty();
    bones.push_back(bone);
    for (Bone& each : bones)
        each.position = each.rest;
}

// Works from positions, so it includes the turns of the bones below: with bones 1 and 2 each bent
// by 0.1, bone 2 stores pi / 2 + 0.1 but reads pi / 2 + 0.2 here.
float BoneSystem::GetBoneAngle(int index) const
{
    if (index <= 0 || index >= int(bones.size()))
        return kUpright;
    const FPoint d = bones[std::size_t(index)].position - bones[std::size_t(index - 1)].position;
    // An exactly upright or level segment falls back on the bone's stored angle.
    if (d.x == 0.0f || d.y == 0.0f)
        return bones[std::size_t(index)].angle;
    return std::atan2(std::fabs(d.y), d.x);
}

void BoneSystem::SetBoneAngle(int index, float angle)
{
    if (index <= 0 || index >= int(bones.size()))
        return;
    Bone& bone = bones[std::size_t(index)];
    const float low = kUpright - bone.leftLimit, high = kUpright + bone.rightLimit;
    const float held = std::clamp(angle, low, high);
    if (held == low || held == high)
        bone.settled = true;
    // The positions turn by the change left after clamping, not the one asked for. They are turned
    // on from where they are and never rebuilt from the angles, so both must move by the same
    // amount.
    const float change = held - bone.angle;
    bone.angle = held;
    const FPoint hinge = bones[std::size_t(index - 1)].position;
    for (std::size_t i = std::size_t(index); i < bones.size(); ++i)
        bones[i].position = TurnedAbout(bones[i].position, hinge, change);
}

// Starts a fresh ease of the given change from the present angle. Clearing settled keeps MouseMove
// from bending the bone again before the ease is done, and clearing idle lets Update step it.
void BoneSystem::Aim(Bone& bone, float change)
{
    bone.change = change;
    bone.progress = 0.0f;
    bone.speed = 0.0f;
    bone.idle = false;
    bone.settled = false;
}

// The same own angle on several bones curls the chain: 0.1 off upright on three bones in a row
// leaves the top one leaning 0.3.
void BoneSystem::SetTarget(int index, float angle)
{
    for (int i = int(bones.size()) - 1; i >= index && i >= 0; --i)
        Aim(bones[std::size_t(i)], angle - bones[std::size_t(i)].angle);
}

void BoneSystem::SetHalfTarget(int index, float angle)
{
    if (index < 0 || index >= int(bones.size()))
        return;
    Bone& bone = bones[std::size_t(index)];
    Aim(bone, (angle - bone.angle) * 0.5f);
}

void BoneSystem::Update(float dt)
{
    // Goes from the root up; each SetBoneAngle carries all the bones above along.
    for (std::size_t i = 1; i < bones.size(); ++i) {
        Bone& bone = bones[i];
        if (bone.fixed || bone.idle)
            continue;
        float angle = bone.angle;
        if (bone.change != 0.0f) {
            bone.speed += 3.0f * dt;
            const float share = bone.progress / bone.change;
            // The ease aims at a share of the change that grows with speed up to 1, and waits if
            // progress is already ahead of it. With a change of 0.2 and dt 0.1, the first step is
            // 0.2 x 0.1 x 0.3 = 0.006 and the second 0.2 x 0.1 x 0.57 = 0.0114.
            const float eased = share > bone.speed ? share : std::min(bone.speed, 1.0f);
            const float step = bone.change * dt * (eased - share);
            angle += step;
            bone.progress += step;
            // Steps shrink as the goal nears, so the ease counts as done within 0.01 radians of
            // it.
            if ((bone.change > 0.0f && bone.progress > bone.change - 0.01f) ||
                (bone.change < 0.0f && bone.progress <= bone.change + 0.01f)) {
                bone.change = 0.0f;
                bone.progress = 0.0f;
                bone.settled = true;
            }
            // Also true once the block above has zeroed the change, which is how speed gets
            // cleared after a finished ease.
            if (std::fabs(bone.change) < 0.01f) {
                bone.speed = 0.0f;
                bone.change = 0.0f;
                bone.progress = 0.0f;
                bone.settled = true;
            }
            // With the pointer gone the ease runs on, but the bone may be bent again at once.
            if (!cursorOver)
                bone.settled = true;
        }
        // The drift works during an ease too, on top of its step. A quarter turn would take 20
        // units of dt.
        if (bone.angle == kUpright)
            bone.settled = true;
        else if (bone.angle < kUpright)
            angle += kUpright * dt / 20.0f;
        else
            angle -= kUpright * dt / 20.0f;
        if (angle != bone.angle)
            SetBoneAngle(int(i), angle);
    }
}

// The index is not checked here; MouseMove passes 2 or more. A stroke towards positive x lowers
// the angle, so the chain leans the way the pointer goes.
void BoneSystem::Bend(int index, const IPoint& cursor, const FPoint& force)
{
    const Bone& bone = bones[std::size_t(index)];
    const float d = std::fabs(origin.x + float(halfWidth) - float(cursor.x));
    const float f = std::min(std::fabs(force.x), 10.0f);
    // A stroke of 10 or more at 30 pixels from the centre line gives 0.5 x 10 / 20 = 0.25 radians,
    // at the centre 0.5. Beyond 60 pixels the bend is negative and goes the other way.
    const float bend = (60.0f - d) / 60.0f * f / 20.0f;
    const float aim = force.x >= 0.0f ? bone.angle - bend : bone.angle + bend;
    if (index >= 2)
        SetHalfTarget(index - 1, aim);
    if (index + 1 < int(bones.size()))
        SetTarget(index + 1, aim);
    Bone& bent = bones[std::size_t(index)];
    // Only this bone's aim is clamped beforehand; the neighbours meet their limits in SetBoneAngle
    // as they move.
    Aim(bent, std::clamp(aim, kUpright - bent.leftLimit, kUpright + bent.rightLimit) - bent.angle);
}

void BoneSystem::MouseMove(const IPoint& cursor, const FPoint& force)
{
    const int count = int(bones.size());
    if (count <= 2)
        return;
    const IPoint local = (FPoint(cursor) - origin).ToIPoint();
    int nearest = -1;
    float best = 0.0f;
    for (int i = 2; i < count; ++i) {
        const Bone& bone = bones[std::size_t(i)];
        if (i > 2 && bone.fixed)
            continue;
        // Bone 2 divides by n - 2, the others by n - 1, as the data was tuned to.
        const float span = float(i == 2 ? count - 2 : count - 1);
        // With a height of 100 and 5 bones at rest, bone 2 is tested at y = 2 + 200 / 3, about
        // 68.7, and bone 3 at 3 + 300 / 4 = 78.
        const FPoint test(float(halfWidth) + bone.position.x,
                          bone.position.y + bone.position.y * float(height) / span);
        const float distance = test.Distance(FPoint(local));
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    // The nearest bone is chosen first and tested after, so while it is still easing the stroke is
    // dropped, not passed to another bone.
    if (nearest >= 0 && bones[std::size_t(nearest)].settled)
        Bend(nearest, cursor, force);
}

SEDM_Plant::SEDM_Plant(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SE_DistortionMouse(std::move(grid_), origin_),
      system(std::make_shared<BoneSystem>(grid ? grid->GetRect() : IRect(), origin_))
{
    const FPoint stroke(Xml::ReadFloatOr(element, "vector_x", 1.0f), Xml::ReadFloatOr(element, "vector_y", 0.0f));
    // Weights of 3 and 4 become 0.6 and 0.8, so 10 pixels across count as 6.
    weights = stroke.x == 0.0f && stroke.y == 0.0f ? stroke : stroke.Normalized();
    const float first = float(Xml::ReadIntOr(element, "firstAngle", 10));
    const int step = Xml::ReadIntOr(element, "nextAngleMul", 2);
    const int capLeft = Xml::ReadIntOr(element, "nextAngleLimLeft", 15);
    const int capRight = Xml::ReadIntOr(element, "nextAngleLimRight", 15);
    // By default bone 3 may lean 10 + 6 = 16 degrees, and bones from 8 up 10 + 15 = 25.
    for (int i = 0; i < rows; ++i)
        system->AddBone(first + float(std::clamp(i * step, 0, capLeft)), first + float(std::clamp(i * step, 0, capRight)));
    animatePosition = true;
}

void SEDM_Plant::SetPosition(const FPoint& newOrigin)
{
    SE_DistortionMouse::SetPosition(newOrigin);
    // The bones measure the pointer against their own copy of the origin, so the two have to move
    // together.
    system->origin = newOrigin;
}

void SEDM_Plant::OnMouseEnter()
{
    hovered = true;
    system->cursorOver = true;
}

void SEDM_Plant::OnMouseOutside()
{
    hovered = false;
    system->cursorOver = false;
}

void SEDM_Plant::MouseMove(const IPoint& point)
{
    const FPoint stroke(float(point.x - last.x), float(point.y - last.y));
    if (hovered)
        system->MouseMove(point, FPoint(weights.x * stroke.x, weights.y * stroke.y));
    // Kept up to date outside the sprite too, so the first stroke after entry is not measured from
    // an old exit point.
    last = point;
}

void SEDM_Plant::Update(float dt)
{
    system->Update(dt);
    if (!isLinkTarget)
        UpdateVertices(dt);
}

void SEDM_Plant::UpdateVertexPosition(float, int column, int row)
{
    const int count = int(system->bones.size());
    const float boneLength = float(system->height) / float(count - 1);
    const float cellHeight = float(system->height) / float(rows - 1);
    const float xoff = (float(column) - float(columns - 1) / 2.0f) * boneLength;
    const int k = std::min(row * count / rows, count - 1);
    // A row tilts by a quarter of its bone's lean: 0.4 radians tilt it by 0.1.
    const float turn = (system->GetBoneAngle(k) - kUpright) / 4.0f;
    const FPoint q = FPoint(float(column) + xoff, 0.0f).Rotated(turn);
    const BoneSystem::Bone& bone = system->bones[std::size_t(k)];
    // With bones and cells 25 long, bone 4 at (0.5, 3.9) moves its row 12.5 across and 2.5 down,
    // before the tilt is added.
    FPoint offset(bone.position.x * boneLength + q.x - xoff, (bone.position.y - float(k)) * cellHeight + q.y);
    if (isLinkTarget)
        offset = offset + grid->GetVertexPosition(column, row, 0);
    grid->SetVertexPosition(column, row, offset.x, offset.y, 0);
}

void SEDM_Plant::DrawVertexDots()
{
    Render::RenderDeviceInterface& device = *Render::device;
    const std::vector<BoneSystem::Bone>& bones = system->bones;
    // Taking at least 2 keeps the unsigned subtraction from reaching 0 or wrapping round.
    const float boneLength = float(system->height) / float(std::max<std::size_t>(bones.size(), 2) - 1);
    auto place = [&](const BoneSystem::Bone& bone) {
        return FPoint(bone.position.x * boneLength + float(system->halfWidth), bone.position.y * boneLength);
    };
    device.SetTexturing(false);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const FPoint at = place(bones[i]);
        device.SetCurrentColor(Color::FromRGBA(255, 0, 0, 255));
        Render::DrawRectXYWH(int(at.x), int(at.y), 2, 2, 0.0f, 1.0f, 0.0f, 1.0f);
        if (i + 1 < bones.size()) {
            device.SetCurrentColor(Color::FromRGBA(255, 0, 0, 63));
            Render::DrawLine(at, place(bones[i + 1]));
        }
    }
    // Colour and texturing are device state, so they are put back for whatever is drawn next.
    device.SetCurrentColor(Color());
    device.SetTexturing(true);
}
