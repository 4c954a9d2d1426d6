#pragma once

#include "tankscreen/TankButtonPanels.h"

// The plain cursor tool ("cursor"): while it is the current tool its button
// is inactive and the panel ignores the mouse. Another tool's
// ("SetCursorMode", tool) makes the button live; its click, a right-button
// press reaching the panel, "ActivateCursorMode" or "CursorPanelRestore"
// take the plain cursor back and tell the screen with ("SetCursorMode",
// "CursorPanel") and the panel's draw priority.
class CursorPanel : public UsualButtonPanel {
public:
    explicit CursorPanel(int id);

    // The button ("textureIdBase" with an inactive picture) starts inactive.
    void Load(const rapidxml::xml_node<char>* element) override;
    // A right-button press cancels the current tool: "CancelCursor", the
    // plain cursor back, "DeleteInsertingDecoration" to the screen.
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint& point) override;

    bool IsCurrentTool() const { return isCurrentTool; }
    // The place in the screen's drawing order that the screen's priority
    // exchange reports back to the panel (its id at first).
    void SetDrawPriority(int value) { drawPriority = value; }

private:
    void SelectPlainCursor(const Message& message);

    bool isCurrentTool = true;
    int drawPriority;
};
