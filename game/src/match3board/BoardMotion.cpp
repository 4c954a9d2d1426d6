/*
 * Turns a BoardMove into a motion that yields a piece's position, scale and speed step by step.
 * MakeBoardMotion asks the installed factory first and falls back to PlainMotion, which picks a
 * formula by the move's kind at each Update. The formulas work from the whole time since the delay
 * ended, not from the last position, so uneven steps do not bend the path. Position and speed
 * change only in Update, while the scale is derived from the time on request.
 */
#include "match3board/BoardMotion.h"

#include "core/math/Easing.h"
#include "match3board/CellContent.h"
#include "match3board/Match3Tuning.h"

#include <algorithm>
#include <cmath>

std::function<std::shared_ptr<BoardMotion>(const BoardMove&)> BoardMove::factory;

namespace {


// The board's plain motion of a piece, following the kinds of BoardMove.
class PlainMotion : public BoardMotion {
public:
    explicit PlainMotion(const BoardMove& move) : move(move), position(move.from), speed(move.startSpeed) {}

    bool Update(float dt) override
    {
        // A finished motion keeps its last position and goes on answering true, so a late call
        // changes nothing.
        if (finished)
            return true;
        time += dt;
        const float t = time - move.delay;
        if (t < 0.0f)
            return false;
        switch (move.kind) {
        case 1:
        case 3:
            return Fall(t);
        case 4:
        case 5:
            return Ease(t);
        case 7:
            return Tremble(t);
        default:
            return Linear(t);
        }
    }
    float GetSpeed() const override { return speed; }
    FPoint GetPosition() const override { return position; }
    int GetStage() const override { return move.kind; }
    // The glide between the two scales over the duration (no swap pulse).
    float GetScale() const override
    {
        const float t = time - move.delay;
        // The clamp holds startScale while the delay makes t negative and endScale once the
        // duration is over; a zero duration gives endScale at once. From 1 to 0.5 over 2 seconds,
        // t = 1 gives 0.75.
        const float share = move.duration > 0.0f ? std::clamp(t / move.duration, 0.0f, 1.0f) : 1.0f;
        return move.startScale + (move.endScale - move.startScale) * share;
    }

private:
    bool Finish()
    {
        finished = true;
        return true;
    }

    bool Linear(float t)
    {
        const float share = move.duration > 0.0f ? std::min(t / move.duration, 1.0f) : 1.0f;
        // Kinds without a case of their own, such as 6, also come here: they keep their place and
        // only wait for the duration to end.
        if (move.kind == 0)
            position = FPoint(move.from.x + (move.to.x - move.from.x) * share,
                              move.from.y + (move.to.y - move.from.y) * share);
        return share >= 1.0f ? Finish() : false;
    }

    bool Ease(float t)
    {
        const float share = move.duration > 0.0f ? std::min(t / move.duration, 1.0f) : 1.0f;
        const float eased = math::SineStep(share);
        position = FPoint(move.from.x + (move.to.x - move.from.x) * eased,
                          move.from.y + (move.to.y - move.from.y) * eased);
        return share >= 1.0f ? Finish() : false;
    }

    bool Tremble(float t)
    {
        position = FPoint(std::sin(t * 60.0f) * move.startSpeed, 0.0f);
        // Trembles for at least half a second, however short the duration; the swing is around (0,
        // 0), not around move.from.
        if (t < std::max(move.duration, 0.5f))
            return false;
        position = FPoint(0.0f, 0.0f);
        return Finish();
    }

    // Falls towards smaller y (the field's y grows upwards), faster by
    // gravity; a negative start speed first rises and turns. Ends on the end
    // point once its y is reached or passed.
    bool Fall(float t)
    {
        const float gravity = move.kind == 3 ? Match3Gravity / std::sqrt(2.0f) : Match3Gravity;
        speed = move.startSpeed + gravity * t;
        const float travelled = move.startSpeed * t + gravity * t * t / 2.0f;
        // Without gravity or speed the fall would never end: it ends with
        // its duration.
        const bool stalled = gravity <= 0.0f && move.startSpeed <= 0.0f;
        const float y = move.from.y - travelled;
        if (y <= move.to.y || (stalled && t >= move.duration)) {
            position = move.to;
            return Finish();
        }
        // On a diagonal fall x follows the share of the height fallen, so both axes arrive
        // together: 30 of 60 pixels down is half-way across. While the piece still rises the share
        // is negative and x waits at the start.
        const float distance = move.from.y - move.to.y;
        const float share = distance > 0.0f ? travelled / distance : 0.0f;
        const float x = move.kind == 3 ? move.from.x + (move.to.x - move.from.x) * std::max(share, 0.0f)
                                       : move.from.x + move.sideSpeed * t;
        position = FPoint(x, y);
        return false;
    }

    BoardMove move;
    FPoint position;
    float speed;
    float time = 0.0f;
    bool finished = false;
};

}  // namespace

BoardMove BoardMove::Stay(const FPoint& at, float startScale, float endScale, float duration, float delay)
{
    BoardMove move;
    move.from = move.to = at;
    move.startScale = startScale;
    move.endScale = endScale;
    move.duration = duration;
    move.kind = 6;
    move.delay = delay;
    return move;
}

std::shared_ptr<BoardMotion> MakeBoardMotion(const BoardMove& move)
{
    // An empty factory and one that returns null both lead to PlainMotion, so the caller always
    // gets a motion.
    if (BoardMove::factory)
        if (auto motion = BoardMove::factory(move))
            return motion;
    return std::make_shared<PlainMotion>(move);
}
