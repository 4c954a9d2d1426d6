#pragma once

#include "core/math/IPoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CellContent;

// The side of a match-3 cell in pixels.
constexpr int CELL_SIZE = 60;

// The board's largest size: columns and rows.
constexpr int kMaxFieldWidth = 14;
constexpr int kMaxFieldHeight = 11;

// Cell colour values: a hole, a random chip; 0 and above are chip colours.
constexpr int kNoCell = -2;
constexpr int kRandomChip = -1;

// What lies under a chip (the level attribute "ground").
enum GroundKind : std::int32_t {
    GROUND_ABSENCE = 0,
    GROUND_EMPTY = 1,
    GROUND_WITH_STONES = 2,
    GROUND_WITH_DOUBLE_STONES = 3,
    GROUND_WITH_GOLD = 4,
    GROUND_WITH_DOUBLE_GOLD = 5,
    GROUND_WITH_DIAMONDS = 6,
    GROUND_WITH_DOUBLE_DIAMONDS = 7,
    GROUND_WITH_GRANITE = 8,
    GROUND_WITH_ARTEFACT = 9,
    GROUND_WITH_FIRECRACKER = 10,
    GROUND_WITH_BOMB = 11,
    GROUND_WITH_DYNAMITE = 12,
    GROUND_WITH_NUKE = 13,
    GROUND_WITH_LIGHTNING = 14,
    GROUND_BEING_REMOVED = 15,  // run time only; becomes 0 after a second
};

// What covers a chip (the level attribute "box").
enum BoxKind : std::int32_t {
    BOX_ABSENCE = 0,
    BOX_WITH_CHIP = 1,
    BOX_EMPTY = 2,
    BOX_WITH_GOLD = 3,
    BOX_WITH_DOUBLE_GOLD = 4,
    BOX_WITH_DIAMONDS = 5,
    BOX_WITH_DOUBLE_DIAMONDS = 6,
    BOX_WITH_ARTEFACT = 7,
    BOX_WITH_FIRECRACKER = 8,
    BOX_WITH_BOMB = 9,
    BOX_WITH_DYNAMITE = 10,
    BOX_WITH_NUKE = 11,
    BOX_WITH_LIGHTNING = 12,
};

// The kind of a level file's name; false (kind untouched) for a name that
// is none of them. Exact and case-sensitive.
bool GroundKindFromName(const std::string& name, GroundKind& kind);
bool BoxKindFromName(const std::string& name, BoxKind& kind);
// The level file's name of a kind; null for a value that is no kind.
const char* GroundKindName(int kind);
const char* BoxKindName(int kind);
// Gold, diamonds or an artefact in the ground.
bool IsTreasureGround(int ground);
// Gold, diamonds or an artefact in a box.
bool IsTreasureBox(int box);

// The pieces of the board, [x][y].
using PieceGrid = std::vector<std::vector<std::shared_ptr<CellContent>>>;

// A repeating or one-shot timer with a random extra pause after each period.
class RandomTimer {
public:
    RandomTimer(float period, bool once, float minExtra, float maxExtra, float delay);

    bool IsRunning() const { return remaining >= 0.0f && remaining <= period; }
    float RemainingShare() const;
    void Restart();
    void Update(float dt);

    float minExtra;
    float maxExtra;  // the larger of the two values given
    float period;
    float remaining;
    bool once;
    bool fired = false;
    std::string name;
    float delay;
    float overshoot = 0.0f;
};

// One running bomb explosion.
struct Explosion {
    Explosion();
    // Kind, radius in cells and clear effect of a bomb kind (1 to 5); for
    // the lightning (5) only the effect name.
    void SetKind(int newKind);
    bool IsAreaBomb() const { return kind >= 1 && kind <= 4; }
    void Advance(float dt) { time += dt; }
    float WaveRadius() const;
    float WaveRadiusPlusOne() const;
    bool IsFinished() const { return cells.empty() || time >= radius + 5.0f; }

    std::uint32_t id;
    std::int32_t kind = 0;
    float radius = 0.0f;
    std::string clearEffectName;
    float time = 0.0f;
    std::int32_t originX = 0, originY = 0;
    float ringTimer = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    std::vector<IPoint> cells;
};

// An item of the field's control list: updated each frame until it reports
// that it has finished.
class GameControlItem {
public:
    virtual ~GameControlItem() = default;
    virtual bool Update(float dt) = 0;  // true when finished
};

// Owned control items in order.
class GameControlList {
public:
    void Add(std::unique_ptr<GameControlItem> item) { items.push_back(std::move(item)); }
    void Update(float dt);
    void Clear() { items.clear(); }
    bool Empty() const { return items.empty(); }
    std::size_t Size() const { return items.size(); }

private:
    std::vector<std::unique_ptr<GameControlItem>> items;
};

// A short sine nudge of a piece's drawing offset towards target and back,
// after a delay: 0.25 s.
class CellOffsetControl : public GameControlItem {
public:
    CellOffsetControl(PieceGrid& pieces, int x, int y, float delay, const IPoint& target);
    bool Update(float dt) override;

    float phase;
    IPoint target;
    int x, y;

private:
    PieceGrid& pieces;
};

// A message named messageName to be given to the widget of the layer once
// its delay has run out; dropped instead when flag is set.
struct PendingMessage {
    std::string layerName;
    std::string widgetName;
    std::string messageName;
    float delay = 0.0f;
    bool flag = false;
};
