/*
 * Both effects split their work in two: pointer handlers only change a mode or a velocity, and the
 * next Update advances the motion and hands over to UpdateVertices, with UpdateVertexPosition
 * turning the result into one vertex's place. The first writes offsets that scale with the row;
 * the second writes whole places, built by rotation about the middle of the bottom row. The
 * lantern's head rows read the hinge row back from the grid, so within a column the stem rows have
 * to be written first.
 */
#include "sprites/HideAndLantern.h"

#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"
#include "render/Distortion.h"
#include "sprites/SpriteAngles.h"

#include <algorithm>
#include <cmath>

namespace {

using Element = rapidxml::xml_node<char>;

using SpriteAngles::InOneTurn;

float Degrees(int degrees)
{
    return SpriteAngles::kRadiansPerDegree * float(degrees);
}

}  // namespace

SEDM_Hide::SEDM_Hide(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SE_DistortionMouse(std::move(grid_), origin_),
      speed(Xml::ReadFloatOr(element, "speed", 5.0f)),
      elasticity(std::max(1.0f, Xml::ReadFloatOr(element, "elasticity", 1.5f))),
      density(std::max(1.0f, Xml::ReadFloatOr(element, "density", 1.0f)))
{
    // A rectangle 120 high with 4 rows and density 1 gives a depth of 30; without a grid the depth
    // is 0 and nothing moves.
    maxDepth = float(grid ? grid->GetRect().height : 0) / float(rows) / density;
    animatePosition = true;
}

void SEDM_Hide::Update(float dt)
{
    // Scaling by maxDepth makes the duck last 1 / speed whatever the sprite's size: 0.2 at the
    // default speed of 5.
    const float rate = dt * maxDepth * speed;
    if (mode == kDucking) {
        depth = std::min(depth + rate, maxDepth);
        target = elasticity * depth;
    } else if (mode == kReturning) {
        // Depth chases target and, once past it, target flips sign and halves. Leaving at depth 10
        // with elasticity 1.5 gives targets 15, -7.5, 3.75 and so on, until the test below ends
        // the bounce.
        if (target > 0.0f) {
            depth += 2.0f * rate * elasticity;
            if (target < depth)
                target *= -0.5f;
        }
        if (target < 0.0f) {
            depth -= 2.0f * rate * elasticity;
            if (target > depth)
                target *= -0.5f;
        }
    }
    if (std::fabs(target) < 0.0001f) {
        target = 0.0f;
        mode = kIdle;
    }
    if (!isLinkTarget)
        UpdateVertices(dt);
}

void SEDM_Hide::UpdateVertexPosition(float, int column, int row)
{
    // Row 0 stays put, row 3 sinks by the whole depth and row 6 by twice that. Idle has to be
    // tested because depth keeps its last value when the bounce ends.
    FPoint offset(0.0f, mode != kIdle ? -(float(row) / 3.0f) * depth : 0.0f);
    if (isLinkTarget)
        offset = offset + grid->GetVertexPosition(column, row, 0);
    grid->SetVertexPosition(column, row, offset.x, offset.y, 0);
}

void SEDM_Hide::DrawVertexDots()
{
    grid->DrawVertexDots();
}

SEDM_Lantern::SEDM_Lantern(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SE_DistortionMouse(std::move(grid_), origin_),
      yMouse(Xml::ReadIntOr(element, "yMouse", 55)),
      // Without a stem row the hinge row would lie below the grid.
      stemRows(std::max(1, Xml::ReadIntOr(element, "yPoints", 0))),
      angleLimit(Degrees(Xml::ReadIntOr(element, "angleLimit", 90))),
      childAngleLimit(Degrees(std::clamp(Xml::ReadIntOr(element, "child_angleLimit", 15), 1, 180))),
      xChildMul(Xml::ReadFloatOr(element, "xChildMul", 0.0f)),
      yChildMul(Xml::ReadFloatOr(element, "yChildMul", 0.0f))
{
    const IRect rect = grid ? grid->GetRect() : IRect();
    cellWidth = grid ? grid->GetCellWidth() : 0.0f;
    cellHeight = grid ? grid->GetCellHeight() : 0.0f;
    pivot = FPoint(float(columns - 1) * 0.5f * cellWidth, 0.0f);
    halfWidth = math::Round(float(rect.width) * 0.5f);
    childOffset = pivot;
    animatePosition = true;
}

void SEDM_Lantern::Update(float dt)
{
    swing += dt * velocity * 0.7f;
    // Past the soft limit this pull comes on top of the usual one below, 4 + 2 against 2, so the
    // lamp turns back three times as hard.
    if (swing < -angleLimit || swing > angleLimit) {
        velocity -= dt * swing * 4.0f;
        if ((swing < -angleLimit && velocity < 0.0f) || (swing > angleLimit && velocity > 0.0f))
            velocity *= 0.99f;
    }
    // Half a radian past the soft limit is a hard stop that also takes the speed away.
    if (swing < -angleLimit - 0.5f) {
        swing = -angleLimit - 0.5f;
        velocity = 0.0f;
    } else if (swing > angleLimit + 0.5f) {
        swing = angleLimit + 0.5f;
        velocity = 0.0f;
    }
    velocity = (velocity - dt * swing * 2.0f) * 0.999f;
    if (std::fabs(swing) < 0.001f && std::fabs(velocity) < 0.001f) {
        swing = 0.0f;
        velocity = 0.0f;
    }
    // With a limit of 15 degrees, a swing of 7.5 either way gives 0.5. The limit is at least 1
    // degree, so the division holds.
    childAlpha = std::clamp(1.0f - std::fabs(swing / childAngleLimit), 0.0f, 1.0f);
    UpdateVertices(dt);
}

void SEDM_Lantern::UpdateVertexPosition(float, int column, int row)
{
    FPoint place;
    if (row < stemRows) {
        // Row 0 does not turn. With 4 stem rows, row 3 turns by 3 / 9.46, about 0.32 of the swing.
        const float turn = InOneTurn(swing * float(row) / (float(stemRows) * 2.365f));
        const FPoint rest(float(column) * cellWidth, float(row) * cellHeight);
        place = pivot + (rest - pivot).Rotated(turn);
    } else {
        // The right end of the hinge row still holds last frame's place for
        // every column but the last: columns are the outer loop.
        const FPoint leftEnd = grid->GetVertexPosition(0, stemRows - 1, 2);
        const FPoint rightEnd = grid->GetVertexPosition(columns - 1, stemRows - 1, 2);
        const FPoint middle = (leftEnd + rightEnd) * 0.5f;
        // Each head vertex overwrites this; the last column's value stands, made when both hinge
        // ends belong to this frame.
        childOffset = FPoint(middle.x + xChildMul * swing, middle.y + yChildMul * swing);
        const FPoint head(float(column) * cellWidth, float(row - stemRows) * cellHeight);
        place = middle + (head - pivot).Rotated(InOneTurn(swing));
    }
    grid->SetVertexPosition(column, row, place.x, place.y, 2);
}

void SEDM_Lantern::DrawVertexDots()
{
    grid->DrawVertexDots();
}

void SEDM_Lantern::MouseMove(const IPoint& point)
{
    const int dx = point.x - last.x;
    if (hovered && float(point.y) < origin.y + float(yMouse)) {
        const float d = std::fabs(origin.x + float(halfWidth) - float(point.x));
        // A stroke of 5 pixels passing 20 from the centre line gives 0.5 x 5 / 15, about 0.17.
        // Beyond 40 pixels the sign turns round.
        const float push = (40.0f - d) / 40.0f * float(std::min(std::abs(dx), 10)) / 15.0f;
        if (dx >= 0)
            velocity -= push;
        else
            velocity += push;
    }
    last = point;
}
