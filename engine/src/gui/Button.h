#pragma once

#include "gui/Widget.h"

#include <memory>

namespace GUI {

class ButtonFace;

// The older button of the layer type "OldButton": an explicit state machine
// (normal, active, pressed, deactive), "signal" choosing when it presses
// ("input" on mouse down, "output" when the mouse enters, "both"), sounds
// named in the layer file, "down" and "up" as it changes, and a custom
// message (default "press") on release, addressed to its layer.
class Button : public Widget {
public:
    enum State { Normal = 0, Active = 1, Pressed = 2, Deactive = 3 };
    enum Signal { Input = 0, Output = 1, Both = 2 };

    Button(const std::string& name, const Xml::TiXmlElement& element);
    ~Button() override;

    static Widget* Create(const Xml::TiXmlElement& element);

    bool HitTest(const IPoint& p) override;
    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    void Draw() override;
    void Update(float dt) override;
    // "Active", "Disable", "Enable", "SetCustomMessage".
    void AcceptMessage(const Message& message) override;

    State GetState() const { return state; }
    const ButtonFace& GetFace() const { return *face; }

    std::string overSample;
    std::string pressSample;
    IPoint textPosition;
    TText pressedText;
    int signal = Input;
    int orient = 0;
    Render::Texture* normalTexture = nullptr;
    Render::Texture* activeTexture = nullptr;
    Render::Texture* pressedTexture = nullptr;
    Render::Texture* deactiveTexture = nullptr;
    bool customHitRect = false;
    std::string customMessage = "press";

private:
    Render::Texture* TextureOf(State which) const;
    // The state rules; true when the state changed.
    bool ChangeState(State next);
    void ApplyLook();
    void Press();
    void Release();
    void SendCustomMessage() const;

    State state = Normal;
    std::unique_ptr<ButtonFace> face;
};

}  // namespace GUI
