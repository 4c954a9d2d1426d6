#pragma once

#include "gui/Widget.h"

// The help sheet of the layer "ISpyHelpLayer": a full-screen rectangle with
// the localised text "ISPY_HELP". ("ISpyHelpLayer", "Init") shows it; F1 or
// a mouse release then posts "CloseHelp" once, which takes the layer away.
class ISpyHelpWidget : public GUI::Widget {
public:
    explicit ISpyHelpWidget(const std::string& name);
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void MouseUp(const IPoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    bool IsShown() const { return shown; }

private:
    void Close();

    bool shown = false;
};
