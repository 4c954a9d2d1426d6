#pragma once

#include "sprites/SpriteEffects.h"

// Whole-sprite effects read once from their element: a sprite that turns
// round (SERA_Circle), rocks like a pendulum (SERA_Swing), squeezes shut now
// and then like a blinking eye (SESA_Wink), or does so with a matching alpha
// and an occasional long close (SEAS_Wink). Angles are radians, given in
// whole degrees in the data. The winks' delays count updates, not seconds.

class SERA_Circle : public SE_RotationAnim {
public:
    // "speed" (5 radians a second), "direction" (true: growing angle),
    // "angleLimit" (360), "angleStart" (0).
    explicit SERA_Circle(const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    float GetAngle() override { return angle; }

    float angle = 0.0f;
    float progress;  // turned since the start; starts at angleStart
    float speed;
    bool direction;
    float angleLimit;
    float angleStart;
};

class SERA_Swing : public SE_RotationAnim {
public:
    // "angle" (25: the starting angular velocity, degrees a second), "speed"
    // (0.7), "angleStart" (0), "angleLimit" (25).
    explicit SERA_Swing(const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    float GetAngle() override { return angle; }

    float angle = 0.0f;
    float offsetAngle = 0.0f;
    float velocity;
    float speed;
    float angleStart;
    float angleLimit;
};

// The wink's range attributes: "minDelay", "maxDelay" (50, 400 updates),
// "minSpeed", "maxSpeed" (10, 20 a second). The speed is drawn before the delay.
struct WinkRanges {
    explicit WinkRanges(const rapidxml::xml_node<char>* element);
    float RandomDelay() const;
    float RandomSpeed() const;

    float minDelay, maxDelay, minSpeed, maxSpeed;
};

class SESA_Wink : public SE_ScaleAnim {
public:
    enum State { kWaiting = 0, kClosing = 1, kOpening = 2 };

    explicit SESA_Wink(const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    FPoint GetScale() override { return FPoint(1.0f, value); }

    int state = kWaiting;
    float value = 1.0f;  // vertical scale: 1 open, 0 shut
    WinkRanges ranges;
    float speed;
    float delay;
};

class SEAS_Wink : public SE_AlphaScale {
public:
    enum State { kWaiting = 0, kClosing = 1, kClosed = 2, kOpening = 3 };
    static constexpr int kWinksBeforeLongClose = 5;

    // The wink's attributes and "hasClosed" (true).
    explicit SEAS_Wink(const rapidxml::xml_node<char>* element);
    void Update(float dt) override;
    float GetAlpha() override { return alphaOut; }
    FPoint GetScale() override { return FPoint(1.0f, value); }

    int state = kWaiting;
    float value = 1.0f;
    WinkRanges ranges;
    float speed;
    float delay;
    float closedCounter = 0.0f;  // updates to stay shut
    int winkCounter = kWinksBeforeLongClose;
    float alphaOut = 1.0f;  // the value of the update before
    bool hasClosed;

private:
    void Reopened();
};
