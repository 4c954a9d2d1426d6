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
constexpr int kRimVertices[kClasses] = {32, 16, 16, 8};

using Shape = std::array<FPoint, Bubble::kControls>;

// Control 0 at the right, counting counter-clockwise.
const Shape kRestShape = {FPoint(0.05f, -0.07f), FPoint(0.01f, -0.11f), FPoint(0.0f, -0.15f),
                          FPoint(-0.01f, -0.11f), FPoint(-0.05f, -0.07f), FPoint(-0.03f, 0.01f),
                          FPoint(0.0f, 0.06f), FPoint(0.03f, 0.01f)};
const Shape kRestShapeAroundItem = {FPoint(0.05f, -0.01f), FPoint(0.01f, -0.03f), FPoint(0.0f, -0.05f),
                                    FPoint(-0.01f, -0.03f), FPoint(-0.05f, -0.01f), FPoint(-0.03f, 0.01f),
                                    FPoint(0.0f, 0.06f), FPoint(0.03f, 0.01f)};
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
    if (Render::device && (!first.deviceBuffer || !first.deviceBuffer->IsAlive()))
        for (int k = 0; k < kClasses; ++k)
            MakeFan(buffers[k], kRimVertices[k]);
    return buffers[index];
}

Bubble::Bubble(int size_, float sizeMultiplier, float appearanceAngle_, int textureType, int type_)
    : type(type_), appearanceAngle(appearanceAngle_), size(size_), n(RimVertices(size_)),
      scale((0.5f + Core::RandUnit()) * sizeMultiplier)
{
    LoadTexture(textureType);
    rim.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const float a = 2.0f * kPi * float(k) / float(n);
        rim[std::size_t(k)].uv = FPoint(0.5f, 0.5f) + FPoint(std::cos(a), std::sin(a)) * rimRadius;
    }
    restShape = type == 3 ? kRestShapeAroundItem : kRestShape;
    state = 1;
    StartAppearance();
    for (const RimPoint& point : rim)
        drawUV.push_back(point.uv);
}

// A variant outside 0..2 (or a class outside 0..3) has no picture: the
// bubble then draws nothing.
void Bubble::LoadTexture(int textureType)
{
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

std::vector<FPoint> Bubble::SettlingKeys(const FPoint& start, const FPoint& rest)
{
    const FPoint d = Direction(rest - start);
    return {start, rest + d * 0.25f, rest - d * 0.15f, rest + d * 0.1f, rest - d * 0.05f, rest};
}

void Bubble::SetShapeCurves(const std::array<std::vector<FPoint>, kControls + 1>& keys)
{
    for (int i = 0; i <= kControls; ++i) {
        SplinePath<FPoint>& curve = shapeCurves[std::size_t(i)];
        curve.Clear();
        for (const FPoint& key : keys[std::size_t(i)])
            curve.addKey(key);
        curve.CalculateGradient(false);
    }
    shapeProgress = 0.0f;
}

void Bubble::StartAppearance()
{
    std::array<std::vector<FPoint>, kControls + 1> keys;
    if (type == 3) {
        for (int i = 0; i < kControls; ++i)
            keys[std::size_t(i)] = {restShape[std::size_t(i)], restShape[std::size_t(i)]};
        keys[kControls] = {FPoint(), FPoint()};
    } else if (type == 1) {
        for (int i = 0; i < kControls; ++i) {
            const FPoint o = kStretchedStart[std::size_t(i)].Rotated(appearanceAngle) * 0.5f + FPoint(0.0f, -1.0f);
            const FPoint m = restShape[std::size_t(i)];
            const FPoint d = Direction(m - o);
            keys[std::size_t(i)] = {FPoint(), o * 0.4f, o * 0.8f, o, m + d * 0.1f, m - d * 0.05f, m, m};
        }
        const FPoint c(0.0f, -0.5f), g = Direction(FPoint() - c);
        keys[kControls] = {FPoint(), c * 0.4f, c * 0.8f, c, g * 0.1f, g * -0.05f, FPoint(), FPoint()};
    } else {
        const FPoint drop(0.0f, type == 2 ? -0.2f : -1.0f);
        for (int i = 0; i < kControls; ++i) {
            const FPoint start = type == 2 ? FPoint() : kStretchedStart[std::size_t(i)];
            keys[std::size_t(i)] = SettlingKeys(start + drop, restShape[std::size_t(i)]);
        }
        keys[kControls] = SettlingKeys(drop, FPoint());
    }
    SetShapeCurves(keys);
}

void Bubble::Poke(const FPoint& push)
{
    const float length = std::max(push.Length(), 0.01f);
    if (length >= pushRadius)
        return;
    const FPoint pusher = FPoint(0.5f, 0.5f) - push / length;
    std::array<std::vector<FPoint>, kControls + 1> keys;
    for (int i = 0; i < kControls; ++i) {
        const FPoint o = ControlOffset(i);
        const FPoint dent = Dented(o, rim[std::size_t(i * n / kControls)].uv + o - pusher);
        keys[std::size_t(i)] = SettlingKeys(dent, restShape[std::size_t(i)]);
        keys[std::size_t(i)].insert(keys[std::size_t(i)].begin(), o);
    }
    const FPoint dent = Dented(centreOffset, centreOffset + FPoint(0.5f, 0.5f) - pusher);
    keys[kControls] = SettlingKeys(dent, FPoint());
    keys[kControls].insert(keys[kControls].begin(), centreOffset);
    SetShapeCurves(keys);
}

void Bubble::Update(float dt)
{
    age += dt;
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
    if (shapeProgress == lastShapeProgress)
        return;
    lastShapeProgress = shapeProgress;
    const float s = ease(shapeProgress, 0.0f, 1.0f);
    rimCurve.Clear();
    for (int i = 0; i < kControls; ++i)
        rimCurve.addKey(shapeCurves[std::size_t(i)].getGlobalFrame(s));
    rimCurve.CalculateGradient(true);
    for (int k = 0; k < n; ++k)
        rim[std::size_t(k)].offset = rimCurve.getGlobalFrame(float(k) / float(n));
    centreOffset = shapeCurves[kControls].getGlobalFrame(s);
}

float Bubble::TiltTowardsLight(const FPoint& screenCentre) const
{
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
    const float f = math::Clamp(0.0f, 1.0f, age * wobbleRate - std::floor(age * wobbleRate));
    const float w = 0.03f * std::sin(kPi * f);
    const float half = 0.5f * textureWidth;
    VertexBufferIndexed& buffer = SharedBuffer(size);
    for (int k = 0; k < n; ++k) {
        const float b = std::sin(4.0f * kPi * float(k) / float(n)) * w;
        const FPoint p = rim[std::size_t(k)].uv + rim[std::size_t(k)].offset + FPoint(b, b);
        const FPoint uv = mapped(drawUV[std::size_t(k)]);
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
