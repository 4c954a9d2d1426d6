#pragma once

#include "widgets/Panel.h"

#include <memory>
#include <string>

class UsualButton;

// The small panel of the match-3 screen with the main-menu button. A click
// on the button, or Escape, opens the in-game menu over the field. Other
// screens use it with their own panel name and their layer and widget as
// the menu's caller.
class Match3MenuPanel : public Panel {
public:
    Match3MenuPanel();
    Match3MenuPanel(const std::string& panelName, const std::string& callingLayerName,
                    const std::string& callingWidgetName);
    ~Match3MenuPanel() override;

    // The Panel's part, then the button of the child "button" ("name", "x",
    // "y" relative to the panel) with the pictures "ButtonMainMenu"...; a
    // panel without the child has no button and is logged.
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint& point) override;

    const std::shared_ptr<UsualButton>& GetButton() const { return button; }

private:
    bool IsHiding() const { return GetState() == kDisappearing || GetState() == kGoingBack; }

    std::shared_ptr<UsualButton> button;
    std::string panelName;
    std::string callingLayerName;
    std::string callingWidgetName;
};
