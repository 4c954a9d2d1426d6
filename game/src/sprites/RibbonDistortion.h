#pragma once

#include "sprites/SpriteEffects.h"

#include <vector>

// A net of damped springs over a sprite's grid, one point a vertex: a
// stroke of the pointer across a point pushes it, and the push spreads to
// the neighbouring points, weaker at every step, for a number of steps;
// chosen sides can be held still. Ribbons, weed and hanging cloth.
//
// A push reaches a point along every path of up to radius steps that never
// turns straight back, passing on friction x density of itself at each
// step; a point reached along several paths gets the sum. What each point
// gets of a push from a given point is worked out once (walks counted step
// by step, not followed one by one) and kept, so a push visits each point
// it reaches once.
class SEDM_Lenta : public SE_DistortionMouse {
public:
    // Pushes spread at most this many steps, whatever the data asks.
    static constexpr int kMaxSpreadSteps = 10;

    // One point of the net. Its rest place lies col x cw, row x ch from the
    // grid rectangle's corner, cw and ch being the rectangle's size over the
    // counts (not the grid's cell size).
    struct DistDot {
        FPoint rest;
        float ferq, friction, ampLimit;
        int radius;     // spreading steps, 1..kMaxSpreadSteps
        float density;  // share passed on at each step, 0..1
        FPoint displacement;
        FPoint velocity;
        bool touched = false;
        std::vector<DistDot*> neighbours;  // left, right, below, above; owned by the effect

        // Adds the force to the velocity, each axis held to the limit.
        void AddVelocity(const FPoint& force);
        // One spring step of both axes.
        void Step(float dt);
    };

    // What a point gets of a push: force x share.
    struct Share {
        int dot;  // index in dots
        float share;
    };

    // "ferq" (5), "friction" (0.95), "mouseForce" (1), "ampLimit" (10
    // pixels), "right", "left", "top", "bottom" (false: hold that side),
    // "fixed_cells" (1 held column or row), "radius" (5 spreading steps,
    // 1..100; more than kMaxSpreadSteps is logged and cut), "density" (0.5,
    // 0..1).
    SEDM_Lenta(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    // Pushes the point when the pointer entered its rectangle, steps its
    // spring and places the vertex (held sides at rest, their neighbours
    // halved). A linked effect adds the offset the grid holds.
    void UpdateVertexPosition(float dt, int column, int row) override;
    void DrawVertexDots() override;
    void MouseMove(const IPoint& point) override;
    void OnMouseEnter() override { mode = kOver; }
    void OnMouseOutside() override { mode = kOutside; }

    DistDot& Dot(int column, int row) { return dots[std::size_t(column * rows + row)]; }
    // Pushes the point and spreads the push through the net.
    void Push(int column, int row, const FPoint& force);
    // The shares of a push from the point at index origin, that point first.
    const std::vector<Share>& SharesOf(int origin);

    enum Mode { kStill = 0, kOver = 1, kOutside = 2 };
    int mode = kStill;
    IPoint current{-1, -1}, previous{-1, -1};
    float halfX, halfY;
    float mouseForce;
    bool holdRight, holdLeft, holdTop, holdBottom;
    int fixedCells;
    std::vector<DistDot> dots;  // by column, then row

private:
    FPoint HeldOffset(FPoint offset, int column, int row) const;
    std::vector<Share> CountShares(int origin) const;

    std::vector<std::vector<Share>> shares;  // by pushed point, made at its first push
};
