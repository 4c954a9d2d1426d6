#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>

class TextPrinter;
class TText;

// The main-menu line that greets the active player: a "click here" text
// and, centred on the screen, the player's name with the "welcome" text
// after it. A release on either (wherever the press began) asks for the
// change-player popup on "ChangePlayerPopupLayer", except while the panel
// hides. It has no button.
class ChangePlayerPanel : public Panel {
public:
    // Where the name and the welcome text go on a back buffer screenWidth
    // wide: both start at x; the line's rectangle spans both.
    struct WelcomeLine {
        int x = 0;
        IRect rect;
    };
    static WelcomeLine LayOutWelcomeLine(int screenWidth, int nameWidth, const IPoint& welcomeSize, int welcomeY);

    ChangePlayerPanel();
    ~ChangePlayerPanel() override;

    // The Panel's part; "popup" "name"; the texts of "clickHere" and
    // "welcomeTo" ("textId", "x", "y") and the name printer in the style of
    // "nameText" ("textId", "x", "y"), all relative to the panel's position.
    void Load(const rapidxml::xml_node<char>* element) override;
    // Lays the welcome line out for the active player's name, then draws the
    // click-here text, the name and the welcome text.
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;
    // 1 while the mouse is on either text, else 0.
    int GetCursorState(const IPoint& point) override;

    const std::string& GetPopupName() const { return popupName; }
    const IRect& GetClickHereRect() const { return clickHereRect; }
    const IRect& GetWelcomeLineRect() const { return welcomeLineRect; }

private:
    // The name printer shows the active player's name; the name, the welcome
    // text and the line's rectangle are placed for it.
    void LayOut();
    bool IsOnText(const IPoint& point) const;

    std::string popupName;
    std::shared_ptr<TText> clickHere;
    IPoint clickHerePosition;
    std::shared_ptr<TText> welcome;
    IPoint welcomePosition;
    std::shared_ptr<TextPrinter> namePrinter;
    IRect clickHereRect;
    IRect welcomeLineRect;
};
