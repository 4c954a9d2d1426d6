/*
 * Swims a flock along a track and draws it in depth layers. Start makes the fish, and MakePath
 * gives each its own shifted copy of the path. Update waits out the start delay, then Advance
 * moves each fish along its spline at a speed set by its depth. Draw is called once per layer: it
 * works out every fish's layer again and draws the matching ones as ribbons from MakeRibbon. It
 * uses the render device without a test, so one must exist whenever there are fish.
 */
#include "hiddenobject/FishFlock.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "match3fx/Match3TimerPanel.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

#include <cmath>

namespace {

constexpr float kFlockTwoPi = 2.0f * math::kPi;
// MakeRibbon takes the sine of five times the phase, so this limit is one whole wave and the jump
// back to 0 barely shows.
constexpr float kFlockWiggleLimit = kFlockTwoPi / 5.0f;

// A share in [-s, s).
float FlockSpread(float s)
{
    return -s + Core::RandUnit() * 2.0f * s;
}

// The unit vector, or zero for the zero vector (no division by zero).
math::Vector3 FlockUnit(const math::Vector3& v)
{
    const float length = v.Length();
    return length > 0.0f ? v / length : math::Vector3();
}

}  // namespace

FishFlock::FishFlock(const IRect& textureRect_) : textureRect(textureRect_) {}

void FishFlock::Fishka::MakePath(const FishTrack& track)
{
    path = track.keys;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Keys without a spread of their own stay where the track puts them.
        const math::Vector3& spread = i < track.spreads.size() ? track.spreads[i] : math::Vector3();
        math::Vector3 shift;
        shift.z = FlockSpread(spread.z);
        shift.y = FlockSpread(spread.y);
        shift.x = FlockSpread(spread.x);
        path[i].position += shift;
    }
    if (path.empty())
        return;
    // The copy is made after the shifts, so both ends share one position. It also shapes
    // IsFinished: 4 keys make a path of 5, and a fish is done on reaching segment 3, with the
    // closing segment never swum.
    path.push_back(path.front());
    // Tangents of a closed smooth curve: half the step from the neighbour
    // before to the one after, the ends wrapping round.
    const std::size_t n = path.size();
    std::vector<math::Vector3> tangents(n);
    for (std::size_t i = 0; i < n; ++i)
        tangents[i] = (path[(i + 1) % n].position - path[(i + n - 1) % n].position) * 0.5f;
    for (std::size_t i = 0; i < n; ++i)
        path[i].tangent = tangents[i];
}

void FishFlock::Fishka::Advance(float step)
{
    if (IsFinished())
        return;
    // Nearer fish swim faster: at scale 1, v is 0.375 at z = 0 and 0.1 at z = -220, and it reaches
    // 0 at z = -300. At z = 0 t grows by about 0.43 per unit of step.
    const float v = (position.z + 300.0f) * scale / 800.0f;
    swimTime += v * step;
    t += 1.14f * v * step;
    wigglePhase += 4.0f * v * step;
    if (wigglePhase < 0.0f || wigglePhase > kFlockWiggleLimit)
        wigglePhase = 0.0f;
    if (t > 1.0f) {
        // The remainder carries over into the next segment, and one call passes at most one
        // segment.
        t -= 1.0f;
        ++segment;
        if (IsFinished()) {
            layer = kFinishedLayer;
            return;
        }
    }
    const FishTrack::Key& a = path[std::size_t(segment)];
    const FishTrack::Key& b = path[std::size_t(segment + 1)];
    math::HermiteVector3(position, a.position, b.position, a.tangent, b.tangent, t);
    // The bobbing is added to a position freshly computed from the spline, so it never builds up.
    // It stays within 20 units and leaves z, and with it the speed, alone.
    position.y += 20.0f * std::sin(swimTime) * std::sin(1.2f * swimTime + 2.0f);
}

int FishFlock::Fishka::DepthLayer() const
{
    // Only a finished fish has a layer above 3, and it must keep it or it would be drawn again.
    // The tests below are strict: z = -20 is already layer 1.
    if (layer > 3)
        return layer;
    const float z = position.z;
    if (z > -20.0f)
        return 0;
    if (z > -70.0f)
        return 1;
    if (z > -150.0f)
        return 2;
    return 3;
}

FishFlock::Ribbon FishFlock::Fishka::MakeRibbon(const IRect& textureRect) const
{
    Ribbon ribbon;
    if (segment + 1 >= int(path.size()))
        return ribbon;
    const FishTrack::Key& a = path[std::size_t(segment)];
    const FishTrack::Key& b = path[std::size_t(segment + 1)];
    math::Vector3 derivative;
    math::HermiteDerivativeVector3(derivative, a.position, b.position, a.tangent, b.tangent, t);
    // At z = -20 the depth part is 1, so a size factor of 1.6 draws the picture at 0.4 of its
    // size.
    const float k = (position.z + 300.0f) / 280.0f * sizeFactor * 0.25f;
    math::Vector3 length = FlockUnit(derivative) * (k * float(textureRect.width));
    const math::Vector3 side = FlockUnit(math::Vector3(-length.y, length.x, 0.0f)) * (k * float(textureRect.height));
    // The added full turn leaves the sine unchanged, so bend stays within plus or minus wave.
    const float bend = std::sin(5.0f * wigglePhase + kFlockTwoPi) * wave;
    // Tilting the axis adds to the joints' own offsets: in units of bend they end up shifted
    // sideways by 1.25, -1.495, -0.99 and -0.485.
    length -= side * (1.5f * bend);
    static const float kFractions[4] = {0.0f, 0.33f, 0.66f, 0.99f};
    static const float kSideways[4] = {1.25f, -1.0f, 0.0f, 1.0f};
    for (int j = 0; j < 4; ++j) {
        ribbon.nearCorner[j] = position + length * kFractions[j] + side * (kSideways[j] * bend);
        ribbon.farCorner[j] = ribbon.nearCorner[j] + side;
    }
    // The picture's top edge lies on the side of smaller y.
    ribbon.nearOnTop = length.x >= 0.0f;
    return ribbon;
}

void FishFlock::Fishka::Draw(const IRect& textureRect, const FRect& uv) const
{
    const Ribbon ribbon = MakeRibbon(textureRect);
    // Brightness is 1 at z = 0, 0.5 at -300 and 0 from -600 on. Blue keeps the tint's value, so
    // far fish turn bluer as they fade.
    const float brightness = math::Clamp(0.0f, 1.0f, position.z / 600.0f + 1.0f);
    Color colour = tint;
    colour.red = uint8_t(float(tint.red) * brightness);
    colour.green = uint8_t(float(tint.green) * brightness);
    colour.alpha = uint8_t(float(tint.alpha) * brightness);
    Render::PushColor(colour);
    // The ranges of the three quads overlap by 0.01 of the picture.
    const float width = uv.xEnd - uv.xStart;
    // For a full picture the quads cover 0 to 0.34, 0.33 to 0.67 and 0.66 to 1.
    const float uFrom[3] = {uv.xStart, uv.xStart + 0.33f * width, uv.xStart + 0.66f * width};
    const float uTo[3] = {uv.xEnd - 0.66f * width, uv.xEnd - 0.33f * width, uv.xEnd};
    const math::Vector3* top = ribbon.nearOnTop ? ribbon.nearCorner : ribbon.farCorner;
    const math::Vector3* bottom = ribbon.nearOnTop ? ribbon.farCorner : ribbon.nearCorner;
    for (int q = 1; q <= 3; ++q)
        Render::DrawQuad(top[q - 1], top[q], bottom[q - 1], bottom[q], uFrom[q - 1], uTo[q - 1], uv.yEnd, uv.yStart);
    Render::PopColor();
}

void FishFlock::Start(const FishTrack& track)
{
    timeScale = track.timeScale;
    startDelay = track.startDelay;
    fishes.clear();
    // The old fish are already dropped here, so an unusable track leaves an empty flock.
    if (track.keys.size() < 2 || track.numFishes <= 0)
        return;
    for (int i = 0; i < track.numFishes; ++i) {
        auto fish = std::make_shared<Fishka>();
        fish->wave = track.wave;
        fish->sizeFactor = 1.3f + Core::RandUnit() * 0.7f;
        fish->scale = 1.0f;
        const float r1 = Core::RandUnit() * 0.99f;
        const float r2 = Core::RandUnit() * 0.99f;
        // The product of two random numbers leans towards 0, so fish crowd near the end of the
        // first segment with a thin trail behind: 0.5 and 0.4 give 0.8.
        fish->t = 1.0f - r1 * r2;
        fish->wigglePhase = Core::RandUnit() * 0.99f;
        fish->tint = RandomColorBetween(track.startColor, track.endColor);
        fish->segment = 0;
        fish->layer = 0;
        fish->swimTime = Core::RandUnit() * 10.0f;
        fishes.push_back(fish);
    }
    // Matches the segment at which IsFinished turns true for a path closed by MakePath.
    segmentCount = int(track.keys.size()) - 1;
    for (const auto& fish : fishes) {
        fish->MakePath(track);
        // At its start: the point of its first segment that t gives.
        math::HermiteVector3(fish->position, fish->path[0].position, fish->path[1].position, fish->path[0].tangent,
                             fish->path[1].tangent, fish->t);
    }
}

void FishFlock::Update(float dt)
{
    // The delay runs in unscaled seconds; timeScale affects only the swimming.
    startDelay -= dt;
    if (!(startDelay < 0.0f))
        return;
    const float step = dt * timeScale;
    for (const auto& fish : fishes)
        fish->Advance(step);
    // The first fish stands for the flock here; others may still be swimming.
    if (!fishes.empty() && fishes.front()->segment >= segmentCount)
        finishedTime += dt * 1.5f * timeScale;
}

void FishFlock::Draw(int layer)
{
    if (fishes.empty())
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetMatrixMode(Render::kMatrixProjection);
    device.PushMatrix();
    // At distance 400 this frustum is 800 x 600 across, and the translation below puts z = 0
    // exactly there. The far plane at 1000 falls at z = -600.
    device.SetFrustumProjection(-4.0f, 4.0f, -3.0f, 3.0f, 4.0f, 1000.0f);
    device.SetMatrixMode(Render::kMatrixWorld);
    device.PushMatrix();
    device.LoadIdentity();
    device.Translate(math::Vector3(-400.0f, -300.0f, -400.0f));
    FRect corners(textureRect);
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    device.ScaleUVForBoundTexture(corners, uv);
    for (const auto& fish : fishes) {
        fish->layer = fish->DepthLayer();
        if (fish->layer == layer)
            fish->Draw(textureRect, uv);
    }
    device.PopMatrix();
    // Each matrix is popped in its own mode, and the world mode is left active.
    device.SetMatrixMode(Render::kMatrixProjection);
    device.PopMatrix();
    device.SetMatrixMode(Render::kMatrixWorld);
}
