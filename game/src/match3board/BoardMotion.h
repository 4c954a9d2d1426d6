#pragma once

#include "core/math/FPoint.h"

#include <functional>
#include <memory>

class BoardMotion;

// The arguments of one motion of a piece, in field-local pixels (the field
// draws moving pieces at its origin): start and end point, start and end
// scale over the duration, the kind, the sideways and start speeds and a
// delay before it starts.
//
// Kinds: 0 linear; 1 vertical fall towards smaller y (the field's y grows
// upwards) accelerated by gravity, ending on end.y; a negative start speed
// first rises (the landing hop);
// 3 diagonal fall (gravity / sqrt 2 along each axis), ending on end.y; 4 and
// 5 a cosine-eased move with a scale pulse through 1.2 (4) or 0.8 (5); 6 no
// movement; 7 a trembling in place for the duration (in the plain motion
// of the strength startSpeed).
struct BoardMove {
    FPoint from, to;
    float startScale = 1.0f, endScale = 1.0f;
    float duration = 0.0f;
    int kind = 0;
    float sideSpeed = 0.0f;
    float startSpeed = 0.0f;
    float delay = 0.0f;

    static BoardMove Stay(const FPoint& at, float startScale, float endScale, float duration, float delay = 0.0f);

    // Builds the motion of a move. The field installs the Transporter
    // motions of the match-3 effects here; without it (the board's own tests)
    // the board's plain motion is used, which glides the scale without the
    // swap pulse.
    static std::function<std::shared_ptr<BoardMotion>(const BoardMove&)> factory;
};

// The motion of a move: the installed factory's, else the board's own.
std::shared_ptr<BoardMotion> MakeBoardMotion(const BoardMove& move);
