#pragma once

#include "gui/Widget.h"

// The widget of "HelpLayer": it covers the screen in the current drawing
// colour and shows the text "HELP" near the lower-left corner. ("HelpLayer",
// "Init") activates it; while active a mouse release anywhere, a double
// click or F1 closes it, posting "CloseHelp" once (the scripts then take the
// layer away). It draws in every frame its layer is drawn, active or not.
class HelpWidget : public GUI::Widget {
public:
    static constexpr const char* kLayerName = "HelpLayer";

    HelpWidget(const std::string& name, const Xml::TiXmlElement& element);
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    // Its own press, then its own release: closes once.
    bool MouseDoubleClick(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    bool MouseWheel(int notches) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    bool IsActive() const { return active; }

private:
    void Close();

    bool active = false;
};
