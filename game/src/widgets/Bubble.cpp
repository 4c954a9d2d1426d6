/*
 * Animates a bubble with a bending rim and draws it. Reset picks the scale, lays the rim out as a
 * circle and has StartAppearance fill nine curves, one for each control point and one for the
 * centre. Update advances the clocks; while the bubble is active, Step samples those curves and
 * spreads the control offsets over the rim through a closed spline. Poke swaps in new curves that
 * begin at the present shape. Draw writes the result into a buffer shared by the size class, so it
 * must refill every vertex before drawing.
 */
#include "widgets/Bubble.h"

#include "widgets/GameUtilities.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/VertexBuffer.h"
#include "render/gl/GlBuffers.h"

#include <algorithm>
#include <cmath>

namespace {

using math::kPi;
constexpr int kClasses = 4;
// Each count is a multiple of the eight controls, so i * n / kControls lands exactly on a rim
// vertex: with 32 vertices, control 3 is vertex 12.
constexpr int kRimVertices[kClasses] = {32, 16, 16, 8};

using Shape = std::array<FPoint, Bubble::kControls>;

// Control 0 at the right, counting counter-clockwise.
const Shape kRestShape = {FPoint(0.05f, -0.07f), FPoint(0.01f, -0.11f), FPoint(0.0f, -0.15f),
                          FPoint(-0.01f, -0.11f), FPoint(-0.05f, -0.07f), FPoint(-0.03f, 0.01f),
                          FPoint(0.0f, 0.06f), FPoint(0.03f, 0.01f)};
const Shape kRestShapeAroundItem = {FPoint(0.05f, -0.01f), FPoint(0.01f, -0.03f), FPoint(0.0f, -0.05f),
                                    FPoint(-0.01f, -0.03f), FPoint(-0.05f, -0.01f), FPoint(-0.03f, 0.01f),
                                    FPoint(0.0f, 0.06f), FPoint(0.03f, 0.01f)};
// Added to the round rim, these make it narrow and tall: control 0 goes from x 0.984 to 0.834,
// control 2 from y 0.984 to 1.184.
const Shape kStretchedStart = {FPoint(-0.15f, 0.0f), FPoint(-0.1f, 0.15f), FPoint(0.0f, 0.2f),
                               FPoint(0.1f, 0.15f), FPoint(0.15f, 0.0f), FPoint(0.1f, -0.15f),
                               FPoint(0.0f, -0.2f), FPoint(-0.1f, -0.15f)};

// The unit vector, or zero for a vector too short to have a direction.
FPoint Direction(const FPoint& v)
{
    const float length = v.Length();
    return length > 0.0001f ? v / length : FPoint();
}

// The dent a push from P gives a point: away from P, the more the nearer.
FPoint Dented(const FPoint& offset, const FPoint& q)
{
    // The shift is 0.2 * (3 - length) long: 0.4 at distance 1, 0.5 at distance 0.5. Beyond 3 it
    // would turn into a pull. The lower bound avoids a division by zero for a point lying on P,
    // which then does not move.
    const float length = std::max(q.Length(), 0.0001f);
    return offset + q * (0.2f * (3.0f / length - 1.0f));
}

int RimVertices(int size)
{
    return size >= 0 && size < kClasses ? kRimVertices[size] : kRimVertices[kClasses - 1];
}

void MakeFan(VertexBufferIndexed& buffer, int n)
{
    buffer.Resize(n + 1, 3 * n);
    for (Render::Vertex& vertex : buffer.vertices)
        vertex = Render::Vertex(0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f);
    for (int j = 0; j < n; ++j) {
        buffer.SetIndex(3 * j, std::uint16_t(j));
        // The modulo closes the fan: with n = 8 the last triangle is 7, 0, 8, where 8 is the
        // centre.
        buffer.SetIndex(3 * j + 1, std::uint16_t((j + 1) % n));
        buffer.SetIndex(3 * j + 2, std::uint16_t(n));
    }
    buffer.UploadIndices();
}

}  // namespace

std::string Bubble::TextureName(int size, int textureType)
{
    static const char* const kNames[] = {"BubbleBig", "BubbleAverage", "BubbleSmall", "BubbleLittle"};
    static const char* const kVariants[] = {"", "Bright", "Alpha"};
    if (size < 0 || size >= kClasses || textureType < 0 || textureType > 2)
        return std::string();
    return std::string(kNames[size]) + kVariants[textureType];
}

// Made once for the program's device; a device made afresh (tests, a
// changed display) gets its own.
VertexBufferIndexed& Bubble::SharedBuffer(int size)
{
    static VertexBufferIndexed buffers[kClasses];
    const int index = size >= 0 && size < kClasses ? size : kClasses - 1;
    VertexBufferIndexed& first = buffers[0];
    // The first buffer speaks for all four, as they are made in one go. Without a device the
    // buffer is returned as it stands, possibly empty.
    if (Render::device && (!first.deviceBuffer || !first.deviceBuffer->IsAlive()))
        for (int k = 0; k < kClasses; ++k)
            MakeFan(buffers[k], kRimVertices[k]);
    return buffers[index];
}

Bubble::Bubble(int size_, float sizeMultiplier, float appearanceAngle_, int textureType_, int type_)
{
    Reset(size_, sizeMultiplier, appearanceAngle_, textureType_, type_);
}

Bubble::Bubble(int size_, int textureType_) : size(size_), textureType(textureType_), n(RimVertices(size_))
{
    LoadTexture();
    rim.resize(std::size_t(n));
    drawUV.resize(std::size_t(n));
    for (SplinePath<FPoint>& curve : shapeCurves)
        curve.Reserve(std::tuple_size_v<decltype(CurveKeys::points)>);
    rimCurve.Reserve(kControls + 1);  // a closed curve repeats its first key
}

void Bubble::Reset(int size_, float sizeMultiplier, float appearanceAngle_, int textureType_, int type_)
{
    // Has to be worked out before size and textureType are overwritten below. A failed fetch
    // leaves texture null, so it is tried again on the next Reset.
    const bool samePicture = texture && size_ == size && textureType_ == textureType;
    type = type_;
    appearanceAngle = appearanceAngle_;
    size = size_;
    textureType = textureType_;
    n = RimVertices(size_);
    scale = (0.5f + Core::RandUnit()) * sizeMultiplier;
    appear = age = shapeProgress = lastTilt = 0.0f;
    // Progress stays within 0..1, so -1 makes the next Step compute the shape.
    lastShapeProgress = -1.0f;
    alpha = 1.0f;
    centreOffset = FPoint();
    if (!samePicture)
        LoadTexture();
    rim.resize(std::size_t(n));
    drawUV.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const float a = 2.0f * kPi * float(k) / float(n);
        RimPoint& point = rim[std::size_t(k)];
        point.uv = FPoint(0.5f, 0.5f) + FPoint(std::cos(a), std::sin(a)) * rimRadius;
        point.offset = FPoint();
        drawUV[std::size_t(k)] = point.uv;
    }
    restShape = type == 3 ? kRestShapeAroundItem : kRestShape;
    state = 1;
    // restShape must be chosen before this call, which aims the curves at it. The qualified name
    // bypasses overrides, so a later Reset acts just like the one run from the constructor, where
    // a derived version could not be reached.
    Bubble::StartAppearance();
}

// A variant outside 0..2 (or a class outside 0..3) has no picture: the
// bubble then draws nothing.
void Bubble::LoadTexture()
{
    texture = nullptr;
    textureWidth = 0.0f;
    const std::string name = TextureName(size, textureType);
    if (name.empty()) {
        Core::LogError("Bubble: no picture for size class " + std::to_string(size) + " and texture variant " +
                       std::to_string(textureType) + " (classes 0..3, variants 0..2); the bubble is not drawn");
        return;
    }
    texture = GUI::FetchTexture(name);
    textureWidth = texture ? float(texture->GetImageRect().width) : 0.0f;
}

bool Bubble::SetState(int newState)
{
    if (newState == 0 || newState == state || state == 2)
        return false;
    if (state == 1)
        EndAppearance();
    state = newState;
    if (state == 1)
        StartAppearance();
    return true;
}

void Bubble::SetAlpha(float value)
{
    alpha = math::Clamp(0.0f, 1.0f, value);
}

void Bubble::AddSettlingKeys(CurveKeys& keys, const FPoint& start, const FPoint& rest)
{
    // The swings are fixed lengths, not shares of the distance. From (0, -1) to rest (0, 0) the y
    // values run -1, 0.25, -0.15, 0.1, -0.05, 0. If start equals rest, the direction is zero and
    // all six keys coincide.
    const FPoint d = Direction(rest - start);
    for (const FPoint& key : {start, rest + d * 0.25f, rest - d * 0.15f, rest + d * 0.1f, rest - d * 0.05f, rest})
        keys.Add(key);
}

void Bubble::SetShapeCurves(const ShapeKeys& keys)
{
    for (int i = 0; i <= kControls; ++i) {
        SplinePath<FPoint>& curve = shapeCurves[std::size_t(i)];
        curve.Clear();
        const CurveKeys& curveKeys = keys[std::size_t(i)];
        for (int k = 0; k < curveKeys.count; ++k)
            curve.addKey(curveKeys.points[std::size_t(k)]);
        curve.CalculateGradient(false);
    }
    shapeProgress = 0.0f;
}

void Bubble::StartAppearance()
{
    ShapeKeys keys;
    if (type == 3) {
        // Two equal keys give a curve that stands still, yet Step can sample it like the others.
        for (int i = 0; i < kControls; ++i)
            for (int k = 0; k < 2; ++k)
                keys[std::size_t(i)].Add(restShape[std::size_t(i)]);
        keys[kControls].Add(FPoint());
        keys[kControls].Add(FPoint());
    } else if (type == 1) {
        for (int i = 0; i < kControls; ++i) {
            const FPoint o = kStretchedStart[std::size_t(i)].Rotated(appearanceAngle) * 0.5f + FPoint(0.0f, -1.0f);
            const FPoint m = restShape[std::size_t(i)];
            const FPoint d = Direction(m - o);
            // Eight keys, the most CurveKeys can hold: from the round shape out to the stretched
            // one at o, then a small swing about the rest point m. The doubled last key holds the
            // rest shape.
            for (const FPoint& key : {FPoint(), o * 0.4f, o * 0.8f, o, m + d * 0.1f, m - d * 0.05f, m, m})
                keys[std::size_t(i)].Add(key);
        }
        const FPoint c(0.0f, -0.5f), g = Direction(FPoint() - c);
        for (const FPoint& key : {FPoint(), c * 0.4f, c * 0.8f, c, g * 0.1f, g * -0.05f, FPoint(), FPoint()})
            keys[kControls].Add(key);
    } else {
        // Type 2 starts round and 0.2 down; the remaining types start stretched and a full unit
        // down.
        const FPoint drop(0.0f, type == 2 ? -0.2f : -1.0f);
        for (int i = 0; i < kControls; ++i) {
            const FPoint start = type == 2 ? FPoint() : kStretchedStart[std::size_t(i)];
            AddSettlingKeys(keys[std::size_t(i)], start + drop, restShape[std::size_t(i)]);
        }
        AddSettlingKeys(keys[kControls], drop, FPoint());
    }
    SetShapeCurves(keys);
}

void Bubble::Poke(const FPoint& push)
{
    const float length = std::max(push.Length(), 0.01f);
    if (length >= pushRadius)
        return;
    // Places the pusher one unit from the centre, on the side the push comes from. From 0.01
    // pixels up, only the direction shapes the dent, while the length decides whether there is
    // one: 50 pixels dent as deep as 90.
    const FPoint pusher = FPoint(0.5f, 0.5f) - push / length;
    ShapeKeys keys;
    for (int i = 0; i < kControls; ++i) {
        const FPoint o = ControlOffset(i);
        const FPoint dent = Dented(o, rim[std::size_t(i * n / kControls)].uv + o - pusher);
        // Starting from the present offset avoids a jump. With the six settling keys this fills
        // seven of the eight places.
        keys[std::size_t(i)].Add(o);
        AddSettlingKeys(keys[std::size_t(i)], dent, restShape[std::size_t(i)]);
    }
    const FPoint dent = Dented(centreOffset, centreOffset + FPoint(0.5f, 0.5f) - pusher);
    keys[kControls].Add(centreOffset);
    AddSettlingKeys(keys[kControls], dent, FPoint());
    SetShapeCurves(keys);
}

void Bubble::Update(float dt)
{
    age += dt;
    // Fading in takes an eighth of a second, or a sixteenth for type 3; the shape's progress below
    // takes two seconds.
    appear = math::Clamp(0.0f, 1.0f, age * (type == 3 ? 16.0f : 8.0f));
    if (shapeProgress < 1.0f)
        shapeProgress = std::min(shapeProgress + dt * 0.5f, 1.0f);
    if (state == 1)
        Step(dt);
    UpdateHighlight(dt);
}

// Small tilt changes are ignored, so that the highlight does not jitter.
void Bubble::UpdateHighlight(float dt)
{
    // The tilt is compared with the last one applied, not the last one seen, so a slow drift adds
    // up until it passes the limit. At dt = 0.02 the limit is 0.06 radians.
    const float tilt = GetTilt();
    if (std::fabs(tilt - lastTilt) <= 3.0f * dt)
        return;
    lastTilt = tilt;
    const FPoint middle(0.5f, 0.5f);
    for (int k = 0; k < n; ++k)
        drawUV[std::size_t(k)] = middle + (rim[std::size_t(k)].uv - middle).Rotated(-tilt);
}

void Bubble::Step(float)
{
    // Once progress reaches 1 the shape is final, and the curve work is skipped until
    // SetShapeCurves restarts it.
    if (shapeProgress == lastShapeProgress)
        return;
    lastShapeProgress = shapeProgress;
    const float s = ease(shapeProgress, 0.0f, 1.0f);
    rimCurve.Clear();
    for (int i = 0; i < kControls; ++i)
        rimCurve.addKey(shapeCurves[std::size_t(i)].getGlobalFrame(s));
    rimCurve.CalculateGradient(true);
    // Control i sits at i / 8 of the closed curve and vertex k at k / n, so the two meet: with n =
    // 16, vertex 6 takes control 3's offset.
    for (int k = 0; k < n; ++k)
        rim[std::size_t(k)].offset = rimCurve.getGlobalFrame(float(k) / float(n));
    centreOffset = shapeCurves[kControls].getGlobalFrame(s);
}

float Bubble::TiltTowardsLight(const FPoint& screenCentre) const
{
    // Zero when the light is seen at exactly lightAngle, which is 135 degrees.
    return (lightPoint - screenCentre).GetAngle() - lightAngle;
}

void Bubble::Draw()
{
    if (!texture || !Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(alpha * appear);
    const int previousBlend = device.GetBlendMode();
    if (type != 3)
        device.SetBlendMode(Render::kBlendAdd);
    texture->Bind(0, 0);
    const FRect uvRange = WholeTextureUV(*texture);
    const auto mapped = [&uvRange](const FPoint& uv) {
        return FPoint(uvRange.xStart + uv.x * (uvRange.xEnd - uvRange.xStart),
                      uvRange.yStart + uv.y * (uvRange.yEnd - uvRange.yStart));
    };
    // Runs from 0 to 1 every 0.8 seconds. The half sine made from it is zero at both ends, so one
    // breath passes into the next without a jump.
    const float f = math::Clamp(0.0f, 1.0f, age * wobbleRate - std::floor(age * wobbleRate));
    const float w = 0.03f * std::sin(kPi * f);
    const float half = 0.5f * textureWidth;
    VertexBufferIndexed& buffer = SharedBuffer(size);
    for (int k = 0; k < n; ++k) {
        // Two waves round the rim: vertex 0 stays put, and with n = 8, vertices 1 and 3 shift in
        // opposite directions along the diagonal.
        const float b = std::sin(4.0f * kPi * float(k) / float(n)) * w;
        const FPoint p = rim[std::size_t(k)].uv + rim[std::size_t(k)].offset + FPoint(b, b);
        const FPoint uv = mapped(drawUV[std::size_t(k)]);
        // Goes from texture units to pixels about the origin: with a 64 pixel picture and scale 1,
        // x = 0.984375 becomes 31 and 0.5 becomes 0.
        buffer.SetVertex(k, (p.x * textureWidth - half) * scale, (p.y * textureWidth - half) * scale, 0.0f,
                         0xFFFFFFFFu, uv.x, uv.y);
    }
    const FPoint c = centreUV + centreOffset;
    const FPoint uv = mapped(centreUV);
    buffer.SetVertex(n, (c.x * textureWidth - half) * scale, (c.y * textureWidth - half) * scale, 0.0f, 0xFFFFFFFFu,
                     uv.x, uv.y);
    buffer.dirty = true;
    buffer.DrawWithCurrentAlpha();
    if (type != 3)
        device.SetBlendMode(previousBlend);
    Render::PopAlpha();
}
