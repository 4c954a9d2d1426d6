// The liquid of the match-3 hourglass: its colour (which starts the low
// time), the shimmering body rendered in two variants through a distortion
// grid into an off-screen target, the rising bubbles, the wobbling surface
// and the glow that pulses when time runs short.
#include "match3fx/Match3TimerPanel.h"

#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "render/Distortion.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "widgets/Bubble2D.h"
#include "widgets/PeriodicEvent.h"

#include <algorithm>
#include <cmath>

namespace {

// With three columns, only the middle one has vertices that AnimateGrid moves; the outer columns
// hold the picture's sides straight.
constexpr int kGridColumns = 3;
constexpr int kGridRows = 10;
const IPoint kLiquidOrigin(13, 21);  // where the liquid picture stands in the panel

const Color kGreen = Color::FromRGBA(0, 189, 9, 255);
const Color kOrange = Color::FromRGBA(255, 128, 0, 255);
const Color kRed = Color::FromRGBA(255, 0, 0, 255);

// The glass's bubbles: their size class, picture variant and least start
// speed (pixels a second).
constexpr int kTimerBubbleSize = 3;
constexpr int kTimerBubbleTexture = 1;
constexpr float kTimerBubbleLeastSpeed = 50.0f;

// The draw is below 1 and the cast cuts the fraction, so b itself is not reached unless it equals
// a: 200 and 255 with a draw of 0.5 give 200 + 27 = 227. It also works when b is the smaller.
std::uint8_t RandomChannel(std::uint8_t a, std::uint8_t b)
{
    return static_cast<std::uint8_t>(a + static_cast<int>(Core::RandUnit() * (b - a)));
}

}  // namespace

// Each channel has its own draw, so the result lies in the box between the colours, not on the
// straight line from a to b.
Color RandomColorBetween(const Color& a, const Color& b)
{
    Color c;
    c.red = RandomChannel(a.red, b.red);
    c.green = RandomChannel(a.green, b.green);
    c.blue = RandomChannel(a.blue, b.blue);
    c.alpha = RandomChannel(a.alpha, b.alpha);
    return c;
}

// Random phases keep neighbouring vertices from swaying in step.
Match3TimerPanel::LiquidWaveVertex::LiquidWaveVertex()
{
    for (float& phase : phases)
        phase = Core::RandUnit() * 2.0f * math::kPi;
    NextColour();
}

// Picks the next light tint and a fade of 0.5 to 1.5 seconds. It leaves the current colour alone,
// so the caller must first move the old target there or the fade would jump.
void Match3TimerPanel::LiquidWaveVertex::NextColour()
{
    target = RandomColorBetween(Color::FromRGBA(200, 200, 200, 255), Color::FromRGBA(255, 255, 255, 255));
    colourDuration = 0.5f + Core::RandUnit();
    colourTime = 0.0f;
}

// Zero without a device, which callers use to tell that there is no picture to measure.
IPoint Match3TimerPanel::LiquidSize() const
{
    if (!Render::device)
        return IPoint(0, 0);
    const IRect image = pictures.liquid.Get()->GetImageRect();
    return IPoint(image.width, image.height);
}

// Turns the time left into the height of the liquid as a share of its picture, and the height into
// a colour. The height differs from the time share because the scale need not span the picture: on
// a 200 pixel picture with the scale from 20 to 180, an empty timer still stands at 20 / 200 =
// 0.1.
void Match3TimerPanel::UpdateLiquidColour()
{
    const float share = timer->Share();
    const FPoint surface = timer->SurfacePoint(share);
    const IPoint size = LiquidSize();
    // Without the liquid picture (no device) the share stands for the height.
    liquidHeight = size.y > 0 ? std::clamp(surface.y / size.y, 0.0f, 1.0f) : share;
    const float timeLeft = timer->timeLeft;
    // Twelve seconds or less is low time at any height; a nearly empty glass counts only with
    // under 35 seconds left, so a long level does not raise the alarm early.
    if (timeLeft <= 12.0f || (liquidHeight < 0.15f && timeLeft < 35.0f)) {
        // Red at the bottom, orange from a height of 0.1 upwards. A short level that is low while
        // the glass is still full is therefore orange.
        liquidColour = math::LerpColor(kRed, kOrange, ease(std::clamp(liquidHeight / 0.1f, 0.0f, 1.0f), 0.8f, 0.2f));
        // Only the switch into low time restarts the pulse; doing it every frame would hold it at
        // zero.
        if (!lowTime)
            shinePhase = 0.0f;
        // Stays set until StartLevel clears it, even if the time rises again.
        lowTime = true;
    } else if (liquidHeight < 0.2f) {
        // Runs from orange at 0.1 to green at 0.2, so it meets the low-time colour at 0.1 without
        // a jump. A height of 0.15 is halfway before easing.
        liquidColour =
            math::LerpColor(kOrange, kGreen, ease(std::clamp((liquidHeight - 0.1f) / 0.1f, 0.0f, 1.0f), 0.2f, 0.8f));
    } else {
        liquidColour = kGreen;
    }
}

void Match3TimerPanel::UpdateBubbles(float dt)
{
    const IPoint size = LiquidSize();
    // The timer returns how many bubbles fell due in this step, so a long frame starts several at
    // once.
    for (int firing = bubbleTimer->Update(dt); firing > 0; --firing) {
        Bubble2D::Record record;
        record.size = kTimerBubbleSize;
        record.swayMode = 1;
        // Positions are in the liquid picture's own space with y upwards: bubbles start at the
        // middle, just above the bottom.
        record.position = FPoint(size.x / 2.0f, 5.0f);
        record.velocity = FPoint(0.0f, kTimerBubbleLeastSpeed + 30.0f * Core::RandUnit());
        record.repelStrength = 3.0f;
        record.sizeMultiplier = 1.0f;
        record.swayRampDuration = 1.0f;
        record.textureType = kTimerBubbleTexture;
        record.type = 2;
        std::unique_ptr<Bubble2D> bubble;
        // Bubbles that have left the glass are reset and used again, so a new one is allocated
        // only when the spares run out.
        if (spareBubbles.empty()) {
            bubble = std::make_unique<Bubble2D>(record);
        } else {
            bubble = std::move(spareBubbles.back());
            spareBubbles.pop_back();
            bubble->Reset(record);
        }
        // Read after the bubble is made or reset, since the upward pull depends on it: a scale of
        // 1 gives 10, a scale of 0.5 only 2.5.
        const float scale = bubble->GetScale();
        bubble->SetAcceleration(FPoint(0.0f, 10.0f * scale * scale));
        bubble->SetSwayAmplitude((Core::RandUnit() - 0.5f) * size.x);
        bubble->SetAlpha(0.5f + 0.5f * Core::RandUnit());
        bubble->Update(0.0f);
        bubbles.push_back(std::move(bubble));
    }
    // The bubbles just started are in this list too and move by the full step.
    for (auto bubble = bubbles.begin(); bubble != bubbles.end();) {
        (*bubble)->Update(dt);
        // A bubble lives until its lower edge passes the top of the picture, not the liquid's
        // surface. Above the surface it is not seen, because DrawLiquidBody copies only the rows
        // below it.
        if ((*bubble)->GetBottomPos().y > size.y) {
            // The pointer is moved out before the erase; otherwise erasing the slot would destroy
            // the bubble.
            spareBubbles.push_back(std::move(*bubble));
            bubble = bubbles.erase(bubble);
        } else {
            ++bubble;
        }
    }
}

// A bubble rises the glass's height in at most height / least speed seconds
// (it only speeds up), and one starts every half the longest period on
// average: three times the bubbles that rise at once on average, plus one,
// is a count that a run of short periods outgrows too rarely to matter.
void Match3TimerPanel::KeepSpareBubbles()
{
    // Bubbles still rising from the last level go back to the spares, so the new level starts with
    // a still glass.
    for (auto& bubble : bubbles)
        spareBubbles.push_back(std::move(bubble));
    bubbles.clear();
    const float risingSeconds = float(LiquidSize().y) / kTimerBubbleLeastSpeed;
    // For a picture 200 high a rise takes 200 / 50 = 4 seconds; if the longest period were 1
    // second this would give 3 * 4 / 0.5 + 1 = 25.
    const auto count = std::size_t(3.0f * risingSeconds / (0.5f * kLongestBubblePeriod)) + 1;
    // Both lists get room for the full count, because a bubble may be in either; moving it across
    // then needs no new memory up to that count.
    bubbles.reserve(count);
    spareBubbles.reserve(count);
    while (spareBubbles.size() < count)
        spareBubbles.push_back(std::make_unique<Bubble2D>(kTimerBubbleSize, kTimerBubbleTexture));
}

void Match3TimerPanel::RepelBubbles(const IPoint& point)
{
    for (const auto& bubble : bubbles)
        bubble->RepelFrom(point);
}

// Both variants of the liquid share one target, variant A in its upper half
// and variant B in its lower half, so that a frame renders them in one pass.
// Each half is as high as one variant's own target would be: the rows round
// each picture are clear as they would be there.
void Match3TimerPanel::MakeTargets()
{
    // Does nothing once the target exists, so it can be called from the layer message, the update
    // and the draw alike.
    if (!Render::device || liquidTarget)
        return;
    const IPoint size = LiquidSize();
    // A picture of 100 by 200 gets a target of 128 by 512, two halves of 256 rows.
    liquidTarget = Render::device->CreateRenderTarget(math::RoundUpPowerOfTwo(size.x),
                                                      2 * LiquidHalfHeight(), true, false, false);
}

void Match3TimerPanel::ReleaseTargets()
{
    if (Render::device && liquidTarget)
        Render::device->DeleteRenderTarget(liquidTarget);
}

// The row where variant B begins. MakeTargets, RenderLiquid and DrawLiquidBody must agree on it,
// or B would be drawn in one place and read from another.
int Match3TimerPanel::LiquidHalfHeight() const
{
    return math::RoundUpPowerOfTwo(LiquidSize().y);
}

void Match3TimerPanel::MakeGrid()
{
    if (liquidGrid)
        return;
    Render::Texture* liquid = pictures.liquid.Get();
    const IRect image = liquid->GetImageRect();
    FRect position(0.0f, static_cast<float>(image.width), 0.0f, static_cast<float>(image.height));
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    // Maps the unit square to the part of the texture that the picture fills; of the two
    // rectangles only uv is used afterwards.
    liquid->ScaleUVRect(position, uv);
    liquidGrid = std::make_unique<Distortion>(kGridColumns, kGridRows, true);
    liquidGrid->SetRectUVRect(image, uv);
    waveVertices.assign(kGridColumns * kGridRows, LiquidWaveVertex());
    // The assign above copies a single vertex into every slot, so all would share its random
    // phases. This loop gives each its own.
    for (LiquidWaveVertex& vertex : waveVertices)
        vertex = LiquidWaveVertex();
}

void Match3TimerPanel::AnimateGrid(bool variantB, float dt)
{
    // Variant B runs on the same phases half a turn ahead, so the two pictures bend differently
    // and shimmer when laid over each other.
    const float m = variantB ? elapsed + math::kPi : elapsed;
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            LiquidWaveVertex& w = waveVertices[column + row * kGridColumns];
            // Row 0 and the outer columns stay put, so the picture keeps its outline there while
            // the rest sways by up to 3 pixels across and 2.5 up or down.
            if (row > 0 && column > 0 && column < kGridColumns - 1) {
                const float dx = 3.0f * std::sin((w.phases[1] + m) * 1.41f) * std::sin(w.phases[0] + m);
                const float dy = 2.5f * std::sin((w.phases[2] + m) * 0.85f) * std::sin((w.phases[3] + m) * 1.26f);
                liquidGrid->SetVertexPosition(column, row, dx, dy, 0);
            }
            // Both variants share the colour fades, so only A advances them. If B did too, they
            // would run at double speed.
            if (!variantB) {
                w.colourTime += dt;
                if (w.colourTime >= w.colourDuration) {
                    // The reached colour becomes the start of the next fade before NextColour
                    // overwrites the target.
                    w.current = w.target;
                    w.NextColour();
                }
            }
            const float progress = w.colourDuration > 0.0f ? std::clamp(w.colourTime / w.colourDuration, 0.0f, 1.0f)
                                                           : 1.0f;
            liquidGrid->SetVertexColor(column, row, math::LerpColor(w.current, w.target, progress).ToARGB());
        }
    }
}

// Fills the off-screen target during the update, ready for DrawLiquidBody. The one grid serves
// both variants in turn, so A must be drawn before the grid is bent for B.
void Match3TimerPanel::RenderLiquid(float dt)
{
    if (!Render::device)
        return;
    MakeTargets();
    MakeGrid();
    Render::RenderDeviceInterface& device = *Render::device;
    Render::Texture* liquid = pictures.liquid.Get();
    AnimateGrid(false, dt);
    // Cleared to transparent, so the rows and columns round the pictures add nothing when the
    // target is drawn.
    device.BeginRenderToTarget(liquidTarget, Color::FromRGBA(0, 0, 0, 0));
    liquid->Bind(0, 0);
    liquidGrid->Draw();
    AnimateGrid(true, dt);
    device.PushMatrix();
    device.Translate(math::Vector3(0.0f, float(LiquidHalfHeight()), 0.0f));
    liquid->Bind(0, 0);
    liquidGrid->Draw();
    // Bubbles go into variant B's half only, so they show through B's weaker layers instead of at
    // full strength.
    for (const auto& bubble : bubbles)
        bubble->Draw();
    device.PopMatrix();
    device.EndRenderToTarget();
}

// Variant A at full strength, then variant B over it at half strength and
// once more added at 0.3.
void Match3TimerPanel::DrawLiquidBody(const IPoint& size)
{
    Render::RenderDeviceInterface& device = *Render::device;
    // Only the rows up to the surface are copied. For 100 by 200 at height 0.5, n is 100; in a 128
    // by 512 target A reads v from 0 to 100 / 512 and B from 256 / 512 to 356 / 512, before
    // scaling.
    const int n = static_cast<int>(liquidHeight * size.y);
    const IRect rect(kLiquidOrigin.x, kLiquidOrigin.y, size.x, n);
    const float width = static_cast<float>(liquidTarget->width), height = static_cast<float>(liquidTarget->height);
    const auto drawFrom = [&](int firstRow) {
        FRect uv(0.0f, static_cast<float>(size.x) / width, firstRow / height, (firstRow + n) / height);
        liquidTarget->ScaleUV(uv);
        device.BindTarget(liquidTarget, 0, 0);
        Render::DrawRectUVRect(rect, uv);
    };
    const int variantB = LiquidHalfHeight();
    drawFrom(0);
    Render::PushAlpha(0.5f);
    drawFrom(variantB);
    Render::PopAlpha();
    device.SetBlendMode(2);
    Render::PushAlpha(0.3f);
    drawFrom(variantB);
    Render::PopAlpha();
    device.SetBlendMode(0);
}

void Match3TimerPanel::DrawGlowColumn(float alpha, const IPoint& size)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetBlendMode(2);
    Render::PushAlpha(alpha);
    pictures.bottomGlow.Get()->DrawF(FPoint(4.0f, 13.0f));
    Render::Texture* middle = pictures.middleGlow.Get();
    // The middle piece stretches with the liquid between fixed ends. For a height of 100 pixels
    // and a scale start of 20 it is 83 long, and the top piece then sits at 37 + 83 = 120.
    const float k = size.y * liquidHeight - timer->scaleStart.y + 3.0f;
    middle->DrawRectFUV(4.0f, 37.0f, static_cast<float>(middle->GetImageRect().width), k, FRect(0, 1, 0, 1));
    const float top = 37.0f + static_cast<int>(liquidHeight * size.y) - timer->scaleStart.y + 3.0f;
    pictures.topGlow.Get()->DrawF(FPoint(4.0f, top));
    Render::PopAlpha();
    device.SetBlendMode(0);
}

void Match3TimerPanel::DrawSurfaceQuad(float heightShare, float phase, Core::TextureRef& picture)
{
    Render::Texture* texture = picture.Get();
    const IPoint size = LiquidSize();
    const IRect image = texture->GetImageRect();
    const float a = size.y * heightShare;
    // The surface grows in over the lowest 14 pixels: at 7 pixels k is 0.5 and the scale about
    // 0.71, and in an empty glass the quad shrinks to nothing.
    const float k = std::clamp(a, 0.0f, 14.0f) / 14.0f;
    const float width = static_cast<float>(image.width);
    const float halfHeight = image.height / 2.0f;
    // The half height breathes between 0.7 and 1.3 of the picture's own.
    const float d = (1.0f + 0.3f * std::cos(4.0f * phase)) * halfHeight;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // The origin goes to the middle of the surface before scaling and is moved back by half a
    // width after it, so the quad shrinks towards its centre and not its left end.
    device.Translate(math::Vector3(-4.0f + width / 2.0f, a + 21.0f, 0.0f));
    device.ScaleUniform(std::sin(math::kPi / 2.0f * k));
    device.Translate(math::Vector3(-width / 2.0f, 0.0f, 0.0f));
    // Each corner bobs by up to k pixels with its own phase offset, which tilts and bends the quad
    // like a wave.
    const auto corner = [&](float x, float offset, float sign) {
        return math::Vector3(x, k * std::sin(4.0f * phase + offset) + sign * d, 0.0f);
    };
    math::Vector3 p0 = corner(0.0f, 0.0f, -1.0f), p1 = corner(width, 5.0f * math::kPi / 4.0f, -1.0f),
                  p2 = corner(0.0f, math::kPi / 2.0f, 1.0f), p3 = corner(width, 7.0f * math::kPi / 6.0f, 1.0f);
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    texture->ScaleUVRectAt(p0, p1, p2, p3, uv);
    texture->Bind(0, 0);
    Render::DrawQuad(p0, p1, p2, p3, uv.xStart, uv.xEnd, uv.yStart, uv.yEnd);
    device.PopMatrix();
}

// Paints from back to front: rear glass, low-time glow, liquid body, surface, float, then the
// surface's top layer, which covers the part of the float under the liquid. It works in panel
// space and uses the device without a test, so it needs one.
void Match3TimerPanel::DrawGlassAndLiquid()
{
    MakeTargets();
    Render::RenderDeviceInterface& device = *Render::device;
    const IPoint size = LiquidSize();
    // Swings between 0 and 0.5. The absolute sine repeats every third of pi, the period at which
    // CountDown wraps the phase, so the wrap cannot be seen.
    const float pulse = std::fabs(std::sin(3.0f * shinePhase)) * 0.5f;
    // Must be set before the float is drawn, as it is the line the float may not sink below.
    floatObject->surfaceLine = size.y * liquidHeight;
    device.PushMatrix();
    device.Translate(math::Vector3(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f));
    pictures.glassBottom.Get()->DrawF(FPoint(0.0f, 0.0f));
    Color tint = liquidColour;
    float fade = 1.0f;
    const float fadeLine = 0.03f * timer->timeLimit;
    // While the statistics drain the glass, the last 3 percent of the time limit fades the liquid
    // out. With a limit of 100 seconds and 1.5 left, fade is 1.5 / 3 = 0.5.
    if (timer->statisticsMode && timer->timeLeft < fadeLine && fadeLine > 0.0f) {
        fade = timer->timeLeft / fadeLine;
        tint.alpha = static_cast<std::uint8_t>(fade * tint.alpha);
    }
    Render::PushColor(tint);
    const bool body = liquidTarget != nullptr;
    if (lowTime) {
        for (int i = 0; i < 6; ++i)
            DrawGlowColumn(pulse, size);
        device.SetBlendMode(2);
        Render::PushAlpha(pulse);
        if (body) {
            DrawLiquidBody(size);
            DrawLiquidBody(size);
        }
        Render::PopAlpha();
        device.SetBlendMode(0);
    }
    if (body)
        DrawLiquidBody(size);
    // Two copies a little out of phase make the surface look layered; the top layer below repeats
    // the same two phases so that it stays in line with them.
    Render::PushAlpha(0.7f);
    DrawSurfaceQuad(liquidHeight, elapsed, pictures.surface);
    Render::PopAlpha();
    DrawSurfaceQuad(liquidHeight, elapsed + math::kPi / 10.0f, pictures.surface);
    // The tint ends here so that the float keeps its own colours, and is pushed again for the top
    // layer.
    Render::PopColor();
    floatObject->Draw(fade);
    if (lowTime) {
        device.SetBlendMode(2);
        Render::PushAlpha(0.3f * pulse);
        floatObject->Draw(fade);
        Render::PopAlpha();
        device.SetBlendMode(0);
    }
    Render::PushColor(tint);
    Render::PushAlpha(0.49f);
    DrawSurfaceQuad(liquidHeight, elapsed, pictures.surfaceTop);
    Render::PopAlpha();
    Render::PushAlpha(0.7f);
    DrawSurfaceQuad(liquidHeight, elapsed + math::kPi / 10.0f, pictures.surfaceTop);
    Render::PopAlpha();
    Render::PopColor();
    device.PopMatrix();
}
