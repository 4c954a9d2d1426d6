#pragma once

#include "gui/Widget.h"

// The screensaver's widget ("ScreensaverTankWidget" on "ScreensaverLayer"):
// the first real input after "StartGame" ends the screensaver. A press, a
// release, a wheel step or a key ("KeyPress") closes it, and so does a jerk
// of the mouse: a move whose squared distance from the last move, divided by
// the seconds since that move, exceeds kJerkSpeed. A slow drift keeps it on.
// Closing happens once per start: in screensaver mode it closes the
// program's window, which ends the program the normal way; otherwise it posts
// ("ScreensaverLayer", "Close") for the preview layer to close.
//
// The player's tank is not shown yet: the widget draws nothing and layers
// below it show through.
class ScreensaverTankWidget : public GUI::Widget {
public:
    // Squared pixels per second above which a mouse move closes the widget
    // (about 35 pixels within one frame at 60 frames a second).
    static constexpr float kJerkSpeed = 70000.0f;

    ScreensaverTankWidget(const std::string& name, const Xml::TiXmlElement& element);
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // Close; the press is reported as not taken.
    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    bool MouseWheel(int notches) override;
    void MouseMove(const IPoint& p) override;
    void Update(float dt) override;
    // "StartGame" arms the close; "KeyPress" closes.
    void AcceptMessage(const Message& message) override;

    // Ends the screensaver (see above), at most once after each "StartGame".
    void Close();

    float sinceMouseMove = 0.0f;  // seconds since the last mouse move
    IPoint lastMousePos;
    bool hasLastMousePos = false;
    bool canClose = false;
};
