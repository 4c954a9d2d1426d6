#pragma once

#include "aquarium/BaseTankItem.h"
#include "widgets/Bubble.h"

#include "core/math/Vector3.h"

namespace Render {
class Texture;
}

// A bubble in the tank (tank item "bubble"): it rises, sways along x or in a
// horizontal circle, casts a shadow on the floor, is pushed and dented by
// clicks (which it never takes) and finishes once its top has risen past the
// top of the screen by disappearanceHeightShift. Type 3 (around a dropped
// coin, shell or star) does not move by itself: its owner places it with
// SetCenterPos.
class Bubble3D : public Bubble, public BaseTankItem {
public:
    // The fields of the "AddBubble" message.
    struct Record {
        int size = 3;                         // "size": class 0..3
        int shiftType = 0;                    // "shiftType": 1 sways along x, 2 circles, else none
        math::Vector3 pos;                    // "pos", tank space
        math::Vector3 v;                      // "v", units a second
        float sizeMultiplier = 1.0f;          // "sizeMultiplier"
        float shiftAppearanceDuration = 1.0f; // "shiftAppearanceDuration": seconds for the sway to grow
        float disappearanceHeightShift = 0.0f;// "disappearanceHeightShift": screen pixels above the top
        float appearanceAngle = 0.0f;         // "appearanceAngle", radians (type 1)
        int textureType = 0;                  // "textureType": 0 plain, 1 "Bright", 2 "Alpha"
        int type = 0;                         // "type"
    };

    explicit Bubble3D(const Record& record);

    void Update(float dt) override;
    void Draw() override;
    float GetTilt() override;
    void Step(float dt) override;

    // Pushes and dents the bubble away from the point; never takes the click.
    bool MouseDown(const IPoint& point) override;
    bool IsFinished() override { return GetState() == 2; }
    math::Vector3 GetPosition() override { return position + swayOffset; }
    // Places the bubble so that its drawn centre lands on the point.
    void SetCenterPos(const math::Vector3& point) { position = point - swayOffset; }

    void AcceptMessage(const Message&) override {}
    void MouseUp(const IPoint&) override {}
    void MouseMove(const IPoint&) override {}
    void MouseWheel(int) override {}
    bool ContainsPoint(const IPoint&) override { return false; }
    int GetCursorState(const IPoint&) override { return 0; }

    const math::Vector3& GetVelocity() const { return velocity; }
    const math::Vector3& GetAcceleration() const { return acceleration; }
    float GetShadowScale() const { return shadowScale; }
    bool IsPushed() const { return pushed; }

private:
    FPoint ScreenCentre() const;
    void DrawShadow();

    int shiftType;
    math::Vector3 acceleration;
    float swayRamp = 0.0f;
    float shiftAppearanceDuration;
    float disappearanceHeightShift;
    bool pushed = false;
    Render::Texture* shadowTexture = nullptr;  // owned by the resource manager
    float shadowScale;
    float swayAmplitude;
    float swaySpeed;  // radians a second
    float swayPhase;
    math::Vector3 position;
    math::Vector3 swayOffset;
    math::Vector3 velocity;
};
