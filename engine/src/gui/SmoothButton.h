#pragma once

#include "gui/Widget.h"

#include <memory>

namespace GUI {

class ButtonFace;

// The button of the layer type "Button": normal, active (hover), pressed and
// deactive looks cross-faded by its face, hover and click sounds, "down" when
// pressed and "press" when released over it (at most once a second).
class SmoothButton : public Widget {
public:
    SmoothButton(const std::string& name, const Xml::TiXmlElement& element);
    ~SmoothButton() override;

    static Widget* Create(const Xml::TiXmlElement& element);

    // Opaque pixel of the face's current picture under the point.
    bool HitTest(const IPoint& p) override;
    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    void Draw() override;
    void Update(float dt) override;
    // "Active" (parameter > 0 enables), "Disable", "Enable".
    void AcceptMessage(const Message& message) override;
    virtual bool IsEnabled() const { return enabled; }

    const ButtonFace& GetFace() const { return *face; }

    bool inputBlocked = false;  // set by subclasses for one frame
    float pressCooldown = 0.0f;  // below 0 while another "press" must wait
    IPoint textPosition;
    TText pressedText;
    int orient = 0;
    Render::Texture* normalTexture = nullptr;
    Render::Texture* activeTexture = nullptr;
    Render::Texture* pressedTexture = nullptr;
    Render::Texture* deactiveTexture = nullptr;
    bool enabled = true;
    bool useSound = true;

protected:
    enum class Look { Normal, Active, Pressed, Deactive };
    void ShowLook(Look look);
    void Notify(const std::string& event) const;

    std::unique_ptr<ButtonFace> face;
};

}  // namespace GUI
