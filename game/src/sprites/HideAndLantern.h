#pragma once

#include "sprites/SpriteEffects.h"

// Pointer-driven grid distortions. SEDM_Hide ducks when the pointer comes
// over the sprite, every row sinking in proportion to its height, and
// bounces back with a damped overshoot once the pointer has left.
// SEDM_Lantern is a lamp on a flexible stem: the stem rows bend more the
// higher they are, the head rows swing rigidly about the stem's top, a
// horizontal stroke low over the sprite pushes it, a damped spring brings it
// back, and the sprite's children follow the head and fade as it swings.

class SEDM_Hide : public SE_DistortionMouse {
public:
    // "speed" (5), "elasticity" (1.5, at least 1), "density" (1, at least 1:
    // divides the depth, which is at most the rectangle's height / rows).
    SEDM_Hide(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    void UpdateVertexPosition(float dt, int column, int row) override;
    void DrawVertexDots() override;
    void OnMouseEnter() override { mode = kDucking; }
    void OnMouseOutside() override { mode = kReturning; }

    enum Mode { kIdle = 0, kDucking = 1, kReturning = 2 };
    int mode = kIdle;
    float depth = 0.0f;   // v
    float target = 0.0f;  // tau
    float speed, elasticity, density;
    float maxDepth;
};

class SEDM_Lantern : public SE_DistortionMouse {
public:
    // "yMouse" (55 pixels above the origin within which strokes push),
    // "yPoints" (stem rows; 0 hinges on row 0 as 1 does), "angleLimit" (90
    // degrees, the soft swing limit), "child_angleLimit" (15 degrees, held
    // to [1, 180]: the swing at which the children vanish), "xChildMul",
    // "yChildMul" (0: the children's shift per radian of swing).
    SEDM_Lantern(std::shared_ptr<Distortion> grid, const FPoint& origin, const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    void UpdateVertexPosition(float dt, int column, int row) override;
    void DrawVertexDots() override;
    void MouseMove(const IPoint& point) override;
    void OnMouseEnter() override { hovered = true; }
    void OnMouseOutside() override { hovered = false; }
    FPoint GetChildOffset() override { return childOffset; }
    float GetChildAlpha() override { return childAlpha; }

    bool hovered = false;
    IPoint last{-1, -1};
    float velocity = 0.0f;  // omega
    float swing = 0.0f;     // alpha
    int yMouse;
    int stemRows;
    float angleLimit;
    float childAngleLimit;
    float xChildMul, yChildMul;
    FPoint pivot;
    int halfWidth;
    FPoint childOffset;
    float childAlpha = 1.0f;
    float cellWidth, cellHeight;
};
