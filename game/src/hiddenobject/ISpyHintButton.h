#pragma once

#include "core/math/IPoint.h"
#include "scene/particles/EffectsContainer.h"

#include <memory>
#include <string>

class UsualButton;
namespace Render {
class Texture;
}

// The hint button of the hidden-object screen: one press sends "ShowHint"
// to the screen, then the button stays disabled while it refills. The refill
// counts down in the field's update and ends once 91 % of the refill time
// has passed; the next draw enables the button again. Drawn in the bottom
// panel's frame.
class ISpyHintButton {
public:
    // A UsualButton of the pictures "ISpyHint" + "Up", "Over", "Down",
    // "Inactive", centred at (x, y).
    ISpyHintButton(const std::string& name, int x, int y);
    ~ISpyHintButton();
    ISpyHintButton(const ISpyHintButton&) = delete;
    ISpyHintButton& operator=(const ISpyHintButton&) = delete;

    // True when the point hits the button, whether a hint was ready or not.
    // A ready button is disabled, starts its refill and sends "ShowHint".
    bool OnMouseDown(const IPoint& point);
    // The button's own update, then the refill by dt seconds.
    void Update(float dt);
    // The button; the refill's progress over it; or, once the refill has
    // ended, the button enabled again with "HintRefill". Then the effects.
    void Draw();
    void StartRefillEffect();
    // The level's start: the refill time (seconds) and a full countdown,
    // the button ready and enabled with "HintRefill".
    void Restart(float seconds);
    void MouseMove(const IPoint& point);

    bool IsAvailable() const { return available; }
    float GetRefillLeft() const { return refillLeft; }
    float GetRefillTime() const { return refillTime; }
    // The share of the refill done, drawn as the progress picture.
    float GetRefillProgress() const;
    const IPoint& GetPosition() const { return position; }
    const IPoint& GetProgressCorner() const { return progressCorner; }
    UsualButton& GetButton() { return *button; }

private:
    std::shared_ptr<UsualButton> button;
    EffectsContainer effects;  // "HintPressed", "HintRefill"
    float refillLeft = 0.0f;   // seconds until the hint is ready again
    float refillTime = 60.0f;  // seconds of a full refill
    IPoint position;
    Render::Texture* upTexture = nullptr;  // owned by the resource manager
    IPoint progressCorner;  // where the progress picture is drawn
    bool available = true;
};
