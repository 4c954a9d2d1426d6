#pragma once

#include "widgets/Panel.h"

#include <memory>
#include <string>

class UsualButton;

// The eye button's panel: a click hides the screen's panels so that the
// player can look at the bare picture; the screen (the widget parentWidget
// on the layer parentLayer) shows them again on the next input.
class EyePanel : public Panel {
public:
    explicit EyePanel(int id);
    ~EyePanel() override;

    // The Panel's part; "parent_widget", "parent_layer", "need_tooltip"
    // (true when absent); the child "button": "name", "x", "y" (not moved
    // by the panel's position) and the picture base "textureIdBase". A
    // missing part is logged.
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    void OnIdle() override;
    bool HitTest(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint& point) override;

    const std::shared_ptr<UsualButton>& GetButton() const { return button; }
    const std::string& GetParentWidget() const { return parentWidget; }
    const std::string& GetParentLayer() const { return parentLayer; }
    bool NeedsTooltip() const { return needTooltip; }

private:
    bool IsHiding() const { return GetState() == kDisappearing || GetState() == kGoingBack; }

    std::shared_ptr<UsualButton> button;
    std::string parentWidget;
    std::string parentLayer;
    bool needTooltip = true;
};
