#pragma once

#include "core/math/FPoint.h"
#include "tankscreen/TankButtonPanels.h"
#include "widgets/SmoothChangable.h"

#include <string>

// A cursor tool of the tank screen's HUD (the food jar, the landing net,
// the move hand): one button that puts the tool in the player's hand. The
// tools agree through the screen's messages alone: the tool taken sends
// ("SetCursorMode", its kind name) with the int "drawPriority" = its panel
// id; every other tool in the hand gives up on seeing it (the tool's own,
// echoed back by the screen, changes nothing); a press on the panel's own
// rectangle with the right button up puts the tool back
// ("ActivateCursorMode"); (kind name + "Restore") takes it again after the
// screen has shown its hidden panels. In the hand, the tool's picture
// glides from the button to the mouse (plus the "shift_draw" offset) and
// then sticks to it; presses pass on to the tank.
class CursorToolPanel : public UsualButtonPanel {
public:
    // toolName: the kind name the tool sends; glideDuration: seconds of the
    // glide from the button to the mouse.
    CursorToolPanel(const std::string& toolName, int id, float glideDuration);

    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;

    bool IsActive() const { return active; }
    const SmoothChangable<FPoint>& GetGlide() const { return glide; }
    const IPoint& GetDrawShift() const { return drawShift; }

protected:
    // "shift_draw" ("x", "y", 0 when absent); a missing element is logged.
    void ReadDrawShift(const rapidxml::xml_node<char>* element);
    // In the hand: the picture glides from the button to the mouse.
    void TakeTool();
    void SendCursorMode();
    // The tool's button was released on it, or the screen restores the tool.
    bool IsTakeMessage(const Message& message) const;
    // Another tool became the screen's cursor mode.
    bool IsOtherToolMessage(const Message& message) const;
    // Out of the hand without a word: the panel plays its appearance again.
    void GiveUp();
    // Advances the glide and makes it follow the mouse (also while idle).
    void UpdateGlide(float dt);
    // The button's normal picture, scaled about its centre, at the glide's point.
    void DrawButtonPictureAtGlide(float scale) const;
    // A press while the tool is in the hand, not on the panel; the press is not taken.
    virtual void PressInHand() {}

    bool active = false;
    SmoothChangable<FPoint> glide;
    IPoint drawShift;

private:
    FPoint FollowPoint() const;

    std::string toolName;
};
