#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "widgets/Button.h"

#include <memory>
#include <string>
#include <vector>

class Bubble2D;
class PeriodicEvent;
namespace GUI {
class ButtonFace;
}
namespace Render {
class Target;
class Texture;
}  // namespace Render

// The big glass button: a background that brightens while hovered, a glass
// picture on top and a text picture in front that wobbles while hovered and
// shrinks a little while pressed. While the pointer rests on it, small
// bubbles rise inside the glass with a bubbling sound; a press pushes them
// aside. The bubbles are drawn only inside the background's picture, by
// combining an off-screen copy of the background with an off-screen picture
// of the bubbles on two texture stages, and only with the global option
// "UseMultitexturing" on. Its position is its centre; it is hit where the
// background or the glass is opaque. Pictures textureBase + "UpText",
// "UpGlass", "OverBackground", "UpBackground". It cannot be inactive.
class BubbleButton : public Button {
public:
    BubbleButton(const std::string& name, const std::string& textureBase, const IPoint& position,
                 const FPoint& textShift, float speed);
    ~BubbleButton() override;

    bool SetState(int newState) override;
    void Draw() override;
    void Update(float dt) override;
    bool MouseDown(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;
    // Drops the bubbles, then back to normal.
    void Reset() override;

    // true: deletes both off-screen targets; false: makes the missing ones.
    void FreeRenderTargets(bool release);

    const std::vector<std::shared_ptr<Bubble2D>>& GetBubbles() const { return bubbles; }
    const IPoint& GetTargetSize() const { return targetSize; }
    const IPoint& GetHalfSize() const { return halfSize; }
    bool HasTargets() const { return bubbleTarget || backgroundTarget; }
    float GetPhase() const { return phase; }
    // The text picture's scale now: wobbling while over, 0.95 while down.
    float GetTextScale() const;
    const std::shared_ptr<GUI::ButtonFace>& GetFace() const { return face; }
    // Where the next bubble starts for the draw k in [-0.7, 0.7), in the
    // targets' coordinates.
    FPoint BubbleStart(float k) const;

protected:
    // Advances the bubble timer by dt; one bubble rises per firing.
    void EmitBubbles(float dt);
    // The text's wobble plays again from its start.
    void RestartWobble() { phase = 0.0f; }
    Render::Texture* GetUpBackground() const { return upBackground; }

private:
    void SpawnBubble();
    // The option "UseMultitexturing" is on and there are bubbles to show.
    bool ShowsBubbles() const;
    void RenderTargets();

    std::vector<std::shared_ptr<Bubble2D>> bubbles;
    std::shared_ptr<PeriodicEvent> bubbleTimer;
    Render::Target* bubbleTarget = nullptr;
    IPoint targetSize{1, 1};
    Render::Target* backgroundTarget = nullptr;
    FPoint textShift;
    float phase = 0.0f;
    IPoint halfSize;
    Render::Texture* textTexture;  // the pictures belong to the resource manager
    Render::Texture* glassTexture;
    Render::Texture* overBackground;
    Render::Texture* upBackground;
    std::shared_ptr<GUI::ButtonFace> face;
    float speed;
};
