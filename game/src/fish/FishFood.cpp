/*
 * Models a piece of food that drifts down like a leaf, is swallowed by a fish or fades near the
 * floor, and is drawn as a domed sheet with a shadow. The constructor works out the whole fall in
 * advance as a list of points, which BuildCurves turns into one spline for position and one for
 * heading, both running from 0 to 1. Update then just moves along them. The first MoveToMouth call
 * takes the piece out of its fall and ties it to one fish, and Consume pays out its food value
 * once. Finished is the last state: the piece is no longer moved, paid out or drawn.
 */
#include "fish/FishFood.h"

#include "aquarium/ThreeD.h"
#include "core/math/Matrix4.h"
#include "core/math/Random.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/GameUtilities.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFoodPi = 3.14159265358979f;
// Divided by the path length to get the fall rate: 2000 units give 0.025 a second, a fall of 40 s.
constexpr float kFoodFallSpeed = 50.0f;   // tank units a second, on average
// A full fade takes about 3 s.
constexpr float kFoodFadeRate = 0.33f;    // opacity a second
constexpr float kFoodShadowHeight = 300.0f;
// Arcs swing down by at least a few units each; the cap only guards
// against a path that would never reach the floor.
constexpr int kFoodMostArcs = 100;

float FoodRandom(float low, float high)
{
    return low + Core::RandUnit() * (high - low);
}

// Each component uniform in [low, high), drawn z first, then y, then x.
math::Vector3 FoodRandomPointInBox(float low, float high)
{
    // Separate statements fix the order of the draws; C++ leaves the evaluation order of
    // constructor arguments open.
    const float z = FoodRandom(low, high);
    const float y = FoodRandom(low, high);
    const float x = FoodRandom(low, high);
    return math::Vector3(x, y, z);
}

// A point of the helix of radius b at angle a, climbing c a radian along z.
math::Vector3 Helix(float a, float b, float c)
{
    // Angle 0 gives (b, 0, 0), and y goes negative from there, so a growing angle first swings the
    // point downwards.
    return math::Vector3(b * std::cos(a), -b * std::sin(a), a * c);
}

// The radius share at angle t of a turn: 1 at the start, easing to 0.5.
float RadiusShare(float t)
{
    // The share stops shrinking at three quarters of a turn. Halfway there k is 0.5, e is 0.875
    // and the share 0.5625, so most of the tightening comes early.
    const float k = std::clamp(t / (1.5f * kFoodPi), 0.0f, 1.0f);
    const float e = std::clamp(1.0f - (1.0f - k) * (1.0f - k) * (1.0f - k), 0.0f, 1.0f);
    if (e <= 0.0f)
        return 1.0f;
    if (e >= 1.0f)
        return 0.5f;
    return 1.0f - e / 2.0f;
}

// A zero vector stays zero instead of turning into NaNs.
math::Vector3 NormalisedOrZero(math::Vector3 v)
{
    return v.Length() > 0.0f ? v.Normalize() : v;
}

}  // namespace

FoodPiece::FoodPiece(const FPoint& appearancePoint, const std::string& textureId, int satietyGiven,
                     const std::string& name, const std::string& backgroundName)
    : BaseTankItem("foodPiece", name, backgroundName),
      bottomY(100.0f + Core::RandUnit() * 100.0f),
      extraDepth(200.0f + Core::RandUnit() * 900.0f),
      mirror(RandomSign()),
      satietyGiven(satietyGiven)
{
    // A missing texture is tolerated: the rectangle keeps its initial value and DrawSheet draws
    // nothing.
    texture = Core::resourceManager.GetTexture(textureId);
    shadowTexture = Core::resourceManager.GetTexture("FoodPanelFoodPieceShadow");
    if (texture)
        textureRect = texture->GetImageRect();
    BuildFallPath(appearancePoint);
    // The domed sheet: corners flat, edge middles W/6 and the centre W/3 high.
    const float w = float(textureRect.width);
    const float h = float(textureRect.height);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // Column-major index, which DrawGrid relies on: k + 1 is the next row, k + 3 the next
            // column.
            const int k = 3 * column + row;
            const int raised = (column == 1 ? 1 : 0) + (row == 1 ? 1 : 0);
            gridVertices[k] = math::Vector3(w * float(column) / 2.0f, h * float(row) / 2.0f, w * float(raised) / 6.0f);
            // v runs against y: row 0 gets v = 1 and row 2 gets v = 0.
            FPoint uv(float(column) / 2.0f, 1.0f - float(row) / 2.0f);
            if (texture)
                texture->ScaleUV(uv);
            gridUVs[k] = uv;
        }
    }
}

// Lays out the points of the fall: one descent, then arcs until a point reaches the floor at y =
// 0. The start is pushed along the line of sight behind the given screen point, so the piece still
// appears there but deeper in the tank. With a distance of 1000 and an extraDepth of 500 the sight
// vector grows by 1.5.
void FoodPiece::BuildFallPath(const FPoint& appearancePoint)
{
    pathPoints.clear();
    // Counts the descent too, so BuildCurves can divide by it without meeting zero.
    arcCount = 1;  // the descent
    const math::Vector3 eye = TankView().GetEyeAndTarget().first;
    const math::Vector3 onScreen = TankView().Get3DScreenPosFrom2DScreenPos(appearancePoint);
    math::Vector3 sight = onScreen - eye;
    const float distance = sight.Length();
    if (distance > 0.0f)
        sight *= (distance + extraDepth) / distance;
    math::Vector3 start = eye + sight;
    start += FoodRandomPointInBox(-10.0f, 10.0f);
    // A piece that starts at or below the floor has nothing to cast a shadow on.
    hasShadow = start.y > 0.0f;
    const float step = AppendDescent(start);
    for (int arcs = 0; !pathPoints.empty() && pathPoints.back().y > 0.0f; ++arcs) {
        if (arcs == kFoodMostArcs) {
            // The arcs' random climbs kept the piece up: it sinks straight
            // down from where its last arc ended.
            math::Vector3 floor = pathPoints.back();
            floor.y = 0.0f;
            pathPoints.push_back(floor);
            break;
        }
        AppendArc(step);
        ++arcCount;
    }
    position = pathPoints.empty() ? start : pathPoints.front();
    BuildCurves();
}

// Adds the opening swoop in a random horizontal direction and returns its angular step, which the
// arcs reuse for their first point. The step is at most an eighth of theta, so the path gets at
// least seven points.
float FoodPiece::AppendDescent(const math::Vector3& start)
{
    const float phi = Core::RandUnit() * 2.0f * kFoodPi;
    const math::Matrix4 turn = ThreeD::GetDirectionRotation(math::Vector3(std::cos(phi), 0.0f, std::sin(phi)));
    const float radius = 350.0f + Core::RandUnit() * 150.0f;
    // Scaling by 350 / radius keeps the swoop about equally long whatever the radius: a radius of
    // 500 gets 0.7 of the angle.
    const float theta = (0.7f + Core::RandUnit() * 0.4f) * (kFoodPi / 4.0f) * 350.0f / radius;
    const float step = theta / (8.0f + Core::RandUnit() * 4.0f);
    // Puts the centre where the unshrunk circle passes through start at angle step.
    const math::Vector3 centre = start - Helix(step, radius, 0.0f).TransformNormal(turn);
    for (float t = step; t < theta; t += step) {
        const float share = RadiusShare(t);
        // The sine flattens as t grows, so the points move closer together and the piece slows
        // towards the end of the swoop.
        pathPoints.push_back(centre +
                             Helix(theta * std::sin(t * kFoodPi / 2.0f), share * radius, 0.0f).TransformNormal(turn));
    }
    return step;
}

// Adds one swing that begins at the last point and heads roughly back the way the piece came. The
// radius shrinks along the way, and the span stays below half a turn, so the arc ends lower than
// it began. With radius 100 and a span of 0.8 pi, the share is about 0.55 and the end lies about
// 32 units below the centre.
void FoodPiece::AppendArc(float step)
{
    math::Vector3 w = pathPoints.back();
    const float radius = 100.0f + Core::RandUnit() * 100.0f;
    const float climb = RandomSign() * 5.0f;
    const math::Vector3 before = pathPoints.size() > 1 ? pathPoints[pathPoints.size() - 2] : w;
    const math::Vector3 d = NormalisedOrZero(w - before);
    // Turns the horizontal heading by 144 to 207 degrees, which makes the zigzag.
    const FPoint back = FPoint(d.x, d.z).Rotated(FoodRandom(0.8f * kFoodPi, 1.15f * kFoodPi));
    const math::Vector3 heading = NormalisedOrZero(math::Vector3(back.x, 0.0f, back.y));
    // After a vertical or zero last step there is no horizontal heading to reverse, so +z stands
    // in.
    const math::Matrix4 turn =
        ThreeD::GetDirectionRotation(heading.Length() > 0.0f ? heading : math::Vector3(0.0f, 0.0f, 1.0f));
    const float span = (0.7f + Core::RandUnit() * 0.2f) * kFoodPi;
    const float stepMin = span / ((15.0f + Core::RandUnit() * 8.0f) * 2.3f);
    const float stepMax = span / ((15.0f + Core::RandUnit() * 8.0f) * 0.8f);
    // Repeats the last point. The keys are evenly spaced in time, so the piece pauses for one key
    // at the turn.
    pathPoints.push_back(w);
    const math::Vector3 centre = w - Helix(step / 2.0f, radius, climb).TransformNormal(turn);
    w = centre + Helix(step, radius, climb).TransformNormal(turn);
    if (span <= step) {
        // No arc points: the arc's end still lies lower, so the next arc
        // starts below this one.
        pathPoints.push_back(w);
        return;
    }
    for (float t = step; w.y > 0.0f;) {
        w = centre + Helix(t, RadiusShare(t) * radius, climb).TransformNormal(turn);
        pathPoints.push_back(w);
        const float u = kFoodPi * t / span;
        // Steps are stepMin at both ends of the span and stepMax in the middle (u = pi / 2 makes
        // the sine 1). With evenly timed keys, the piece is slow at the turns and quick through
        // the swing.
        t += stepMin + (stepMax - stepMin) * std::sin((1.0f - std::cos(u)) * kFoodPi / 2.0f);
        if (t >= span)
            break;
    }
}

// Converts the points into the two splines and sets the fall rate. Keys must all be in place
// before CalculateGradient is called on a curve.
void FoodPiece::BuildCurves()
{
    positionCurve = KeyFrameSpline<math::Vector3>();
    directionCurve = KeyFrameSpline<math::Vector3>();
    const std::size_t n = pathPoints.size();
    if (n < 2) {
        // Nowhere to fall: the piece rests where it starts for a second.
        if (n == 1)
            positionCurve.addKey(0.0f, pathPoints.front());
        fallRate = 1.0f;
        return;
    }
    // About two heading keys per arc, so the piece turns smoothly instead of following each
    // segment. 200 points and an arcCount of 5 give a key every 20 points. The minimum of 1 keeps
    // the modulo below valid.
    const std::size_t every = std::max<std::size_t>(1, (n / std::size_t(arcCount)) / 2);
    positionCurve.addKey(0.0f, pathPoints[0]);
    float length = 0.0f;
    math::Vector3 lastDirection(0.0f, -1.0f, 0.0f);
    for (std::size_t i = 1; i < n; ++i) {
        positionCurve.addKey(float(i) / float(n - 1), pathPoints[i]);
        const math::Vector3 d = pathPoints[i] - pathPoints[i - 1];
        length += d.Length();
        // Repeated points have no direction, so the previous one is kept; before the first
        // movement it is straight down.
        if (d.Length() > 0.0f)
            lastDirection = NormalisedOrZero(d);
        // Dividing by n, not n - 1, keeps these keys below 1, leaving that place to the final
        // heading added after the loop.
        if ((i - 1) % every == 0)
            directionCurve.addKey(float(i) / float(n), lastDirection);
    }
    positionCurve.CalculateGradient(false);
    const math::Vector3 end = NormalisedOrZero(pathPoints[n - 1] - pathPoints[n - 2]);
    directionCurve.addKey(1.0f, end.Length() > 0.0f ? end : lastDirection);
    directionCurve.CalculateGradient(false);
    fallRate = length > 0.0f ? kFoodFallSpeed / length : 1.0f;
}

// Ends the piece from whichever side comes first: the path's end, a full fade or being consumed.
// Calling it again does nothing. A piece that was being eaten also gives up its eater.
void FoodPiece::Finish()
{
    if (state == State::Finished)
        return;
    if (state == State::BeingEaten)
        eater = kNoFish;
    eatProgress = 0.0f;
    state = State::Finished;
}

void FoodPiece::Update(float dt)
{
    age += dt;
    // Runs in all states; MoveToMouth zeroes it on the claim, so from then on it is the time since
    // the claim.
    eatProgress += dt;
    if (state == State::Falling)
        FallUpdate(dt);
    else if (state == State::BeingEaten)
        EatenUpdate();
}

void FoodPiece::FallUpdate(float dt)
{
    fallParam += fallRate * dt;
    if (fallParam > 1.0f) {
        Finish();
        fallParam = 1.0f;
    }
    position = positionCurve.getGlobalFrame(fallParam);
    const math::Vector3 heading = NormalisedOrZero(directionCurve.getGlobalFrame(fallParam));
    if (heading.Length() > 0.0f)
        direction = heading;
    // Dropping just below 1 starts the fade, which the next block carries on each update. It also
    // makes CanBeEatenBy refuse the piece from here on, unless a fish has already claimed it.
    if (position.y <= bottomY && alpha >= 1.0f)
        alpha = 0.999f;
    if (alpha < 1.0f) {
        alpha -= kFoodFadeRate * dt;
        if (alpha < 0.0f) {
            alpha = 0.0f;
            Finish();
        }
    }
}

// The piece vanishes over one second from the claim. A fish that takes longer finds it finished,
// and Consume then returns 0.
void FoodPiece::EatenUpdate()
{
    alpha = eatenAlpha = std::clamp(1.0f - eatProgress, 0.0f, 1.0f);
    if (alpha <= 0.0f)
        Finish();
}

bool FoodPiece::CanBeEatenBy(int fish) const
{
    // An unclaimed piece is open to each fish until it starts to fade; a claimed one belongs to
    // its eater alone.
    return (state == State::Falling && alpha >= 1.0f) || (state == State::BeingEaten && eater == fish);
}

int FoodPiece::Consume()
{
    if (state == State::Finished)
        return 0;
    // Finishing before paying means a second call gets 0.
    Finish();
    return satietyGiven;
}

float FoodPiece::MoveToMouth(const math::Vector3& mouth, const math::Vector3& throat, int fish)
{
    if (state == State::Falling) {
        eatProgress = 0.0f;
        state = State::BeingEaten;
        eater = fish;
        eatStart = position;
    }
    constexpr float kToMouth = 0.21f, kToThroat = 0.09f;
    if (eatProgress < kToMouth) {
        // Measured from the fixed eatStart to the current mouth, so the piece keeps up with a
        // moving fish: at 0.105 s it is halfway.
        position = eatStart + (mouth - eatStart) * std::clamp(eatProgress / kToMouth, 0.0f, 1.0f);
        return position.Distance(mouth);
    }
    position = mouth + (throat - mouth) * std::clamp((eatProgress - kToMouth) / kToThroat, 0.0f, 1.0f);
    return 0.0f;
}

// Strength of the extra additive pass in DrawSheet that brightens the sheet. Other backgrounds get
// 0, which skips that pass.
float FoodPiece::TintForBackground(const std::string& background)
{
    if (background == "Beach")
        return 0.5f;
    if (background == "Japan")
        return 0.4f;
    if (background == "Pirate")
        return 0.3f;
    return 0.0f;
}

void FoodPiece::Draw()
{
    if (!Render::device || state == State::Finished)
        return;
    DrawShadow();
    DrawSheet();
}

// On the floor under the piece, turned along its heading; darker the lower
// the piece sinks.
void FoodPiece::DrawShadow()
{
    if (!shadowTexture || position.y >= kFoodShadowHeight || !hasShadow)
        return;
    math::Vector3 flat = ProjectOntoXZ(direction);
    flat = NormalisedOrZero(flat);
    const IRect size = shadowTexture->GetImageRect();
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(position.x, 0.0f, position.z));
    // A piece heading straight down projects to zero and gets no turn.
    if (flat.Length() > 0.0f)
        Render::device->MultMatrix(ThreeD::GetRotationBetween(math::Vector3(0.0f, 0.0f, 1.0f), flat,
                                                              math::Vector3(0.0f, 1.0f, 0.0f), 0.0f, false, 0.0f));
    Render::device->Rotate(math::Vector3(0.0f, 1.0f, 0.0f), 90.0f);
    Render::device->ScaleUniform(scale);
    // The last transform set is the first applied, so the image is centred before it is scaled and
    // turned.
    Render::device->Translate(math::Vector3(-0.5f * float(size.width), -0.5f * float(size.height), 0.0f));
    // At height 150 an untouched piece gets 0.5 * 0.2 = 0.1. While it is eaten, both alphas fall
    // together, so the shadow fades faster than the sheet.
    Render::PushAlpha(std::clamp(1.0f - position.y / kFoodShadowHeight, 0.0f, 1.0f) * eatenAlpha * alpha * 0.2f);
    shadowTexture->DrawF(FPoint(0.0f, 0.0f));
    Render::PopAlpha();
    Render::device->PopMatrix();
}

void FoodPiece::DrawSheet()
{
    if (!texture)
        return;
    Render::device->SetDepthTest(true);
    Render::device->PushMatrix();
    Render::device->Translate(position);
    Render::device->MultMatrix(ThreeD::GetDirectionRotation(direction));
    Render::device->Rotate(math::Vector3(0.0f, 1.0f, 0.0f), 90.0f);
    // mirror is a random sign, so some pieces are flipped along x.
    Render::device->Scale(mirror * scale, scale, scale);
    Render::device->Translate(
        math::Vector3(-0.5f * float(textureRect.width), -0.5f * float(textureRect.height), 0.0f));
    // Must match the condition of the PopAlpha below; alpha does not change in between.
    if (alpha < 1.0f)
        Render::PushAlpha(alpha);
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    const float tint = player ? TintForBackground(player->GetCurrentTankInfo().background) : 0.0f;
    texture->Bind(0, 0);
    DrawGrid();
    if (tint > 0.0f) {
        Render::device->SetBlendMode(Render::kBlendAdd);
        Render::PushAlpha(tint);
        DrawGrid();
        Render::PopAlpha();
        // Restores normal blending and, further down, the depth test is switched off, so later
        // drawing is not affected.
        Render::device->SetBlendMode(Render::kBlendAlpha);
    }
    if (alpha < 1.0f)
        Render::PopAlpha();
    Render::device->PopMatrix();
    Render::device->SetDepthTest(false);
}

// The four cells of the 3 x 3 grid, one quad each.
void FoodPiece::DrawGrid()
{
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            const int k = 3 * column + row;
            const int up = k + 1, right = k + 3, upRight = k + 4;
            // Corners go in the order k, right, up, upRight, followed by the left and right u and
            // the two v values. One u per column and one v per row are enough because the grid is
            // regular.
            Render::DrawQuad(gridVertices[k], gridVertices[right], gridVertices[up], gridVertices[upRight],
                             gridUVs[k].x, gridUVs[right].x, gridUVs[k].y, gridUVs[up].y);
        }
    }
}
