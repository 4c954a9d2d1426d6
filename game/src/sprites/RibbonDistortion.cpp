#include "sprites/RibbonDistortion.h"

#include "core/Log.h"
#include "core/math/IRect.h"
#include "core/xml/XmlReaders.h"
#include "render/Distortion.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using Element = rapidxml::xml_node<char>;

void SpringAxis(float& d, float& v, float dt, float ferq, float friction, float limit)
{
    d += v * dt * ferq;
    if (d < -limit || d > limit) {
        v -= dt * d * 4.0f * ferq;
        if ((d < -limit && v < 0.0f) || (d > limit && v > 0.0f))
            v *= friction;
    }
    if (d < -limit - 1.0f) {
        d = -limit - 1.0f;
        v = 0.0f;
    } else if (d > limit + 1.0f) {
        d = limit + 1.0f;
        v = 0.0f;
    }
    v = (v - dt * d * 2.0f * ferq) * friction;
    if (std::fabs(d) < 0.001f && std::fabs(v) < 0.001f) {
        d = 0.0f;
        v = 0.0f;
    }
}

}  // namespace

void SEDM_Lenta::DistDot::Push(const FPoint& force, const DistDot* source, int depth)
{
    velocity.x = std::clamp(velocity.x + force.x, -ampLimit, ampLimit);
    velocity.y = std::clamp(velocity.y + force.y, -ampLimit, ampLimit);
    if (depth + 1 > radius)
        return;
    const FPoint passed = force * (friction * density);
    for (DistDot* neighbour : neighbours)
        if (neighbour != source)
            neighbour->Push(passed, this, depth + 1);
}

void SEDM_Lenta::DistDot::Step(float dt)
{
    SpringAxis(displacement.x, velocity.x, dt, ferq, friction, ampLimit);
    SpringAxis(displacement.y, velocity.y, dt, ferq, friction, ampLimit);
}

SEDM_Lenta::SEDM_Lenta(std::shared_ptr<Distortion> grid_, const FPoint& origin_, const Element* element)
    : SE_DistortionMouse(std::move(grid_), origin_),
      mouseForce(Xml::ReadFloatOr(element, "mouseForce", 1.0f)),
      holdRight(Xml::ReadBoolOr(element, "right", false)),
      holdLeft(Xml::ReadBoolOr(element, "left", false)),
      holdTop(Xml::ReadBoolOr(element, "top", false)),
      holdBottom(Xml::ReadBoolOr(element, "bottom", false)),
      fixedCells(Xml::ReadIntOr(element, "fixed_cells", 1))
{
    const IRect rect = grid ? grid->GetRect() : IRect();
    const int cellWidth = rect.width / columns, cellHeight = rect.height / rows;
    halfX = float(cellWidth) * 0.5f;
    halfY = float(cellHeight) * 0.5f;

    DistDot model;
    model.ferq = Xml::ReadFloatOr(element, "ferq", 5.0f);
    model.friction = Xml::ReadFloatOr(element, "friction", 0.95f);
    model.ampLimit = Xml::ReadFloatOr(element, "ampLimit", 10.0f);
    const int radius = std::clamp(Xml::ReadIntOr(element, "radius", 5), 1, 100);
    if (radius > kMaxSpreadSteps)
        Core::LogError("A \"lenta\" distortion spreads pushes " + std::to_string(kMaxSpreadSteps) +
                       " steps, not the " + std::to_string(radius) + " of its \"radius\"");
    model.radius = std::min(radius, kMaxSpreadSteps);
    model.density = std::clamp(Xml::ReadFloatOr(element, "density", 0.5f), 0.0f, 1.0f);

    dots.assign(std::size_t(columns * rows), model);
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            Dot(column, row).rest = FPoint(float(column * cellWidth), float(row * cellHeight));
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            std::vector<DistDot*>& next = Dot(column, row).neighbours;
            if (column > 0)
                next.push_back(&Dot(column - 1, row));
            if (column + 1 < columns)
                next.push_back(&Dot(column + 1, row));
            if (row > 0)
                next.push_back(&Dot(column, row - 1));
            if (row + 1 < rows)
                next.push_back(&Dot(column, row + 1));
        }
    }
    animatePosition = true;
}

void SEDM_Lenta::Update(float dt)
{
    if (!isLinkTarget)
        UpdateVertices(dt);
}

void SEDM_Lenta::UpdateVertexPosition(float dt, int column, int row)
{
    DistDot& dot = Dot(column, row);
    if (mode == kOver) {
        const IRect area(int(dot.rest.x - halfX), int(dot.rest.y - halfY), int(2.0f * halfX), int(2.0f * halfY));
        const IPoint local = (FPoint(current) - origin).ToIPoint();
        if (!area.ContainsHalfOpen(local)) {
            dot.touched = false;
        } else if (!dot.touched) {
            FPoint force = FPoint(float(current.x - previous.x), float(current.y - previous.y)) * mouseForce;
            if (holdBottom && force.y > 0.0f)
                force.y = 0.0f;
            if (holdTop && force.y < 0.0f)
                force.y = 0.0f;
            if (holdRight && force.x < 0.0f)
                force.x = 0.0f;
            if (holdLeft && force.x > 0.0f)
                force.x = 0.0f;
            dot.Push(force, nullptr, 0);
            dot.touched = true;
        }
    }
    dot.Step(dt);
    FPoint offset = HeldOffset(dot.displacement, column, row);
    if (isLinkTarget)
        offset = offset + grid->GetVertexPosition(column, row, 0);
    grid->SetVertexPosition(column, row, offset.x, offset.y, 0);
}

FPoint SEDM_Lenta::HeldOffset(FPoint offset, int column, int row) const
{
    const int f = fixedCells;
    auto hold = [&offset](bool held, bool halved) {
        if (held)
            offset = FPoint(0.0f, 0.0f);
        else if (halved)
            offset = offset * 0.5f;
    };
    if (holdBottom)
        hold(row < f, row == f);
    if (holdTop)
        hold(row >= rows - f, row == rows - f - 1);
    if (holdLeft)
        hold(column < f, column == f);
    if (holdRight)
        hold(column >= columns - f, column == columns - f - 1);
    return offset;
}

void SEDM_Lenta::DrawVertexDots()
{
    grid->DrawVertexDots();
}

void SEDM_Lenta::MouseMove(const IPoint& point)
{
    previous = current;
    current = point;
}
