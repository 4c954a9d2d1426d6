/*
 * Works out where each vertex of a distortion grid goes, and for the flag its grey too, from
 * settings the constructors read once from an XML element. Update calls the base class's
 * UpdateVertices, while the UpdateVertexPosition overrides compute a single column and row and
 * write the result into the grid. Wave and flag derive each vertex afresh from the time, so no
 * error builds up from frame to frame. The four-corner distortion instead fills edge tables in its
 * constructor and reads them when it places the vertices.
 */
#include "sprites/DistortionAnimations.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "render/Distortion.h"
#include "sprites/SpriteAngles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using Element = rapidxml::xml_node<char>;

constexpr float kTwoPi = 2.0f * math::kPi;
constexpr float kHalfPi = math::kPi / 2.0f;

// The side names of "rootside" and the sides each names.
struct RootSide {
    const char* name;
    int sides;
};

// Names are matched whole and in this word order: "LEFT_TOP" gives 1 | 8 = 9, while "TOP_LEFT"
// matches nothing and ends up as the bottom side alone.
const RootSide kRootSides[] = {
    {"LEFT", SEDA_Wave::kLeft},
    {"BOTTOM", SEDA_Wave::kBottom},
    {"RIGHT", SEDA_Wave::kRight},
    {"TOP", SEDA_Wave::kTop},
    {"LEFT_BOTTOM", SEDA_Wave::kLeft | SEDA_Wave::kBottom},
    {"LEFT_RIGHT", SEDA_Wave::kLeft | SEDA_Wave::kRight},
    {"LEFT_TOP", SEDA_Wave::kLeft | SEDA_Wave::kTop},
    {"BOTTOM_RIGHT", SEDA_Wave::kBottom | SEDA_Wave::kRight},
    {"BOTTOM_TOP", SEDA_Wave::kBottom | SEDA_Wave::kTop},
    {"RIGHT_TOP", SEDA_Wave::kRight | SEDA_Wave::kTop},
    {"LEFT_BOTTOM_RIGHT", SEDA_Wave::kLeft | SEDA_Wave::kBottom | SEDA_Wave::kRight},
    {"LEFT_BOTTOM_TOP", SEDA_Wave::kLeft | SEDA_Wave::kBottom | SEDA_Wave::kTop},
    {"LEFT_RIGHT_TOP", SEDA_Wave::kLeft | SEDA_Wave::kRight | SEDA_Wave::kTop},
    {"BOTTOM_RIGHT_TOP", SEDA_Wave::kBottom | SEDA_Wave::kRight | SEDA_Wave::kTop},
    {"FIXED", SEDA_Wave::kLeft | SEDA_Wave::kBottom | SEDA_Wave::kRight | SEDA_Wave::kTop},
};

int ReadRootSides(const Element* element)
{
    const std::string name = Xml::ReadStringOr(element, "rootside", "BOTTOM");
    for (const RootSide& side : kRootSides)
        if (name == side.name)
            return side.sides;
    return SEDA_Wave::kBottom;
}

int ReadAxes(const Element* element)
{
    const std::string axis = Xml::ReadStringOr(element, "axis", "XY");
    if (axis == "X")
        return SEDA_Wave::kAxisX;
    if (axis == "Y")
        return SEDA_Wave::kAxisY;
    // No axis bit is set, so both offsets come out as 0 and the wave leaves the grid flat.
    if (axis == "YXneg")
        return 0;
    return SEDA_Wave::kAxisX | SEDA_Wave::kAxisY;
}

std::uint32_t Grey(int level, int alpha = 255)
{
    // The clamp keeps a level from spilling into the neighbouring channel. Alpha sits in the top
    // byte and is not clamped, so callers must pass 0 to 255; level 128 at full alpha packs to
    // 0xFF808080.
    const std::uint32_t g = std::uint32_t(std::clamp(level, 0, 255));
    return std::uint32_t(alpha) << 24 | g << 16 | g << 8 | g;
}

// The angle at a corner between the rays to two points, folded into
// [0, pi] and capped at a right angle.
float CornerAngle(const FPoint& corner, const FPoint& along, const FPoint& across)
{
    // The difference depends on which ray comes first, so 300 degrees and 60 degrees describe the
    // same corner. A negative sine marks the range above half a turn, which is mirrored: 360 - 300
    // = 60. The cap then turns a blunt 135 into 90, which keeps the exponent in SideShare at 1 or
    // more.
    float angle = SpriteAngles::InOneTurn((across - corner).GetAngle() - (along - corner).GetAngle());
    if (std::sin(angle) < 0.0f)
        angle = kTwoPi - angle;
    return std::min(angle, kHalfPi);
}

}  // namespace

// Members are initialised in the order the header declares them, so omega must stay declared ahead
// of period, which divides by it. The default 0.06 gives a period of about 104.7 seconds. The
// wavelength counts vertices, not pixels: 8 means one full turn every eight columns or rows.
// Without "randomStart" no random number is drawn.
SEDA_Wave::SEDA_Wave(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SE_DistortionAnim(std::move(grid_), origin_),
      amplitude(Xml::ReadFloatOr(element, "amplitude", 4.0f)),
      omega(Xml::ReadFloatOr(element, "ferquency", 0.06f)),
      period(kTwoPi / omega),
      waveNumber(kTwoPi / Xml::ReadFloatOr(element, "wavelength", 0.06f)),
      axes(ReadAxes(element)),
      fadeout(Xml::ReadBoolOr(element, "fadeout", true)),
      sign(Xml::ReadStringOr(element, "direction", "NEGATIVE") == "POSITIVE" ? 1.0f : -1.0f),
      rootSides(ReadRootSides(element)),
      startPhase(Xml::ReadBoolOr(element, "randomStart", true) ? Core::RandUnit() * 100.0f : 0.0f)
{
    animatePosition = true;
}

void SEDA_Wave::Update(float dt)
{
    time += dt;
    // At the period omega * time has made a full turn, so restarting at 0 shifts the wave by no
    // more than the overshoot of one step.
    if (time > period)
        time = 0.0f;
    UpdateVertices(dt);
}

// Dividing by the count, not the count less one, keeps each factor below 1. With 5 columns and the
// left side fixed, the columns get 0, 0.2, 0.4, 0.6 and 0.8; fixing the right side as well gives
// the middle column 0.4 * 0.4 = 0.16.
float SEDA_Wave::RootFactor(int column, int row) const
{
    const float cols = float(columns), rowCount = float(rows);
    float factor = 1.0f;
    if (rootSides & kLeft)
        factor *= float(column) / cols;
    if (rootSides & kBottom)
        factor *= float(row) / rowCount;
    if (rootSides & kRight)
        factor *= float(columns - 1 - column) / cols;
    if (rootSides & kTop)
        factor *= float(rows - 1 - row) / rowCount;
    return factor;
}

void SEDA_Wave::UpdateVertexPosition(float, int column, int row)
{
    const float amp = fadeout ? amplitude * RootFactor(column, row) : amplitude;
    // The horizontal shift varies by column and the vertical one by row, so the grid is squeezed
    // and stretched along each axis. With sign at -1 a given phase moves towards higher columns
    // and rows as time grows. An axis that is switched off is written as 0, not skipped.
    const float dx = (axes & kAxisX) ? amp * std::cos(startPhase + (omega * time + sign * waveNumber * float(column))) : 0.0f;
    const float dy = (axes & kAxisY) ? amp * std::sin(startPhase + (omega * time + sign * waveNumber * float(row))) : 0.0f;
    grid->SetVertexPosition(column, row, dx, dy, 0);
}

void SEDA_Wave::DrawVertexDots()
{
    grid->DrawVertexDots();
}

SEDA_Flag::SEDA_Flag(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SE_DistortionAnim(std::move(grid_), origin_),
      leftAmp(Xml::ReadFloatOr(element, "leftAmp", 0.0f)),
      rightAmp(Xml::ReadFloatOr(element, "rightAmp", 1.0f)),
      omega(Xml::ReadFloatOr(element, "freq", 1.0f) * kTwoPi),
      phase(Xml::ReadFloatOr(element, "phase", 0.0f) * kTwoPi),
      shadow(Xml::ReadIntOr(element, "shadow", 0))
{
    const std::string side = Xml::ReadStringOr(element, "dock", "none");
    dock = side == "left" ? kLeftDock : side == "right" ? kRightDock : kNone;
    animatePosition = true;
}

void SEDA_Flag::Update(float dt)
{
    // The vertices come before the clock, so the first update shows the starting time itself;
    // SEDA_Wave does it the other way round.
    UpdateVertices(dt);
    time += dt;
}

void SEDA_Flag::UpdateVertexPosition(float, int column, int row)
{
    // The early return writes the colour alone, so a docked column keeps the position it already
    // has.
    if ((dock == kLeftDock && column == 0) || (dock == kRightDock && column == columns - 1)) {
        grid->SetVertexColor(column, row, Grey(shadow));
        return;
    }
    // The row plays no part, so a whole column moves as one. The last of 5 columns lies at d =
    // 0.8, and with amplitudes 0 and 1 it swings by 0.8, not by the full rightAmp.
    const float d = float(column) / float(columns);
    const float amp = d <= 0.0f ? leftAmp : d >= 1.0f ? rightAmp : leftAmp + d * (rightAmp - leftAmp);
    const float wave = std::sin(omega * time + d * phase);
    grid->SetVertexPosition(column, row, 0.0f, amp * wave, 0);
    // Shading climbs from shadow at a wave of -0.5 to white at 0.5 and is flat beyond. With shadow
    // 55, a wave of 0 gives 55 + 200 * 0.5 = 155. A column with zero amplitude stays at shadow, so
    // it does not flicker while standing still.
    int grey = shadow;
    const float q = wave + 0.5f;  // the offset over the amplitude, plus a half
    if (amp != 0.0f && q > 0.0f)
        grey = q >= 1.0f ? 255 : shadow + int((255.0f - float(shadow)) * q);
    grid->SetVertexColor(column, row, Grey(grey));
}

void SEDA_Flag::DrawVertexDots()
{
    grid->DrawVertexDots();
}

SEDA_Distort::SEDA_Distort(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SE_DistortionAnim(std::move(grid_), origin_)
{
    const char* names[4][2] = {{"px0", "py0"}, {"px1", "py1"}, {"px2", "py2"}, {"px3", "py3"}};
    const FPoint defaults[4] = {FPoint(0, 0), FPoint(50, 0), FPoint(50, 50), FPoint(0, 50)};
    for (int i = 0; i < 4; ++i)
        corners[i] = FPoint(Xml::ReadFloatOr(element, names[i][0], defaults[i].x),
                            Xml::ReadFloatOr(element, names[i][1], defaults[i].y));
    forcePosition = true;
    // The edge tables are built here and not again, whereas the corner vertices read corners
    // directly; changing corners later would leave the edges at the old shape.
    BuildEdges();
}

float SEDA_Distort::SideShare(float g, float cornerAngle)
{
    // The exponent runs from 2 at angle 0 down to 1 at a right angle. For 45 degrees it is 1.5, so
    // an even share of 0.5 becomes about 0.354.
    return std::pow(g, 2.0f - 2.0f * cornerAngle / math::kPi);
}

void SEDA_Distort::BuildEdges()
{
    const FPoint& p0 = corners[0];
    const FPoint& p1 = corners[1];
    const FPoint& p2 = corners[2];
    const FPoint& p3 = corners[3];
    bottom.assign(std::size_t(columns), FPoint());
    top.assign(std::size_t(columns), FPoint());
    // The first and last entries keep their default value because UpdateVertexPosition takes those
    // vertices from corners. Skipping them also means that a grid of one or two columns never
    // reaches the division.
    for (int c = 1; c < columns - 1; ++c) {
        const float share = float(c) / float(columns - 1);
        bottom[std::size_t(c)] = p0 + (p1 - p0) * share;
        top[std::size_t(c)] = p3 + (p2 - p3) * share;
    }
    // Just the two bottom corners are measured, each setting the spacing of the side above it.
    const float theta1 = CornerAngle(p1, p2, p0);
    const float theta0 = CornerAngle(p0, p1, p3);
    right.assign(std::size_t(rows), FPoint());
    left.assign(std::size_t(rows), FPoint());
    for (int r = 1; r < rows - 1; ++r) {
        // Counts down from the top: g is 1 at row 0 and 0 at the last row. In a grid of 5 rows,
        // row 1 has g = 0.75, which a 45 degree corner turns into about 0.65. The point stays on
        // the straight line between its corners but moves up it, so rows spread out near a sharp
        // bottom corner.
        const float g = float(rows - 1 - r) / float(rows - 1);
        right[std::size_t(r)] = p2 - (p2 - p1) * SideShare(g, theta1);
        left[std::size_t(r)] = p3 - (p3 - p0) * SideShare(g, theta0);
    }
}

void SEDA_Distort::Update(float dt)
{
    if (forcePosition)
        UpdateVertices(dt);
}

void SEDA_Distort::UpdateVertexPosition(float, int column, int row)
{
    const int lastColumn = columns - 1, lastRow = rows - 1;
    FPoint place;
    // Corners must be tested before the edges, since the tables hold no usable point at their
    // ends.
    if (column == 0 && row == 0)
        place = corners[0];
    else if (column == lastColumn && row == 0)
        place = corners[1];
    else if (column == lastColumn && row == lastRow)
        place = corners[2];
    else if (column == 0 && row == lastRow)
        place = corners[3];
    else if (row == 0)
        place = bottom[std::size_t(column)];
    else if (row == lastRow)
        place = top[std::size_t(column)];
    else if (column == 0)
        place = left[std::size_t(row)];
    else if (column == lastColumn)
        place = right[std::size_t(row)];
    else {
        const float u = float(column) / float(lastColumn), v = float(row) / float(lastRow);
        const FPoint& b = bottom[std::size_t(column)];
        const FPoint& t = top[std::size_t(column)];
        const FPoint& l = left[std::size_t(row)];
        const FPoint& r = right[std::size_t(row)];
        // Each of the four estimates completes a parallelogram from two adjoining edge points and
        // the corner between them. In an upright rectangle all four agree, so the weights matter
        // just for skewed shapes.
        const FPoint d1 = b + l - corners[0], d2 = t + r - corners[2];
        const FPoint d3 = b + r - corners[1], d4 = t + l - corners[3];
        // The y weights of d3 and d4 are as the data was tuned to, not 1 - v and v.
        const float w3 = float(rows - row) / float(lastRow), w4 = float(row - 1) / float(lastRow);
        // On either axis the four weights add up to 2, which the half brings back to an average.
        // In y, with 5 rows and row 2, they are 0.5, 0.5, 0.75 and 0.25; a change to w3 needs the
        // opposite change in w4, or the inner vertices drift off the shape.
        place.x = ((1.0f - u) * d1.x + u * d2.x + u * d3.x + (1.0f - u) * d4.x) * 0.5f;
        place.y = ((1.0f - v) * d1.y + v * d2.y + w3 * d3.y + w4 * d4.y) * 0.5f;
    }
    grid->SetVertexPosition(column, row, place.x, place.y, 2);
}

void SEDA_Distort::DrawVertexDots()
{
    grid->DrawVertexDots();
}
