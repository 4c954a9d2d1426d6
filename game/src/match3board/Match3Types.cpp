/*
 * Holds the small shared pieces of the match-3 field: conversion between content kinds and their
 * names in level files, a repeating or one-shot timer, explosion settings and timed board
 * controls. The name tables are indexed by the enum values, so both directions of the conversion
 * depend on their order. GameControlList drives its items through Update and drops each one that
 * returns true, as CellOffsetControl does when its movement ends.
 */
#include "match3board/Match3Types.h"

#include "match3board/CellContent.h"
#include "widgets/GameUtilities.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The position is the kind's number, so the order must match GroundKind exactly; a new kind goes
// at the same place in both.
const char* const kGroundNames[] = {
    "GROUND_ABSENCE",         "GROUND_EMPTY",         "GROUND_WITH_STONES",          "GROUND_WITH_DOUBLE_STONES",
    "GROUND_WITH_GOLD",       "GROUND_WITH_DOUBLE_GOLD", "GROUND_WITH_DIAMONDS",     "GROUND_WITH_DOUBLE_DIAMONDS",
    "GROUND_WITH_GRANITE",    "GROUND_WITH_ARTEFACT", "GROUND_WITH_FIRECRACKER",     "GROUND_WITH_BOMB",
    "GROUND_WITH_DYNAMITE",   "GROUND_WITH_NUKE",     "GROUND_WITH_LIGHTNING",
};

// Must follow the order of BoxKind, for the same reason.
const char* const kBoxNames[] = {
    "BOX_ABSENCE",        "BOX_WITH_CHIP",        "BOX_EMPTY",           "BOX_WITH_GOLD",
    "BOX_WITH_DOUBLE_GOLD", "BOX_WITH_DIAMONDS",  "BOX_WITH_DOUBLE_DIAMONDS", "BOX_WITH_ARTEFACT",
    "BOX_WITH_FIRECRACKER", "BOX_WITH_BOMB",      "BOX_WITH_DYNAMITE",   "BOX_WITH_NUKE",
    "BOX_WITH_LIGHTNING",
};

template <typename Kind, std::size_t N>
bool KindFromName(const char* const (&names)[N], const std::string& name, Kind& kind)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            kind = static_cast<Kind>(i);
            return true;
        }
    }
    // kind is untouched here, so a default set by the caller survives an unknown name.
    return false;
}

template <std::size_t N>
const char* KindName(const char* const (&names)[N], int kind)
{
    // A number outside the table gives null, which callers must check before building a string
    // from it.
    return kind >= 0 && std::size_t(kind) < N ? names[kind] : nullptr;
}

std::uint32_t nextExplosionId = 0;

}  // namespace

bool GroundKindFromName(const std::string& name, GroundKind& kind)
{
    return KindFromName(kGroundNames, name, kind);
}

bool BoxKindFromName(const std::string& name, BoxKind& kind)
{
    return KindFromName(kBoxNames, name, kind);
}

const char* GroundKindName(int kind)
{
    return KindName(kGroundNames, kind);
}

const char* BoxKindName(int kind)
{
    return KindName(kBoxNames, kind);
}

bool IsTreasureGround(int ground)
{
    // Relies on the gold and diamond kinds being consecutive; a kind inserted between them would
    // count as treasure.
    return (ground >= GROUND_WITH_GOLD && ground <= GROUND_WITH_DOUBLE_DIAMONDS) || ground == GROUND_WITH_ARTEFACT;
}

bool IsTreasureBox(int box)
{
    return box >= BOX_WITH_GOLD && box <= BOX_WITH_ARTEFACT;
}

RandomTimer::RandomTimer(float period, bool once, float minExtra, float maxExtra, float delay)
    : minExtra(minExtra),
      maxExtra(std::max(minExtra, maxExtra)),
      period(period),
      remaining(period + delay),
      once(once),
      delay(delay)
{
}

float RandomTimer::RemainingShare() const
{
    // Despite the name this grows as time passes: with period 2 and 0.5 remaining it returns 0.75.
    // During a delay or random extra, when remaining is at least the period, it returns 1.
    if (remaining >= 0.0f && remaining < period && period > 0.0f)
        return 1.0f - remaining / period;
    return 1.0f;
}

void RandomTimer::Restart()
{
    fired = false;
    remaining = delay + period;
    overshoot = 0.0f;
}

void RandomTimer::Update(float dt)
{
    // A one-shot timer that has fired stands still until Restart.
    if (once && fired && remaining <= 0.0f)
        return;
    remaining -= dt;
    if (remaining <= 0.0f) {
        fired = true;
        overshoot = remaining;
        // Adding to the negative remainder carries the lateness over: at -0.2 with period 1 and no
        // extra, the next wait is 0.8.
        if (!once)
            remaining += period + RandomFloat(minExtra, maxExtra);
    }
    if (remaining > 0.0f)
        overshoot = 0.0f;
}

Explosion::Explosion() : id(nextExplosionId++) {}

void Explosion::SetKind(int newKind)
{
    struct KindSettings {
        float radius;
        const char* clearEffect;
    };
    static const KindSettings kinds[] = {
        {1.0f, "fireCrackerClear"},
        {std::sqrt(5.0f), "blackBombClear"},
        {std::sqrt(10.0f), "dynamitClear"},
        {std::sqrt(17.0f), "nukeClear"},
        {0.0f, "lightningClear"},
    };
    kind = newKind;
    // An unknown kind is still stored, but the radius and clear effect keep their previous values.
    if (newKind < 1 || newKind > 5)
        return;
    const KindSettings& settings = kinds[newKind - 1];
    // Kind 5 keeps the radius it already had; the 0 in its table row is never applied.
    if (newKind != 5)
        radius = settings.radius;
    clearEffectName = settings.clearEffect;
}

float Explosion::WaveRadius() const
{
    // The wave grows by one for each unit of time until it reaches the radius. The inner max keeps
    // the upper bound from dropping below 0, which std::clamp does not allow.
    return std::clamp(time, 0.0f, std::max(radius, 0.0f));
}

float Explosion::WaveRadiusPlusOne() const
{
    return std::clamp(time, 0.0f, std::max(radius + 1.0f, 0.0f));
}

void GameControlList::Update(float dt)
{
    std::vector<std::unique_ptr<GameControlItem>> kept;
    kept.reserve(items.size());
    for (auto& item : items) {
        // Kept items stay in order. An item's Update must not add to this list: the loop is
        // walking it, and it is replaced afterwards.
        if (!item->Update(dt))
            kept.push_back(std::move(item));
    }
    items = std::move(kept);
}

// The delay is stored as a negative phase, so one variable covers both waiting and moving.
CellOffsetControl::CellOffsetControl(PieceGrid& pieces, int x, int y, float delay, const IPoint& target)
    : phase(-delay), target(target), x(x), y(y), pieces(pieces)
{
}

bool CellOffsetControl::Update(float dt)
{
    if (phase < 0.0f) {
        // Stops at exactly 0, so movement starts with the next update and any time left over is
        // dropped.
        phase = std::min(phase + dt, 0.0f);
        return false;
    }
    phase = std::min(phase + 4.0f * dt, 1.0f);
    // The movement lasts a quarter of a second: share rises to 1 at phase 0.5, the full target
    // offset, and returns to about 0 at phase 1, where the cast to int leaves the piece at offset
    // 0.
    const float share = std::sin(3.14159265f * phase);
    // The piece is looked up on every update because the cell may have become empty; the control
    // then still runs to its end.
    if (x >= 0 && x < int(pieces.size()) && y >= 0 && y < int(pieces[std::size_t(x)].size())) {
        if (const auto& piece = pieces[std::size_t(x)][std::size_t(y)])
            piece->SetOffset(IPoint(int(float(target.x) * share), int(float(target.y) * share)));
    }
    return phase >= 1.0f;
}
