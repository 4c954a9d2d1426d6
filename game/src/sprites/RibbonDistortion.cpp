/*
 * Each grid point is a damped spring on two axes, pushed when the pointer enters the area around
 * its rest place. A push is spread over the net by a table of shares, counted when a point is
 * first pushed and kept from then on. UpdateVertexPosition does the whole of a point's frame: it
 * detects the entry, spreads the push, steps the spring, damps the result near held sides and
 * writes the offset. MouseMove only records the last two pointer places, from which the force is
 * taken.
 */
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

// The displacement moves with the old velocity, then the velocity answers the new displacement.
// From rest with v 10, dt 0.02, ferq 5 and friction 0.95, d becomes 1 and v (10 - 0.2) x 0.95 =
// 9.31.
void SpringAxis(float& d, float& v, float dt, float ferq, float friction, float limit)
{
    d += v * dt * ferq;
    // Beyond the limit the pull is tripled, and one unit further out the point stops dead.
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

// ampLimit, which bounds the displacement in Step, bounds the velocity here, so repeated pushes
// cannot pile up.
void SEDM_Lenta::DistDot::AddVelocity(const FPoint& force)
{
    velocity.x = std::clamp(velocity.x + force.x, -ampLimit, ampLimit);
    velocity.y = std::clamp(velocity.y + force.y, -ampLimit, ampLimit);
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
    // Whole-number division: a width of 103 over 10 columns gives cells of 10, and the rest places
    // leave the remainder unused.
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

    // The neighbour lists filled below point into this vector, and CountShares turns those
    // pointers back into indices, so it must not grow or be reallocated afterwards.
    dots.assign(std::size_t(columns * rows), model);
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            Dot(column, row).rest = FPoint(float(column * cellWidth), float(row * cellHeight));
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            // Two to four neighbours inside a net of at least 2 x 2, fewer on a single line.
            // CountShares relies on the maximum of four and on the links running both ways.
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
        // One cell in size but centred on the point's rest place, not spanning the cell between
        // points.
        const IRect area(int(dot.rest.x - halfX), int(dot.rest.y - halfY), int(2.0f * halfX), int(2.0f * halfY));
        const IPoint local = (FPoint(current) - origin).ToIPoint();
        if (!area.ContainsHalfOpen(local)) {
            // Leaving the area arms the point again, so each entry gives one push however long the
            // pointer stays.
            dot.touched = false;
        } else if (!dot.touched) {
            FPoint force = FPoint(float(current.x - previous.x), float(current.y - previous.y)) * mouseForce;
            // A force leading away from a held side loses that part: with the bottom held, (3, 4)
            // becomes (3, 0). Holding two opposite sides stops that axis altogether.
            if (holdBottom && force.y > 0.0f)
                force.y = 0.0f;
            if (holdTop && force.y < 0.0f)
                force.y = 0.0f;
            if (holdRight && force.x < 0.0f)
                force.x = 0.0f;
            if (holdLeft && force.x > 0.0f)
                force.x = 0.0f;
            // This changes other points' velocities in the middle of the vertex pass; points
            // already stepped in it show the push a frame later.
            Push(column, row, force);
            dot.touched = true;
        }
    }
    dot.Step(dt);
    // Only the written offset is held back; the spring itself keeps its full displacement.
    FPoint offset = HeldOffset(dot.displacement, column, row);
    if (isLinkTarget)
        offset = offset + grid->GetVertexPosition(column, row, 0);
    grid->SetVertexPosition(column, row, offset.x, offset.y, 0);
}

// The pushed point takes the whole force first and what comes back to it
// after, as a push spread path by path does: its velocity is held to the
// limit after each. Every other point takes its whole share at once.
void SEDM_Lenta::Push(int column, int row, const FPoint& force)
{
    // The same column-first index addresses dots, the share table and the walks.
    const int origin = column * rows + row;
    for (const Share& share : SharesOf(origin)) {
        DistDot& dot = dots[std::size_t(share.dot)];
        if (share.dot != origin) {
            dot.AddVelocity(force * share.share);
            continue;
        }
        dot.AddVelocity(force);
        // A share of 1.25 means the whole force and then a further quarter of it.
        if (share.share > 1.0f)
            dot.AddVelocity(force * (share.share - 1.0f));
    }
}

const std::vector<SEDM_Lenta::Share>& SEDM_Lenta::SharesOf(int origin)
{
    // Sized once, so references handed out earlier stay valid.
    if (shares.empty())
        shares.resize(dots.size());
    std::vector<Share>& found = shares[std::size_t(origin)];
    // An empty list means not counted yet; a counted one holds at least the point itself. Later
    // changes to friction, density or radius would not reach lists already counted.
    if (found.empty())
        found = CountShares(origin);
    return found;
}

// Walks are counted by where they are and where they came from, one step
// longer each round; a round adds count x (friction x density)^length to
// every point a walk ends at. The net's points share the effect's values.
std::vector<SEDM_Lenta::Share> SEDM_Lenta::CountShares(int origin) const
{
    struct Walk {
        int at, from;
        double count;
    };
    const DistDot& start = dots[std::size_t(origin)];
    // With 0.95 and 0.5 a step passes on 0.475. At a radius of 2 a direct neighbour gets 0.475 and
    // a diagonal one, reached by two walks, 2 x 0.475 x 0.475, about 0.45.
    const double step = double(start.friction) * double(start.density);
    auto indexOf = [this](const DistDot* dot) { return int(dot - dots.data()); };
    std::vector<double> total(dots.size(), 0.0);
    // Walks that reach a point from the same side are merged into one entry, so a round holds at
    // most four entries a point while the counts themselves multiply.
    std::vector<int> slot(dots.size() * 4, -1);  // (point, arriving side) -> place in next
    std::vector<Walk> walks{{origin, -1, 1.0}}, next;
    total[std::size_t(origin)] = 1.0;
    double passed = 1.0;
    for (int length = 1; length <= start.radius && !walks.empty(); ++length) {
        passed *= step;
        next.clear();
        for (const Walk& walk : walks) {
            const DistDot& here = dots[std::size_t(walk.at)];
            for (const DistDot* neighbour : here.neighbours) {
                const int to = indexOf(neighbour);
                // A walk may not step straight back but may return round a cell: at a radius of 4,
                // eight such walks give an inner point about 0.41 of extra share.
                if (to == walk.from)
                    continue;
                const std::vector<DistDot*>& back = neighbour->neighbours;
                const auto side = std::size_t(std::find(back.begin(), back.end(), &here) - back.begin());
                int& place = slot[std::size_t(to) * 4 + side];
                if (place < 0) {
                    place = int(next.size());
                    next.push_back({to, walk.at, 0.0});
                }
                next[std::size_t(place)].count += walk.count;
            }
        }
        for (const Walk& walk : next) {
            total[std::size_t(walk.at)] += walk.count * passed;
            // Clears just the slots this round used, leaving the table all -1 for the next.
            for (std::size_t side = 0; side < 4; ++side)
                slot[std::size_t(walk.at) * 4 + side] = -1;
        }
        walks.swap(next);
    }
    // The pushed point is listed first, and points with a zero share are left out, so a density of
    // 0 pushes it alone.
    std::vector<Share> found{{origin, float(total[std::size_t(origin)])}};
    for (std::size_t i = 0; i < total.size(); ++i)
        if (int(i) != origin && total[i] != 0.0)
            found.push_back({int(i), float(total[i])});
    return found;
}

// With one fixed cell and the bottom held, row 0 stays still, row 1 moves half and row 2 fully.
// Sides combine: a point in the halved line of two held sides moves a quarter.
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
    // Only the latest step is kept, so several moves between two updates count as the last one.
    previous = current;
    current = point;
}
