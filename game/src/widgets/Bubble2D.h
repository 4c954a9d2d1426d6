#pragma once

#include "widgets/Bubble.h"

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

// A rising screen-space bubble of the interface (bubble buttons, panels):
// it accelerates upwards, sways sideways when asked and is pushed away and
// dented by RepelFrom. It never finishes by itself: the owner drops it once
// it has risen past the owner's line (GetBottomPos).
class Bubble2D final : public Bubble {
public:
    // The construction record.
    struct Record {
        int size = 3;                  // 0 big, 1 average, 2 small, 3 little
        int swayMode = 0;              // 1 sways sideways
        FPoint position;               // screen pixels (the owner's space)
        FPoint velocity;
        float repelStrength = 2.0f;    // scales the dent of RepelFrom
        float sizeMultiplier = 1.0f;
        float swayRampDuration = 1.0f; // seconds for the sway to grow to full size
        int textureType = 0;           // 0 plain, 1 "Bright", 2 "Alpha"
        int type = 0;                  // 3: alpha blended; the others additive
    };

    explicit Bubble2D(const Record& record);
    // A bubble kept for a later Reset (see Bubble's).
    Bubble2D(int size, int textureType) : Bubble(size, textureType) {}
    // New again from the record, as if constructed, in the same storage.
    void Reset(const Record& record);

    void Update(float dt) override;
    // Centred on position + sway offset in the current transform.
    void Draw() override;
    float GetTilt() override;

    // The lowest point of the bubble: its centre less half its scaled size in y.
    FPoint GetBottomPos() const;
    // Dents the bubble and pushes it away from the point: the nearer, the
    // harder (three times as strong sideways); no push from 100 pixels on.
    void RepelFrom(const IPoint& cursor);
    void RepelFrom(const FPoint& cursor);

    void SetAcceleration(const FPoint& value) { acceleration = value; }
    void SetSwayAmplitude(float value) { swayAmplitude = value; }

    const FPoint& GetPosition() const { return position; }
    FPoint GetCentre() const { return position + swayOffset; }
    const FPoint& GetVelocity() const { return velocity; }
    const FPoint& GetAcceleration() const { return acceleration; }

private:
    // The construction's own part, after the base's.
    void Begin(const Record& record);

    int swayMode = 0;
    FPoint acceleration;
    float swayRamp = 0.0f;
    float swayRampDuration = 0.0f;
    float swayAmplitude = 0.0f;
    float swaySpeed = 0.0f;  // radians a second
    float swayPhase = 0.0f;
    FPoint position;
    FPoint swayOffset;
    FPoint velocity;
    float repelStrength = 0.0f;
};
