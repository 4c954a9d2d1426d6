/*
 * Animates light effects, two on the vertices of a distortion grid and one as a drifting ray.
 * SEDA_Caustics scrolls texture coordinates and fades the grid's alpha, and SEDA_CausticsOver
 * colours vertices from two sine waves. Both advance their clock before calling UpdateVertices, so
 * the vertex methods work with the new value. SEPAS_CausticRay waits out a delay, runs its
 * progress from 0 to 1 along its curves, and then StartRay draws new random values for the next
 * run.
 */
#include "sprites/CausticEffects.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "render/Distortion.h"

#include <algorithm>
#include <cmath>

namespace {

using Element = rapidxml::xml_node<char>;

constexpr float kCausticHalfPi = math::kPi / 2.0f;

float Random(float low, float high)
{
    return low + Core::RandUnit() * (high - low);
}

std::uint32_t Argb(int a, int r, int g, int b)
{
    // Each part must lie in 0 to 255: a larger one would spill into the channel above it, and a
    // negative one would set all the bits above.
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

// Truncated towards zero, then held to a byte.
int ToByte(float value)
{
    return std::clamp(int(value), 0, 255);
}

// (x, y) over its length with each part held to [-1, 1]; no direction for
// the zero vector.
FPoint ScrollDirection(float x, float y)
{
    if (x == 0.0f && y == 0.0f)
        return FPoint(0.0f, 0.0f);
    const FPoint unit = FPoint(x, y).Normalized();
    return FPoint(std::clamp(unit.x, -1.0f, 1.0f), std::clamp(unit.y, -1.0f, 1.0f));
}

}  // namespace

SEDA_Caustics::SEDA_Caustics(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SEDA_Distort(std::move(grid_), origin_, element),
      scrollSpeed(Xml::ReadFloatOr(element, "scrollSpeed", 0.0f)),
      direction(ScrollDirection(Xml::ReadFloatOr(element, "scrollX", 0.0f), Xml::ReadFloatOr(element, "scrollY", 1.0f))),
      texScaleX(Xml::ReadFloatOr(element, "texScaleX", 1.0f)),
      texScaleY(Xml::ReadFloatOr(element, "texScaleY", 1.0f)),
      color(Color::FromString(Xml::ReadStringOr(element, "color", "#FFFFFF"))),
      alpha(Xml::ReadFloatOr(element, "alpha", 1.0f))
{
    forceColor = true;
    animateUV = true;
}

void SEDA_Caustics::Update(float dt)
{
    // A scrollSpeed of 50 adds 1 a second, so 25 adds 0.5.
    scroll += scrollSpeed * dt / 50.0f;
    // Keeps the fraction only, however many whole turns a long step added: 2.3 becomes 0.3.
    if (scroll > 1.0f)
        scroll -= std::floor(scroll);
    UpdateVertices(dt);
}

void SEDA_Caustics::UpdateVertexUV(float, int column, int row)
{
    // Runs from 0 at the first column to texScaleX at the last, plus the scroll: column 2 of 5
    // with a scale of 2 gives 1. The grid needs at least two columns and two rows, or the divisors
    // are 0.
    const float u = direction.x * scroll + texScaleX * float(column) / float(columns - 1);
    const float v = direction.y * scroll + texScaleY * float(row) / float(rows - 1);
    grid->SetVertexUV(column, row, u, v);
}

void SEDA_Caustics::UpdateVertexColor(float, int column, int row)
{
    // Border vertices keep this 0, so the light fades out towards the grid's edges.
    int a = 0;
    if (row != 0 && row != rows - 1 && column != 0 && column != columns - 1) {
        // Row 1 gives 1 and later rows less, which the fifth power makes fall quickly. On an 11 x
        // 11 grid with alpha 1, column 5 has 0.6 * 0.5 = 0.3 across: row 1 gives 612, held to 255,
        // and row 6 gives 0.03125 * 612, rounded to 19.
        const float e = float(rows - row) / float(rows - 1);
        const float across = float(columns - column) / float(columns - 1) * (float(column) / float(columns - 1));
        // Held to a byte before rounding, so that no "alpha" overflows the integer.
        a = math::Round(math::Clamp(0.0f, 255.0f, std::pow(e, 5.0f) * across * 255.0f * 8.0f * alpha));
    }
    grid->SetVertexColor(column, row, Argb(a, color.red, color.green, color.blue));
}

int SEDA_CausticsOver::StyleByName(const std::string& name)
{
    if (name == "alpha")
        return kAlpha;
    if (name == "alpha_shine")
        return kAlphaShine;
    if (name == "add_shine")
        return kAddShine;
    if (name == "caustics")
        return kCaustics;
    // Takes "add" as well as unknown names; the comparison is case-sensitive.
    return kAdd;
}

SEDA_CausticsOver::SEDA_CausticsOver(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SEDA_CausticsOver(std::move(grid_), origin_, Xml::ReadStringOr(element, "add_mode", "add"),
                        Xml::ReadFloatOr(element, "speed", 1.0f), Xml::ReadFloatOr(element, "dx", 1.0f),
                        Xml::ReadFloatOr(element, "dy", 1.0f), Xml::ReadFloatOr(element, "intensity", 2.0f),
                        Xml::ReadFloatOr(element, "multiplier", 0.25f), Xml::ReadFloatOr(element, "shift_x", 0.01f),
                        Xml::ReadFloatOr(element, "shift_y", 0.04f))
{
}

// The rectangle is read through the base's grid, since the parameter has been moved from by then.
// It is taken once, so a later change of the grid's size does not reach Brightness.
SEDA_CausticsOver::SEDA_CausticsOver(std::shared_ptr<Distortion> grid_, const FPoint& origin_,
                                     const std::string& styleName, float speed_, float dx_, float dy_,
                                     float intensity_, float multiplier_, float shiftX_, float shiftY_)
    : SE_DistortionAnim(std::move(grid_), origin_),
      style(StyleByName(styleName)),
      speed(speed_),
      dx(dx_),
      dy(dy_),
      intensity(intensity_),
      multiplier(multiplier_),
      shiftX(shiftX_),
      shiftY(shiftY_),
      rect(grid ? grid->GetRect() : IRect())
{
    animateColor = true;
}

void SEDA_CausticsOver::Update(float dt)
{
    time += speed * dt;
    UpdateVertices(dt);
}

// The origin is part of both waves, so the pattern depends on where the grid lies, not just on the
// vertex. The sines add up to -2 to 2; with an intensity of 2 and a multiplier of 0.25 the result
// stays within 0 to 1.
float SEDA_CausticsOver::Brightness(int column, int row) const
{
    const float px = float(column) / float(columns - 1) * float(rect.width);
    const float py = float(row) / float(rows - 1) * float(rect.height);
    const float s1 = std::sin(((origin.y + py) * shiftY + time) * dy);
    const float s2 = std::sin(((origin.x + px) * shiftX + std::sin(time)) * dx);
    return (intensity + s1 + s2) * multiplier;
}

void SEDA_CausticsOver::UpdateVertexColor(float, int column, int row)
{
    const float b = Brightness(column, row);
    std::uint32_t colour = 0xFFFFFFFFu;
    switch (style) {
    case kAlpha: {
        // Brightness 0 to 1 maps to greys from 170 to 255, so this style darkens only mildly: 0.5
        // gives 212.
        const int v = ToByte(b * 85.0f + 170.0f);
        colour = Argb(255, v, v, v);
        break;
    }
    case kAdd: {
        const int v = ToByte(b * 255.0f);
        colour = Argb(120, v, v, v);
        break;
    }
    case kAlphaShine:
    case kAddShine:
        // Here the brightness goes into the alpha and the colour stays white.
        colour = Argb(ToByte(b * 255.0f), 255, 255, 255);
        break;
    // A style without a case of its own, such as kCaustics, leaves the vertex opaque white.
    default:
        break;
    }
    grid->SetVertexColor(column, row, colour);
}

SEPAS_CausticRay::SEPAS_CausticRay(const Element* element)
    : minAlpha(Xml::ReadFloatOr(element, "minAlpha", 0.0f)),
      maxAlpha(Xml::ReadFloatOr(element, "maxAlpha", 1.0f)),
      minLife(Xml::ReadFloatOr(element, "minLife", 0.0f)),
      maxLife(Xml::ReadFloatOr(element, "maxLife", 1.0f)),
      speed(Xml::ReadFloatOr(element, "speed", 25.0f)),
      minW(Xml::ReadFloatOr(element, "minW", 1.0f)),
      maxW(Xml::ReadFloatOr(element, "maxW", 3.0f)),
      minH(Xml::ReadFloatOr(element, "minH", 25.0f)),
      maxH(Xml::ReadFloatOr(element, "maxH", 35.0f)),
      xStart(Xml::ReadFloatOr(element, "xStart", 0.0f)),
      xEnd(Xml::ReadFloatOr(element, "xEnd", 1024.0f)),
      yStart(Xml::ReadFloatOr(element, "yStart", 736.0f)),
      yEnd(Xml::ReadFloatOr(element, "yEnd", 768.0f)),
      sun(Xml::ReadFloatOr(element, "sun_x", 512.0f), Xml::ReadFloatOr(element, "sun_y", 768.0f))
{
    widthEnvelope.addKey(FPoint(0.0f, 0.0f));
    widthEnvelope.addKey(FPoint(0.0f, 1.0f));
    widthEnvelope.addKey(FPoint(1.0f, 0.0f));
    widthEnvelope.CalculateGradient(false);
    // Comes last because it draws from the ranges read above.
    StartRay();
}

void SEPAS_CausticRay::StartRay()
{
    const float peak = Random(minAlpha, maxAlpha);
    // The curve still holds the previous ray's keys, and adding to them would lengthen it; the
    // same goes for the drift below.
    alphaEnvelope.Clear();
    alphaEnvelope.addKey(FPoint(0.0f, 0.0f));
    alphaEnvelope.addKey(FPoint(0.0f, peak));
    alphaEnvelope.addKey(FPoint(1.0f, 0.0f));
    // Measured in lives, not seconds, because Update takes dt / life off it: a delay of 0.5 with a
    // life of 4 lasts 2 seconds.
    delay = Core::RandUnit() * minLife * 0.25f;
    life = Random(minLife, maxLife);
    progress = 0.0f;
    const float y = Random(yStart, yEnd);
    const float x = Random(xStart, xEnd);
    position = FPoint(x, y).ToIPoint();
    widthScale = Random(minW, maxW);
    heightScale = Random(minH, maxH);
    const float bend1 = Core::RandUnit() * 2.0f - 1.0f;
    const float bend2 = Core::RandUnit() * 2.0f - 1.0f;
    drift.Clear();
    drift.addKey(FPoint(0.0f, 0.0f));
    // The two middle keys bend the path to either side by a random -1 to 1, so rays differ in
    // their drift.
    drift.addKey(FPoint(bend1, 0.33f));
    drift.addKey(FPoint(bend2, 0.66f));
    drift.addKey(FPoint(1.0f, 1.0f));
    alphaEnvelope.CalculateGradient(false);
    drift.CalculateGradient(false);
}

void SEPAS_CausticRay::Update(float dt)
{
    if (delay > 0.0f) {
        delay = life > 0.0f ? delay - dt / life : 0.0f;
        // Alpha, place and progress stay untouched while the ray waits.
        return;
    }
    alpha = alphaEnvelope.getGlobalFrame(progress).y;
    // Never narrower than half the ray's width: with a scale of 2, an envelope of 0.25 gives 0.5,
    // which is held to 1.
    xScale = math::Clamp(widthScale * 0.5f, widthScale, widthEnvelope.getGlobalFrame(progress).y * widthScale);
    const FPoint step = drift.getGlobalFrame(progress);
    // The drift curve gives a velocity, not a place: the ray starts at rest and nears speed units
    // a second on both axes towards its end.
    position = position + FPoint(speed * dt * step.x, speed * dt * step.y);
    // Taken after the move, so the angle fits the new place relative to the sun point.
    angle = (position - sun).GetAngle() + kCausticHalfPi;
    // A ray without life ends at once (also when no time passed, where
    // dt / life would not be a number).
    progress = life > 0.0f ? progress + dt / life : 2.0f;
    // The 2 set for a ray without life passes this test as well, and StartRay puts progress back
    // to 0.
    if (progress > 1.0f)
        StartRay();
}
