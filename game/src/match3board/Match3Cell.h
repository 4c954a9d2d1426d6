#pragma once

#include "core/math/IPoint.h"
#include "match3board/Match3Types.h"
#include "sprites/VisualObject.h"

#include <cstdint>
#include <memory>
#include <string>

class PieceEffect;

// The visual of one lock of a cell: the first or the second picture set,
// with the time since its last click.
class Lock : public VisualObject {
public:
    explicit Lock(bool first);
    Lock(const Lock& other) = default;
    Lock& operator=(const Lock& other) = default;

    // Seconds of the click animation of the two picture sets (the lock
    // pictures of the visuals set them).
    static float setDuration[2];

    void Draw() override {}
    void Update(float dt) override { clickTime += dt; }
    // Restarts the click animation, unless it is still playing.
    void Click();
    // Draws the lock at a point; nothing until the lock pictures exist.
    // The static picture, or while the click animation runs its chain rings
    // and main picture (the lock pictures of the field's description).
    void DrawAt(const IPoint& position);

    bool first;
    float clickTime;
};

// One cell of the board: the level's layout and the cell's working state.
struct Match3Cell {
    Match3Cell();

    void Update(float dt);
    void DrawEffect();
    void DrawLocks(const IPoint& position);

    bool hasPiece = false;
    Lock lock{true};
    Lock secondLock{false};
    bool reachable = false;
    bool isBornPoint = false;
    std::int32_t color = -2;
    std::int32_t locks = 0;
    bool lockShown = true;
    std::int32_t paints = 0;
    float appearTime = 0.0f;
    float flarePause = 0.0f;
    float fallSpeed = 0.0f;
    std::int32_t bonusKind = 0;
    float timer = -1.0f;
    // An effect attached to the cell, released once it has finished.
    std::shared_ptr<PieceEffect> cellEffect;
    std::int32_t ice = 0;
    std::int32_t ground = 0;
    std::int32_t box = 0;
    std::string artefactNameTextId;
    bool fallingDown = false;
    bool reshufflable = true;
};

// The board's cells, [x][y].
using Match3CellGrid = Match3Cell[kMaxFieldWidth][kMaxFieldHeight];
