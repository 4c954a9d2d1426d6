#pragma once

#include "widgets/PopupGroupWidget.h"

// The widget of the layer "ISpyLoseLayer": the popup offered when a
// hidden-object level has run out of time. Its two buttons (the open popup's
// name followed by "ExitToTank" and "Restart") leave for the tank screen or
// play the level again; both act only while "ISpyLayer" is on screen.
class ISpyLoseWidget : public PopupGroupWidget {
public:
    static constexpr const char* kLayerName = "ISpyLoseLayer";

    ISpyLoseWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ISpyLoseWidget() override;
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // The popup group's handling; then (kLayerName, "Init") opens the popup
    // unless one is open; leaving closes the lose layer before the screen
    // hears "FromGameToTank" ("lose"); restarting reloads before closing.
    void AcceptMessage(const Message& message) override;
};
