#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <string>

namespace Render {
class Texture;
}

// A rising screen-space bubble of the interface (bubble buttons, panels):
// it accelerates upwards, sways sideways when asked, is pushed away by
// RepelFrom and is drawn as its size class's bubble picture about its
// centre. It never finishes by itself: the owner drops it once it has risen
// past the owner's line (GetBottomPos).
class Bubble2D {
public:
    // The construction record.
    struct Record {
        int size = 3;                  // 0 big, 1 average, 2 small, 3 little
        int swayMode = 0;              // 1 sways sideways
        FPoint position;               // screen pixels (the owner's space)
        FPoint velocity;
        float repelStrength = 2.0f;    // scales the push of RepelFrom
        float sizeMultiplier = 1.0f;
        float swayRampDuration = 1.0f; // seconds for the sway to grow to full size
        int textureType = 0;           // 0 plain, 1 "Bright", 2 "Alpha"
        int type = 0;                  // 3: alpha blended; the others additive
    };

    explicit Bubble2D(const Record& record);

    void Update(float dt);
    // Centred on position + sway offset in the current transform.
    void Draw();

    // The lowest point of the bubble: its centre less half its scaled size in y.
    FPoint GetBottomPos() const;
    // Pushes the bubble away from the point: the nearer, the harder (three
    // times as strong sideways); nothing from 100 pixels on.
    void RepelFrom(const IPoint& cursor);
    void RepelFrom(const FPoint& cursor);

    void SetAcceleration(const FPoint& value) { acceleration = value; }
    void SetSwayAmplitude(float value) { swayAmplitude = value; }
    // Opacity multiplier, kept within 0..1.
    void SetAlpha(float value);
    void SetScale(float value) { scale = value; }

    const FPoint& GetPosition() const { return position; }
    FPoint GetCentre() const { return position + swayOffset; }
    const FPoint& GetVelocity() const { return velocity; }
    const FPoint& GetAcceleration() const { return acceleration; }
    float GetScale() const { return scale; }
    float GetTextureWidth() const { return textureWidth; }
    int GetSize() const { return size; }
    int GetType() const { return type; }
    float GetAge() const { return age; }
    Render::Texture* GetTexture() const { return texture; }

    // The picture of a size class and texture variant ("BubbleLittle",
    // "BubbleBigBright", ...); empty for an unknown class or variant.
    static std::string TextureName(int size, int textureType);

private:
    // The bubble's own fields.
    int type;
    int size;
    float pushRadius = 100.0f;
    float appear = 0.0f;  // fade-in factor 0..1
    Render::Texture* texture = nullptr;  // owned by the resource manager
    float textureWidth = 0.0f;           // the bubble's size in both directions
    float scale;
    float age = 0.0f;
    float alpha = 1.0f;

    int swayMode;
    FPoint acceleration;
    float swayRamp = 0.0f;
    float swayRampDuration;
    float swayAmplitude;
    float swaySpeed;  // radians a second
    float swayPhase;
    FPoint position;
    FPoint swayOffset;
    FPoint velocity;
    float repelStrength;
};
