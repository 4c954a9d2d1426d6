/*
 * Places an eye and a target, tilts both, and converts between tank points and screen points by
 * cutting sight lines with planes. Setup derives the distances from the field of view;
 * SetViewAngles and UpdateViewMatrix turn them into viewEye, viewTarget and viewProjection, which
 * the conversions, floor tests and projection calls read. Item placement and some of the random
 * fish positions build on those conversions. The angles have to change through SetViewAngles, or
 * the stored tilt and the eye no longer agree. The fog values are separate state, handed to the
 * render device when items are drawn.
 */
#include "aquarium/ThreeD.h"

#include "core/math/Random.h"
#include "gui/InputSystemImpl.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using math::Matrix4;
using math::Vector3;

constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
constexpr float kLowestFishY = 50.0f;
constexpr int kRandomTries = 1000;
constexpr int kNearFishTries = 2001;

// Turns about the X axis, or about the Y axis.
Vector3 TurnX(const Vector3& v, float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return Vector3(v.x, v.y * c - v.z * s, v.y * s + v.z * c);
}

Vector3 TurnY(const Vector3& v, float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return Vector3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

// The back buffer's size; the logical screen's without a device.
FPoint BackBufferSize()
{
    int width = Render::device ? Render::device->GetBackBufferWidth() : 0;
    int height = Render::device ? Render::device->GetBackBufferHeight() : 0;
    // Each side falls back on its own, so a device that reports a zero width or height still gives
    // a size that can be divided and scaled.
    return FPoint(width > 0 ? float(width) : kScreenWidth, height > 0 ? float(height) : kScreenHeight);
}

// The heading h about the vertical, pitched by p.
Vector3 PitchedHeading(float h, float p)
{
    const Vector3 heading(std::cos(h), 0.0f, std::sin(h));
    // Heading and vertical are perpendicular unit vectors, so the axis is a horizontal unit
    // vector: heading (1, 0, 0) gives (0, 0, 1).
    const Vector3 axis = heading.CrossProduct(Vector3(0.0f, 1.0f, 0.0f));
    Vector3 direction = heading.TransformNormal(Matrix4::RotationAxis(axis, p));
    return direction.Normalize();
}

}  // namespace

ThreeD::ThreeD()
{
    projection.SetIdentity();
    viewProjection.SetIdentity();
    view.SetIdentity();
    Setup(0.0f, 0.0f);
    if (gameInfo.GetGameMode() == GameInfo::MODE_ISPY)
        itemFogNear = 1000.0f;
}

void ThreeD::Setup(float nearDelta, float farDelta)
{
    // The shifts add up over calls, so Setup(10, 0) twice moves the near plane by 20, while
    // Setup(0, 0) only resets the view.
    nearShift += nearDelta;
    farShift += farDelta;
    fieldOfView = math::kPi * 40.0f / 180.0f;
    // At this distance the 40 degree view is exactly 1024 wide on the plane z = 0: 512 / tan(20
    // degrees) is about 1407.
    eyeDistance = 512.0f / std::tan(fieldOfView / 2.0f);
    eye = Vector3(512.0f, 384.0f, eyeDistance);
    target = Vector3(512.0f, 384.0f, 0.0f);
    viewEye = eye;
    viewTarget = target;
    fishZNear = 0.0f;
    fishZFar = -eyeDistance;
    // Without shifts the near plane lies about 507 from the eye and the far plane about 3313,
    // which is 500 beyond the depth of fishZFar.
    nearPlane = eyeDistance - 900.0f + nearShift;
    farPlane = eyeDistance - fishZFar + 500.0f + farShift;
    // Half the width and height of the view at the near plane; 0.75 is 768 / 1024.
    const float w = std::tan(fieldOfView / 2.0f) * nearPlane, h = 0.75f * w;
    projection = math::PerspectiveOffCenterRH(-w, w, -h, h, nearPlane, farPlane);
    // Turning about X keeps the eye's distance from the floor's front edge;
    // this angle brings it to the height 500.
    tilt = std::atan(eye.y / eye.z) - std::asin(500.0f / std::sqrt(eye.y * eye.y + eye.z * eye.z));
    // Must come before the floor's edge is projected below, because that projection reads viewEye,
    // viewTarget and tilt. The tilt is about -4.8 degrees here.
    SetViewAngles(tilt, 0.0f);
    floorZLimit = fishZFar;
    // The far edge of the floor is seen at a height of about 250, so the floor rectangle covers
    // the lowest 250 rows of the screen. The x of the point has no effect on this height.
    const float y = Get2DScreenPosFrom3DSpacePos(Vector3(0.0f, 0.0f, floorZLimit)).y;
    floorRect = IRect(0, 0, 1024, static_cast<int>(y));
    floorFarEdgeY = y;
}

void ThreeD::SetViewAngles(float newTilt, float newPan)
{
    tilt = newTilt;
    pan = newPan;
    // Both turns start from the untilted eye and target, so repeated calls replace the angles
    // instead of adding to them.
    viewEye = TurnX(eye, tilt);
    viewTarget = TurnX(target, tilt);
    // The pan swings the eye about the vertical line through its own x and z = 0; the target stays
    // where the tilt put it.
    viewEye = Vector3(viewEye.x, 0.0f, 0.0f) + TurnY(Vector3(0.0f, viewEye.y, viewEye.z), pan);
    UpdateViewMatrix();
}

void ThreeD::UpdateViewMatrix()
{
    view = math::LookAtRH(viewEye, viewTarget, Vector3(0.0f, 1.0f, 0.0f));
    // With row vectors the view has to be the left factor, so that a point is first brought before
    // the eye and then projected.
    view.Multiply(projection, viewProjection);
}

void ThreeD::SetFloorHeight(int height)
{
    // Only the rectangle changes; floorFarEdgeY and floorZLimit keep the values from Setup.
    floorRect = IRect(0, 0, 1024, height);
}

void ThreeD::UpdateLightPos()
{
    const FPoint size = BackBufferSize();
    lightPos = Get3DScreenPosFrom2DScreenPos(FPoint(size.x / 2.0f, size.y / 2.0f));
}

Vector3 ThreeD::IntersectLinePlane(const Vector3& normal, const Vector3& planePoint, const Vector3& a, const Vector3& b)
{
    const float denominator = normal.DotProduct(b - a);
    if (denominator == 0.0f)
        return a;
    // t is not limited to 0..1, so the meeting point may lie beyond b or behind a. From a height
    // of 500 through a point at 250, the plane y = 0 is met at t = 2.
    const float t = (normal.DotProduct(planePoint) - normal.DotProduct(a)) / denominator;
    return a + (b - a) * t;
}

Vector3 ThreeD::Get3DScreenPosFrom3DSpacePos(const Vector3& p) const
{
    // The screen plane passes through the origin, since tilting about the X axis leaves the origin
    // in place; that is why a zero vector serves as the plane's point.
    return IntersectLinePlane(SightLine(), Vector3(), viewEye, p);
}

FPoint ThreeD::Get2DScreenPosFrom3DSpacePos(const Vector3& p) const
{
    // Undoing the tilt lays the screen plane back on z = 0, where x and y are the screen
    // coordinates. The pan is not undone.
    const Vector3 onScreen = TurnX(Get3DScreenPosFrom3DSpacePos(p), -tilt);
    return FPoint(onScreen.x, onScreen.y);
}

Vector3 ThreeD::Get3DScreenPosFrom2DScreenPos(const FPoint& p) const
{
    return TurnX(Vector3(p.x, p.y, 0.0f), tilt);
}

Vector3 ThreeD::Get3DScreenPosFrom2DScreenPos(const IPoint& p) const
{
    return Get3DScreenPosFrom2DScreenPos(FPoint(p));
}

float ThreeD::GetPerspectiveScale(const Vector3& p) const
{
    // Depth is measured after undoing the tilt: 1 on the screen plane, 0.5 one eye distance behind
    // it. The point must lie in front of the eye, as the divisor reaches 0 there.
    return eyeDistance / (eyeDistance - TurnX(p, -tilt).z);
}

float ThreeD::GetViewHeightAt(const Vector3& p) const
{
    return BackBufferSize().y / GetPerspectiveScale(p);
}

Vector3 ThreeD::GetPointAlongSight(float distance) const
{
    Vector3 sight = SightLine();
    return viewEye + sight.SetLength(distance);
}

Vector3 ThreeD::GetTankPointUnderScreenPos(const FPoint& screenPos, const FPoint& anchor, float halfWidth) const
{
    const Vector3 onScreen = Get3DScreenPosFrom2DScreenPos(screenPos);
    const Vector3 u = onScreen - viewEye;
    // The picture leans with the tilt, so a pixel anchor.y up its side is only anchor.y *
    // cos(tilt) above the floor.
    Vector3 hit = IntersectLinePlane(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, anchor.y * std::cos(tilt), 0.0f),
                                     viewEye, onScreen);
    // A sight line that hits beyond the far limit, or falls by 1 unit or less on its way to the
    // screen plane, is cut at the far limit instead.
    if (hit.z < floorZLimit || u.y > -1.0f)
        hit = IntersectLinePlane(SightLine(), Vector3(0.0f, 0.0f, floorZLimit), viewEye, hit);
    // A positive depth after undoing the tilt means the point is in front of the screen plane, so
    // it is moved back along the sight line onto it.
    if (TurnX(hit, -tilt).z > 0.0f)
        hit = IntersectLinePlane(SightLine(), Vector3(), viewEye, hit);
    // Steps from the anchor to the middle of the bottom edge. With halfWidth 50 and anchor (20,
    // 10) this is 30 to the right and 10 down the picture, which brings a hit on the anchor's
    // plane back to y = 0.
    return hit + TurnX(Vector3(halfWidth - anchor.x, -anchor.y, 0.0f), tilt);
}

FPoint ThreeD::GetItemPointUnderScreenPos(const FPoint& screenPos, const Vector3& origin, float angleDegrees,
                                          float halfWidth) const
{
    const Vector3 normal = TurnX(Vector3(0.0f, 0.0f, 1.0f), angleDegrees * math::kPi / 180.0f);
    const Vector3 hit = IntersectLinePlane(normal, origin, viewEye, Get3DScreenPosFrom2DScreenPos(screenPos));
    // The origin is the middle of the bottom edge, so adding halfWidth counts x from the left
    // edge: a hit 30 left of the origin with halfWidth 50 gives 20.
    const Vector3 r = hit - origin + Vector3(halfWidth, 0.0f, 0.0f);
    return FPoint(r.x, TurnX(Vector3(0.0f, r.y, r.z), -tilt).y);
}

IPoint ThreeD::Rounded(const FPoint& p)
{
    return IPoint(math::Round(p.x), math::Round(p.y));
}

Vector3 ThreeD::ClampToFloorRect(const Vector3& p, float halfWidth) const
{
    const IPoint seen = Rounded(Get2DScreenPosFrom3DSpacePos(p));
    if (floorRect.Contains(seen))
        return p;
    const int x0 = floorRect.x + 1, y0 = floorRect.y + 1;
    // Keeps one pixel inside the rectangle: a floor of 1024 by 250 allows x 1..1023 and y 1..249.
    // The inner max keeps the upper bound from falling below the lower one in a tiny rectangle,
    // which std::clamp does not allow.
    const FPoint clamped(float(std::clamp(seen.x, x0, std::max(x0, x0 + floorRect.width - 2))),
                         float(std::clamp(seen.y, y0, std::max(y0, y0 + floorRect.height - 2))));
    // An anchor at the middle of the bottom edge makes the final shift zero, so the result is the
    // sight line's own hit.
    return GetTankPointUnderScreenPos(clamped, FPoint(halfWidth, 0.0f), halfWidth);
}

bool ThreeD::IsOutsideFloorRect(const Vector3& p) const
{
    return !floorRect.Contains(Rounded(Get2DScreenPosFrom3DSpacePos(p)));
}

bool ThreeD::IsOnScreen(const Vector3& p) const
{
    const FPoint size = BackBufferSize();
    return IRect(0, 0, int(size.x), int(size.y)).Contains(Rounded(Get2DScreenPosFrom3DSpacePos(p)));
}

FPoint ThreeD::GetMinViewPoint(float z) const
{
    const float d = viewEye.z + viewTarget.z - z;
    const float tx = std::tan(fieldOfView / 2.0f), ty = std::tan(0.375f * fieldOfView);
    // The vertical half angle is 15 degrees against 20 across. In the default view at z = 0 this
    // gives about (25, 24), and y is then raised to 50.
    return FPoint(viewTarget.x - tx * d, std::max(kLowestFishY, viewTarget.y - ty * d));
}

FPoint ThreeD::GetMaxViewPoint(float z) const
{
    const float d = viewEye.z + viewTarget.z - z;
    const float tx = std::tan(fieldOfView / 2.0f), ty = std::tan(0.375f * fieldOfView);
    return FPoint(viewTarget.x + tx * d, viewTarget.y + ty * d);
}

Vector3 ThreeD::GetRandomFishPos() const
{
    const FPoint size = BackBufferSize();
    Vector3 p;
    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        // Depth is drawn first because the ranges of x and y widen with it.
        p.z = -1800.0f * Core::RandUnit();
        const float s = GetPerspectiveScale(Vector3(0.0f, 0.0f, p.z));
        const float a = size.x / s, b = size.y / s;
        // The visible width a is centred on the screen's middle. At z = -1407 with a 1024 wide
        // buffer, a is about 2044, so x runs from about -460 to 1484.
        p.x = 50.0f + Core::RandUnit() * (a - 100.0f) - (a - size.x) / 2.0f;
        p.y = 50.0f + Core::RandUnit() * (0.8f * (b + size.y) / 2.0f - 50.0f);
        if (!(p.y < kLowestFishY))
            break;
    }
    return p;
}

Vector3 ThreeD::GetRandomNearFishPos(const Vector3& point, float distance) const
{
    Vector3 p;
    for (int attempt = 0; attempt < kNearFishTries; ++attempt) {
        p.z = -1800.0f * Core::RandUnit();
        const FPoint max = GetMaxViewPoint(p.z);
        // In the default view at z = 0 the margins leave x about 125..899 and y about 150..519.
        const FPoint lo = GetMinViewPoint(p.z) + FPoint(100.0f, 100.0f);
        const FPoint hi(max.x - 100.0f, 0.7f * max.y);
        p.x = lo.x + Core::RandUnit() * (hi.x - lo.x);
        p.y = lo.y + Core::RandUnit() * (hi.y - lo.y);
        if (p.Distance(point) > distance && Get2DScreenPosFrom3DSpacePos(p).y < 530.0f)
            break;
    }
    return p;
}

Vector3 ThreeD::GetRandomFishPosInRect(const IRect& rect) const
{
    const IRect whole(0, 0, 1024, 768);
    const IRect area = rect == IRect() ? whole : rect;
    // For the whole screen y starts at 50, so one try is enough. A low or flat rectangle can give
    // less: y 10 and height 40 range from 60 down to 42, and such points are drawn again. After
    // the last try the point is returned as it is.
    const int tries = area == whole ? 1 : kRandomTries;
    Vector3 p;
    for (int attempt = 0; attempt < tries; ++attempt) {
        p.z = fishZNear + Core::RandUnit() * (fishZFar - fishZNear);
        p.x = float(area.x) + Core::RandUnit() * float(area.width);
        p.y = float(area.y) + 50.0f + Core::RandUnit() * (0.8f * float(area.height) - 50.0f);
        if (!(p.y < kLowestFishY))
            break;
    }
    return p;
}

Vector3 ThreeD::GetAllowedFishPos(const Vector3& p) const
{
    Vector3 allowed = p;
    // Written as a negated test so that a y that is not a number also becomes 50.
    if (!(allowed.y > kLowestFishY))
        allowed.y = kLowestFishY;
    return allowed;
}

Vector3 ThreeD::GetRandomFishDirection() const
{
    const float h = math::kTwoPi * Core::RandUnit();
    const float p = -math::kPi / 4.0f + (math::kPi / 2.0f) * Core::RandUnit();
    return PitchedHeading(h, p);
}

Vector3 ThreeD::GetRandomFrontFishDirection() const
{
    // Headings run from 45 to 135 degrees, and 90 degrees is +z.
    const float h = math::kPi / 4.0f + (math::kPi / 2.0f) * Core::RandUnit();
    const float p = -math::kPi / 10.0f + (math::kPi / 5.0f) * Core::RandUnit();
    return PitchedHeading(h, p);
}

Matrix4 ThreeD::GetRotationBetween(const Vector3& a, const Vector3& b, const Vector3& fallbackAxis,
                                   float fallbackAngle, bool angleGiven, float angle)
{
    float theta = angle;
    if (!angleGiven) {
        Vector3 na = a, nb = b;
        const float cosine = na.Normalize().DotProduct(nb.Normalize());
        // Rounding can push the cosine of parallel vectors just past 1, where acos has no result;
        // the clamp prevents that.
        theta = std::isfinite(cosine) ? std::acos(std::clamp(cosine, -1.0f, 1.0f)) : fallbackAngle;
        if (!std::isfinite(theta))
            theta = fallbackAngle;
    }
    Vector3 axis = a.CrossProduct(b);
    axis.Normalize();
    // Parallel vectors have a zero cross product, and this test expects normalizing it to give
    // NaN. Same direction then needs no turn, while opposite ones have an angle of pi and turn
    // about fallbackAxis.
    if (math::IsNaN(axis.x + axis.y + axis.z)) {
        if (!(theta > math::kPi / 2.0f))
            return Matrix4().SetIdentity();
        axis = fallbackAxis;
    }
    return Matrix4::RotationAxis(axis, theta);
}

Matrix4 ThreeD::GetDirectionRotation(const Vector3& direction)
{
    Vector3 heading(direction.x, 0.0f, direction.z);
    // A vertical direction has no heading, so +z stands in: for (0, 1, 0) the turn is the identity
    // and the pitch does the whole 90 degrees.
    if (heading.Length() < 0.00001f)
        heading = Vector3(0.0f, 0.0f, 1.0f);
    const Matrix4 turn =
        GetRotationBetween(Vector3(0.0f, 0.0f, 1.0f), heading, Vector3(0.0f, 1.0f, 0.0f), 0.0f, false, 0.0f);
    const Matrix4 pitch = GetRotationBetween(heading, direction, Vector3(0.0f, 0.0f, 1.0f), 0.0f, false, 0.0f);
    Matrix4 result;
    return turn.Multiply(pitch, result);
}

void ThreeD::PushProjection() const
{
    if (!Render::device)
        return;
    Render::device->SetMatrixMode(Render::kMatrixProjection);
    Render::device->PushMatrix();
    // The view is already part of this matrix, so the world matrix only has to place the items.
    // World mode is restored afterwards because PushItemTransform pushes onto the current stack.
    Render::device->LoadMatrix(viewProjection);
    Render::device->SetMatrixMode(Render::kMatrixWorld);
}

void ThreeD::PopProjection() const
{
    if (!Render::device)
        return;
    Render::device->SetMatrixMode(Render::kMatrixProjection);
    Render::device->PopMatrix();
    Render::device->SetMatrixMode(Render::kMatrixWorld);
}

void ThreeD::PushItemTransform(const Vector3& position) const
{
    if (!Render::device)
        return;
    Render::device->PushMatrix();
    Render::device->Translate(position);
    // Rotate is given degrees while tilt is in radians. The turn sets the picture parallel to the
    // tilted screen plane.
    Render::device->Rotate(Vector3(1.0f, 0.0f, 0.0f), tilt * 180.0f / math::kPi);
}

void ThreeD::ApplyFog(const Color& colour, bool itemHasShader, bool isStar) const
{
    if (!Render::device)
        return;
    constexpr int kNoFormula = 0, kPixelFog = 0, kVertexFog = 1;
    if (itemHasShader && fogEnabled) {
        // The item's shader computes the fog from its "fogBorder" constant.
        const std::array<float, 4> border = GetFogBorder(isStar);
        Render::device->SetFog(border[0], border[1], fogDensity, kNoFormula, kPixelFog, colour);
        Render::device->SetFog(border[0], border[1], fogDensity, kNoFormula, kVertexFog, colour);
    } else {
        // The formula goes to pixel fog only, so vertex fog is set to none. Items with a shader
        // also come here once fogEnabled is off.
        Render::device->SetFog(sceneFogStart, sceneFogEnd, fogDensity, kNoFormula, kVertexFog, colour);
        Render::device->SetFog(sceneFogStart, sceneFogEnd, fogDensity, fogMode, kPixelFog, colour);
    }
    Render::device->SetFogEnabled(true);
}

void ThreeD::DisableFog() const
{
    if (Render::device)
        Render::device->SetFogEnabled(false);
}

std::array<float, 4> ThreeD::GetFogBorder(bool isStar) const
{
    if (isStar)
        return {starFogNear, starFogFar, 0.0f, 0.0f};
    return {itemFogNear, itemFogFar, 0.0f, 0.0f};
}

void ThreeD::OnDevWheel(int steps)
{
    if (!gameInfo.getGlobalBool("devMode", false) || !Core::inputSystem.IsKeyDown('T'))
        return;
    for (int key = 1; key <= 7; ++key)
        if (Core::inputSystem.IsKeyDown('0' + key)) {
            AdjustFog(key, steps);
            return;
        }
}

void ThreeD::AdjustFog(int key, int steps)
{
    // Negative steps lower the value: two steps back with key 1 take an item fog start of 800 to
    // 700.
    const float fogStep = 50.0f * float(steps);
    switch (key) {
    case 1: itemFogNear += fogStep; break;
    case 2: itemFogFar += fogStep; break;
    case 3: sceneFogStart += fogStep; break;
    case 4: sceneFogEnd += fogStep; break;
    // Steps all go one way, so clamping once equals clamping after each.
    case 5: fogDensity = std::clamp(fogDensity + 0.00001f * float(steps), -1.0f, 1.0f); break;
    case 6: fogMode = std::clamp(fogMode + steps, 1, 3); break;
    case 7: fogEnabled = steps > 0; break;
    default: break;
    }
}

ThreeD& TankView()
{
    // Asked on each call, so an instance installed later takes over from the private one.
    if (ThreeD* installed = gameInfo.GetThreeD())
        return *installed;
    static std::unique_ptr<ThreeD> own = std::make_unique<ThreeD>();
    return *own;
}
