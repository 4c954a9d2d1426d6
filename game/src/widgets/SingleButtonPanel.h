#pragma once

#include "core/math/FPoint.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>

class BubbleButton;
class Button;

// A menu panel that shows one button, read from its child "button" ("name",
// which also names the button's messages, "textureIdBase", and "x", "y"
// relative to the panel's position). Clicks are ignored while the panel is
// disappearing or going back; moves always reach the button. A panel
// without the child is logged and shows nothing. Subclasses make the button
// and react to its click (button name, "up"). While its owner holds the
// button's presses back, the panel is drawn faded, so that it does not look
// pressable.
class SingleButtonPanel : public Panel {
public:
    // panelName: the fixed name the panel keeps whatever its element says;
    // id: the Panel's id (its owner's place for it).
    explicit SingleButtonPanel(const std::string& panelName, int id = 0);
    ~SingleButtonPanel() override;

    static constexpr float kHeldAlpha = 0.4f;

    void Load(const rapidxml::xml_node<char>* element) override;
    // The panel as Panel draws it, faded while held.
    void Draw(const IPoint& offset, float factor) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    // The panel's curves, the button's frame and, unless kept, the button's
    // reset once the panel has finished hiding.
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    // The state messages, then OnClick for the button's click.
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint& point) override;

    const std::shared_ptr<Button>& GetButton() const { return button; }
    void SetHeld(bool value) { held = value; }
    bool IsHeld() const { return held; }

protected:
    // The button of the element "button", placed at the given screen point.
    virtual std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) = 0;
    virtual void OnClick() {}
    bool IsHiding() const { return GetState() == kDisappearing || GetState() == kGoingBack; }

    bool resetWhenHidden = true;

private:
    std::string panelName;
    std::shared_ptr<Button> button;
    bool held = false;
};

// A single-button panel with a BubbleButton (pictures "textureIdBase" +
// "UpText", "UpGlass", "UpBackground", "OverBackground"). The button makes
// its off-screen pictures on ("Layer", "Init") and frees them on ("Layer",
// "Deinit"). Also the loader of the tank screen's bonus-levels button panel,
// which takes the screensaver panel's name.
class BubbleButtonPanel : public SingleButtonPanel {
public:
    static constexpr const char* kScreensaverPanelName = "ScrensaverPanel";

    // speed: the button's cross-fade speed; readsTextShift: the text shift
    // comes from the button's "textShiftX", "textShiftY" (0 when absent)
    // instead of (0, 3).
    BubbleButtonPanel(const std::string& panelName, float speed, bool readsTextShift, int id = 0);
    ~BubbleButtonPanel() override;

    void AcceptMessage(const Message& message) override;

protected:
    std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) override;

private:
    float speed;
    bool readsTextShift;
    BubbleButton* bubble = nullptr;  // the button, once made
};
