#pragma once

#include "BalloonPanel.h"

#include "core/math/FPoint.h"
#include "scene/particles/ParticleEffect.h"

#include <memory>
#include <string>

class TText;
namespace Render {
class Animation;
class Target;
class Texture;
}

// The comic balloon a fish talks with: a nine-slice frame around a body
// holding a text, a picture, a particle effect or a frame animation, with a
// pointer at the fish that slides along the lower edge as the fish turns,
// and an optional pulsing hint asking for a click. The lower border with
// the upper part of the pointer is pre-rendered into a strip of its own each
// update. It keeps inside the screen by moving its pointer and, when that is
// not enough, itself (15 pixels on the left, 10 on the right). Sizes are in
// the picture's pixels, kept on screen whatever the fish's depth.
//
// Its local frame: the pointer's tip at the origin, x right, y up.
class SpeechBalloon : public BalloonPanel {
public:
    SpeechBalloon(const PathPoint& anchor, const math::Vector3& balloonShift, const std::string& contentType,
                  const std::string& content, float displayTime, const FPoint& contentSize,
                  const std::string& removeCondition);
    ~SpeechBalloon() override;

    // "AddNextClick" turns the hint on; anything else goes to the panel.
    void AcceptMessage(const Message& message) override;
    void UpdatePanel(float dt, const PathPoint& newAnchor) override;
    void DrawContent() override;
    // The fish path's balloon shift, handed over before every update.
    void SetBalloonShift(const math::Vector3& value) { balloonShift = value; }

    // Text and picture balloons say so with "FishBullon".
    static bool ContentPlaysSound(const std::string& contentType);

    float GetContentWidth() const { return contentWidth; }
    float GetContentHeight() const { return contentHeight; }
    const FPoint& GetContentOffset() const { return contentOffset; }
    float GetPointerPos() const { return pointerPos; }
    float GetPointerMin() const { return pointerMin; }
    float GetPointerMax() const { return pointerMax; }
    float GetTipShift() const { return tipShift; }
    float GetSideTime() const { return sideTime; }
    float GetDepthFactor() const { return depthFactor; }
    bool IsNextClickActive() const { return nextClickActive; }
    float GetNextClickTimer() const { return nextClickTimer; }
    Render::Target* GetStrip() const { return strip; }

private:
    void LoadFrame();
    void LoadContent(const std::string& content, const FPoint& contentSize);
    void Layout(float dt);
    void RenderStrip();
    // The body's lower-left corner in the local frame.
    FPoint BodyOrigin() const;
    void DrawFrame(const FPoint& origin, float width, float height);
    void DrawPointer();
    void DrawBody(const FPoint& origin, float width, float height);
    void DrawNextClick(const FPoint& origin, float width);

    std::shared_ptr<TText> text;
    Render::Texture* cornerRightUp = nullptr;  // the pictures belong to the resource manager
    Render::Texture* cornerRightDown = nullptr;
    Render::Texture* cornerLeftUp = nullptr;
    Render::Texture* cornerLeftDown = nullptr;
    Render::Texture* borderRight = nullptr;
    Render::Texture* borderUp = nullptr;
    Render::Texture* borderLeft = nullptr;
    Render::Texture* borderDown = nullptr;
    Render::Texture* body = nullptr;
    Render::Texture* pointerBottom = nullptr;
    Render::Texture* pointerTop = nullptr;
    Render::Target* strip = nullptr;  // owned
    Render::Texture* nextClickMouse = nullptr;   // none in the screensaver
    Render::Texture* nextClickButton = nullptr;
    bool nextClickActive = false;
    // Below 0 while the hint waits, 0..1 while it fades in, above 1 while it pulses.
    float nextClickTimer = 0.0f;
    std::string contentType;
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    float pointerPos = 0.0f;  // from the balloon's left outer edge
    float pointerMin = 0.0f;
    float pointerMax = 0.0f;
    float tipShift = 0.0f;
    float tipShiftLeft = -25.0f;
    float tipShiftRight = 25.0f;
    std::shared_ptr<Render::Animation> animation;
    std::string contentName;
    Render::Texture* picture = nullptr;
    ParticleEffect effect;
    FPoint contentOffset;
};
