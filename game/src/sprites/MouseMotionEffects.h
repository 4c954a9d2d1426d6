#pragma once

#include "core/math/IRect.h"
#include "sprites/SpriteEffects.h"

// Effects that move a whole sprite in answer to the pointer: a sign that
// swings when a horizontal stroke passes low over it (SERM_Swing), a sprite
// that turns to point away from the pointer (SERM_Follow), and a float that
// is pushed once per entry of the pointer and then bobs and rocks on two
// damped springs (SEF_Waves). They take the sprite's origin and picture
// rectangle at construction; the sprite keeps the origin up to date.

class SERM_Swing : public SE_RotationMouse {
public:
    // "yMouse" (the rectangle's height; 0 means that too), "angleLimit" (90
    // degrees), "speed" (0.7), "angle" (0: the starting angular velocity),
    // "angleStart" (0 degrees), "friction" (0.999), "force" (40 pixels),
    // "mouseReverse" (false).
    SERM_Swing(const FPoint& origin, const IRect& rect, const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    float GetAngle() override { return angle; }
    // A stroke of at most 10 pixels across counts; one farther than "force"
    // from the centre line pushes the other way. A "force" of 0 pushes nothing.
    void MouseMove(const IPoint& point) override;
    void OnMouseEnter() override { hovered = true; }
    void OnMouseOutside() override { hovered = false; }

    bool hovered = false;
    IPoint last{-1, -1};
    float swing = 0.0f;     // alpha
    float velocity;         // omega
    float angle = 0.0f;
    int yMouse;
    float angleLimit;
    float speed;
    float angleStart;
    float friction;
    float force;
    bool mouseReverse;
    int halfWidth;
};

class SERM_Follow : public SE_RotationMouse {
public:
    explicit SERM_Follow(const FPoint& origin);
    // The direction from the pointer to the origin; kept while the pointer
    // is level with the origin or straight above or below it.
    void Update(float dt) override;
    float GetAngle() override { return angle; }
    void MouseMove(const IPoint& point) override { cursor = FPoint(point); }

    FPoint cursor{-1.0f, -1.0f};
    float angle = 0.0f;
};

class SEF_Waves : public SE_Full {
public:
    // "mouseForce" (1), "ferq" (5), "friction" (0.95), "ampLimit" (10),
    // "startX", "startY" (0), "mouseReverse" (false), "rotCoeff" (0.5),
    // "rotSpeedCoeff" (1), "startAmp" (0).
    SEF_Waves(const FPoint& origin, const IRect& rect, const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    FPoint GetOffset() override { return offset; }
    float GetAngle() override { return angle; }
    void MouseMove(const IPoint& point) override;
    void OnMouseEnter() override { mode = kOver; }
    void OnMouseOutside() override { mode = kOutside; }

    enum Mode { kStill = 0, kOver = 1, kOutside = 2 };
    int mode = kStill;
    bool pushed = false;
    IPoint current{-1, -1}, previous{-1, -1};
    FPoint displacement;
    FPoint velocity;
    FPoint offset;
    float angle = 0.0f;
    float mouseForce, ferq, friction, ampLimit;
    float startX, startY;
    bool mouseReverse;
    float rotCoeff, rotSpeedCoeff, startAmp;

private:
    void Spring(float& d, float& v, float rate, float dt) const;
};
