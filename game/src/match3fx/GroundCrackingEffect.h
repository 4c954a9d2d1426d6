#pragma once

#include "core/math/IRect.h"
#include "match3board/CellContent.h"

#include <array>
#include <utility>

// Cracks spreading over a cell of ground for 0.4 s before the ground goes:
// a node picture, then six crack pictures, each fading in (and deepening in
// its second half) over its own random time window. A piece holds one (as
// the board's PieceEffect); Update answers true once, in the update that
// crosses the duration, when the owner has the ground removed.
class GroundCrackingEffect : public PieceEffect {
public:
    GroundCrackingEffect();

    bool Update(float dt) override;
    bool IsRunning() const override { return !IsFinished(); }
    bool IsFinished() const { return time < 0.0f; }
    // Over the cell rectangle (screen pixels); Draw(position) stays the
    // piece effect's, which draws nothing.
    void Draw(const IRect& cell) const;
    using PieceEffect::Draw;

    // "Match3GroundCleftsNode" and "Match3GroundCleft1a" .. "Match3GroundCleft6a".
    static void LoadTextures();

    static constexpr float kDuration = 0.4f;
    using Window = std::pair<float, float>;  // start, end in seconds
    const std::array<Window, 7>& GetWindows() const { return windows; }
    float GetTime() const { return time; }

private:
    std::array<Window, 7> windows;
    float duration = kDuration;
    float time = 0.0f;  // -1 once the run is over
};
