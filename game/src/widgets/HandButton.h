#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <memory>
#include <string>

class Message;
namespace GUI {
class ButtonFace;
class Widget;
}  // namespace GUI
namespace Render {
class Texture;
}

// A light button that its owner draws inside its own moving or scaled
// frame: it knows whether the pointer is over it and whether it is
// pressed, posts (name, "down"), (name, "press") and (name, "up") to the
// global message queue and sets the cursor's look itself. No state machine,
// no sounds. The owner passes the frame's offset and uniform scale when
// drawing, so that the hit rectangle matches what the player sees; mouse
// events come in screen coordinates.
class HandButton {
public:
    HandButton(const std::string& name, GUI::Widget* owner, int x, int y);
    virtual ~HandButton();
    HandButton(const HandButton&) = delete;
    HandButton& operator=(const HandButton&) = delete;

    virtual void SetPosition(int x, int y);
    virtual bool MouseDown(const IPoint& point) = 0;
    virtual void MouseMove(const IPoint& point) = 0;
    virtual bool MouseUp(const IPoint& point) = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw(const IPoint& offset, float scale) = 0;
    virtual void AcceptMessage(const Message& message);
    virtual Message QueryState(const Message& message);
    virtual void SetText(IPoint offset, const std::string& text, const std::string& font);
    virtual void SetTextures(Render::Texture* up, Render::Texture* over, Render::Texture* down);
    virtual IPoint GetPosition() const;
    // The values after start are taken and not used.
    virtual void SetPulse(bool on, float speed, float pause, float start, float = 0.0f, float = 0.0f,
                          float = 0.0f, float = 0.0f);

    const std::string& GetName() const { return name; }
    GUI::Widget* GetOwner() const { return owner; }
    void SetAlpha(float value) { alpha = value; }
    float GetAlpha() const { return alpha; }
    void SetEnabled(bool value) { enabled = value; }
    bool IsEnabled() const { return enabled; }
    bool IsOver() const { return over; }
    bool IsPressed() const { return pressed; }
    const IRect& GetHitRect() const { return hitRect; }

protected:
    // (name, event) to the global message queue.
    void Post(const std::string& event) const;

    std::string name;
    float alpha = 1.0f;
    GUI::Widget* owner;  // kept for the owner; not used by the button
    int x, y;            // the centre in the owner's frame
    bool over = false;
    bool pressed = false;
    IRect hitRect;  // where the picture was last drawn, in screen coordinates
    bool enabled = true;
};

// The concrete hand button: up, over and down pictures, an optional text
// on them, and an optional pulse that hides the picture periodically:
// with the pulse on it is shown (pause + 1) / speed seconds and hidden
// 1 / speed seconds in turn; hovering keeps it shown.
class HandButtonSimple : public HandButton {
public:
    HandButtonSimple(const std::string& name, GUI::Widget* owner, int x, int y, Render::Texture* up,
                     Render::Texture* over, Render::Texture* down, bool flag);
    // Pictures textureBase + "Up", "Over", "Down".
    HandButtonSimple(const std::string& name, GUI::Widget* owner, const IPoint& position,
                     const std::string& textureBase, bool flag);
    ~HandButtonSimple() override;

    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    bool MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    void Draw(const IPoint& offset, float scale) override;
    void SetText(IPoint offset, const std::string& text, const std::string& font) override;
    void SetTextures(Render::Texture* up, Render::Texture* over, Render::Texture* down) override;
    void SetPulse(bool on, float speed, float pause, float start, float = 0.0f, float = 0.0f, float = 0.0f,
                  float = 0.0f) override;

    // While pulsing, the picture is hidden for a pulse strictly between 0 and 1.
    bool IsHiddenByPulse() const { return pulsing && pulse > 0.0f && pulse < 1.0f; }
    bool IsPulsing() const { return pulsing; }
    bool IsLooping() const { return looping; }
    float GetPulse() const { return pulse; }
    bool GetFlag() const { return flag; }
    const std::shared_ptr<GUI::ButtonFace>& GetFace() const { return face; }

private:
    // Cross-fades to the picture (with the text when there is one).
    void Show(Render::Texture* picture);

    bool hasText = false;
    IPoint textOffset;
    std::string text, font;
    bool flag;
    std::shared_ptr<GUI::ButtonFace> face;
    Render::Texture* upTexture;  // owned by the resource manager
    Render::Texture* overTexture;
    Render::Texture* downTexture;
    bool pulsing = false;
    float pulse = -1.0f;
    float pulseSpeed = 1.0f;
    float pulseRestart = 0.0f;
    bool looping = false;
};
