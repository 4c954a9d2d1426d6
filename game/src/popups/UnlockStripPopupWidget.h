#pragma once

#include "core/math/FPoint.h"
#include "popups/UnlockStrip.h"
#include "widgets/PopupGroupWidget.h"

#include <string>

// What the experience and rank-up popups share: a popup group with the
// strip of unlocked items, which takes the mouse, the wheel and the
// messages while the popup is open and the strip has icons, and is drawn
// over the popups.
class UnlockStripPopupWidget : public PopupGroupWidget {
public:
    // The reader's name goes into the strip's log lines.
    UnlockStripPopupWidget(const std::string& name, const Xml::TiXmlElement& element, const std::string& reader);
    ~UnlockStripPopupWidget() override;

    // The press goes to the popup, then the strip; never reported as taken.
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    // Scrolls the strip only.
    bool MouseWheel(int notches) override;
    void Update(float dt) override;
    // The popup's state, or the strip's when it is at least as high.
    int GetCursorState(const IPoint& point) override;

    bool IsListShown() const { return listShown; }
    const UnlockStrip& GetStrip() const { return strip; }

protected:
    bool StripTakesInput() const { return isActive && listShown; }
    // The popup group's message handling, then the strip's.
    void AcceptStripMessage(const Message& message);
    void DrawStrip(const FPoint& tankShift);
    FPoint TopPosition() const;

    bool listShown = false;  // what the rank unlocks is not nothing
    UnlockStrip strip;
};
